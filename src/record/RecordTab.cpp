#include "record/RecordTab.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace lumtrell {

RecordTab::RecordTab(RunRecord& record, QWidget* parent)
    : QWidget(parent), record_(record), model_(new RecordModel(record, this)),
      table_(new QTableView(this)),
      folderButton_(new QPushButton(QStringLiteral("打开日志文件夹"), this)) {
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
    table_->setColumnWidth(RecordModel::TimeColumn, 118);
    table_->setColumnWidth(RecordModel::SiteColumn, 42);
    table_->setColumnWidth(RecordModel::WhatColumn, 180);
    table_->setColumnWidth(RecordModel::VerdictColumn, 120);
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

    // The newest event stays in sight.
    connect(model_, &QAbstractItemModel::rowsInserted, table_, &QTableView::scrollToBottom);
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
    outcome_[event.slot - 1] = TimeText(event) + QLatin1Char(' ') + WhatText(event) +
                               QLatin1Char('\n') + ResultText(event);
    ShowTip(event.slot);
}

void SiteTabMarks::SiteLooked(int slot, bool looksSignedOut, const QDateTime& at) {
    if (!IsSlot(slot)) return;
    Login& login = login_[slot - 1];
    login.seen = true;
    login.signedOut = looksSignedOut;
    if (!looksSignedOut) login.lastSignedIn = at;
    ShowTip(slot);
}

void SiteTabMarks::ShowTip(int slot) {
    const int index = tabIndex_[slot - 1];
    if (index < 0) return;
    QStringList lines;
    if (!outcome_[slot - 1].isEmpty()) lines << outcome_[slot - 1];
    const Login& login = login_[slot - 1];
    if (login.seen) lines << SignedInText(login.signedOut, login.lastSignedIn);
    tabs_.setTabToolTip(index, PlainTextTip(lines.join(QLatin1Char('\n'))));
}

QString SignedInText(bool looksSignedOut, const QDateTime& lastSignedIn) {
    const QString when =
        lastSignedIn.isValid()
            ? QStringLiteral("上次看似已登录：") + lastSignedIn.toString(QStringLiteral("MM-dd HH:mm"))
            : QStringLiteral("本次运行还没有看似已登录的页面");
    return looksSignedOut ? QStringLiteral("看似未登录；") + when : when;
}

}  // namespace lumtrell
