#include "record/RecordTab.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace lumtrell {

QIcon SiteStateIcon(SiteState state) {
    QColor colour;
    switch (state) {
        case SiteState::Loaded:
            colour = QColor(0x2e, 0x9d, 0x3a);
            break;
        case SiteState::Failed:
            colour = QColor(0xd3, 0x2f, 0x2f);
            break;
        case SiteState::SignedOut:
            colour = QColor(0xf0, 0x9a, 0x12);
            break;
        case SiteState::Unknown:
            return QIcon();
    }
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

SiteState RowState(const RunEvent& event) {
    if (event.isFailure()) return SiteState::Failed;
    if (event.signedOut) return SiteState::SignedOut;
    if (event.result == EventResult::Loaded) return SiteState::Loaded;
    return SiteState::Unknown;
}

RecordTab::RecordTab(RunRecord& record, QWidget* parent)
    : QWidget(parent), record_(record), table_(new QTableWidget(0, 4, this)),
      folderButton_(new QPushButton(QStringLiteral("打开日志文件夹"), this)) {
    setObjectName(QStringLiteral("运行记录"));
    table_->setObjectName(QStringLiteral("运行记录表"));
    folderButton_->setObjectName(QStringLiteral("打开日志文件夹"));
    table_->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("站点"),
                                       QStringLiteral("事项"), QStringLiteral("结果")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(18);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 118);
    table_->setColumnWidth(1, 42);
    table_->setColumnWidth(2, 180);
    table_->setWordWrap(false);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);
    box->addWidget(table_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(folderButton_);
    box->addLayout(row);

    open_ = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    connect(folderButton_, &QPushButton::clicked, this,
            [this] { open_(QFileInfo(record_.logPath()).absolutePath()); });
    folderButton_->setEnabled(!record_.logPath().isEmpty());

    for (const RunEvent& event : record_.events()) Append(event);
    connect(&record_, &RunRecord::eventAdded, this, &RecordTab::Append);
    connect(&record_, &RunRecord::oldestDropped, this, [this] {
        if (table_->rowCount() > 0) table_->removeRow(0);
    });
}

void RecordTab::Append(const RunEvent& event) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString result = ResultText(event);
    QString tip = WhatText(event) + QLatin1Char('\n') + result;
    if (!event.answer.isEmpty()) tip += QStringLiteral("\n回应：") + event.answer;
    const QStringList texts = {TimeText(event), SiteText(event), WhatText(event), result};
    const SiteState state = RowState(event);
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setToolTip(tip);
        if (state == SiteState::Failed) item->setBackground(QColor(0xfd, 0xe0, 0xe0));
        if (state == SiteState::SignedOut) item->setBackground(QColor(0xff, 0xf0, 0xc8));
        table_->setItem(row, column, item);
    }
    table_->item(row, 3)->setIcon(SiteStateIcon(state));
    table_->scrollToBottom();
}

// The window moves the controls of its tab pages once, as they stand in its own model;
// this page is laid out, so it lays its controls out again whenever it is shown.
void RecordTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layout()->invalidate();
    layout()->activate();
}

SiteTabMarks::SiteTabMarks(RunRecord& record, QTabWidget& tabs,
                           const std::array<int, kSiteCount>& tabIndex, QObject* parent)
    : QObject(parent), record_(record), tabs_(tabs), tabIndex_(tabIndex) {
    connect(&record_, &RunRecord::eventAdded, this, &SiteTabMarks::Mark);
}

void SiteTabMarks::Mark(const RunEvent& event) {
    if (!IsSlot(event.slot) || event.result == EventResult::NotSent ||
        event.result == EventResult::Unfinished)
        return;
    const int index = tabIndex_[event.slot - 1];
    if (index < 0) return;
    tabs_.setTabIcon(index, SiteStateIcon(record_.siteState(event.slot)));
    tabs_.setTabToolTip(index, TimeText(event) + QLatin1Char(' ') + WhatText(event) +
                                   QLatin1Char('\n') + ResultText(event));
}

}  // namespace lumtrell
