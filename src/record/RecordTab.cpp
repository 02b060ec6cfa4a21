#include "record/RecordTab.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "config/SiteNames.h"

namespace lumtrell {

namespace {

// A line of text that keeps its start and end when it does not fit (the "…" in its middle),
// the whole text in its tooltip.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        setToolTip(text);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        Elide();
    }

    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    void Elide() {
        const int room = contentsRect().width();
        setText(room > 0 ? fontMetrics().elidedText(full_, Qt::ElideMiddle, room) : full_);
    }

    QString full_;
};

// Shortens a cell's text in its middle.
class MiddleElided : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

// The site column: at least its designed width, and wide enough for its header and its
// widest texts in the program's language (the last slot's, a push's). A cell's text has the
// column less the grid line and the text's margins, and is laid out in fractions of a pixel.
int SiteColumnWidth(const QTableView& table) {
    constexpr int kDesignedWidth = 42;
    RunEvent push;
    push.kind = EventKind::Notice;
    const QFontMetricsF cell(table.font());
    const int cellMargin =
        2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) +
        (table.showGrid() ? 1 : 0);
    const QHeaderView* header = table.horizontalHeader();
    const int headerMargin =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString title =
        table.model()->headerData(RecordModel::SiteColumn, Qt::Horizontal).toString();
    // The column is as wide as a site's number needs, whatever names the sites have: a longer
    // name is cut short in it.
    const qreal text = std::max(cell.horizontalAdvance(NumberedSiteLabel(kSiteCount)),
                                cell.horizontalAdvance(SiteText(push)));
    return std::max(
        {kDesignedWidth, int(std::ceil(text)) + cellMargin,
         int(std::ceil(QFontMetricsF(header->font()).horizontalAdvance(title))) + headerMargin});
}

}  // namespace

void RecordTab::AddButton(QPushButton* button) {
    buttonRow_->insertWidget(buttonRow_->indexOf(folderButton_), button);
}

QString RecordTab::FolderNotOpenedText(const QString& folder) {
    return tr("没有打开文件夹的程序。运行记录的日志文件在这个文件夹里：\n%1")
        .arg(QDir::toNativeSeparators(folder));
}

RecordTab::RecordTab(RunRecord& record, QWidget* parent)
    : QWidget(parent), record_(record), model_(new RecordModel(record, this)),
      table_(new QTableView(this)),
      folderButton_(new QPushButton(tr("打开日志文件夹"), this)),
      buttonRow_(new QHBoxLayout) {
    setObjectName(QStringLiteral("运行记录"));
    table_->setObjectName(QStringLiteral("运行记录表"));
    folderButton_->setObjectName(QStringLiteral("打开日志文件夹"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(18);
    // The result column takes the room left; a rule's verdict stands after it.
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setSectionResizeMode(RecordModel::ResultColumn, QHeaderView::Stretch);
    // The time of day, whole, with the cell's margins.
    table_->setColumnWidth(RecordModel::TimeColumn,
                           table_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 14);
    table_->setColumnWidth(RecordModel::SiteColumn, SiteColumnWidth(*table_));
    table_->setColumnWidth(RecordModel::WhatColumn, 180);
    table_->setColumnWidth(RecordModel::VerdictColumn, 120);
    table_->setWordWrap(false);
    // An item longer than its column keeps its start and its end (where its note and where
    // it ended stand); the tooltip holds it whole. The other columns keep their starts.
    table_->setItemDelegateForColumn(RecordModel::WhatColumn, new MiddleElided(table_));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);
    box->addWidget(table_);
    auto* row = buttonRow_;
    const QString logPath = QDir::toNativeSeparators(record_.logPath());
    auto* path = new ElidedLabel(logPath.isEmpty() ? QString() : tr("日志：%1").arg(logPath), this);
    path->setObjectName(QStringLiteral("日志文件路径"));
    row->addWidget(path, 1);
    row->addWidget(folderButton_);
    box->addLayout(row);

    open_ = [](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    connect(folderButton_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileInfo(record_.logPath()).absolutePath();
        if (open_(folder)) return;
        auto* box = new QMessageBox(QMessageBox::Information, tr("日志文件夹"),
                                    FolderNotOpenedText(folder), QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("logFolderPlace"));
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    });
    folderButton_->setEnabled(!record_.logPath().isEmpty());

    // The newest event stays in sight.
    connect(model_, &QAbstractItemModel::rowsInserted, table_, &QTableView::scrollToBottom);
}

}  // namespace lumtrell
