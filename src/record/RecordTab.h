#pragma once
// The 运行记录 tab: this program run's events in a read-only table, newest last, failures
// and signed-out pages marked; and the site tabs' marks of their last outcome.

#include <QIcon>
#include <QWidget>
#include <array>
#include <functional>

#include "config/Slots.h"
#include "record/RunRecord.h"

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lumtrell {

// The mark of a site tab, and of a record row: loaded, failed, looks signed out.
QIcon SiteStateIcon(SiteState state);
SiteState RowState(const RunEvent& event);

class RecordTab : public QWidget {
    Q_OBJECT
public:
    explicit RecordTab(RunRecord& record, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QPushButton* folderButton() const { return folderButton_; }
    // What opens the log file's folder (the desktop's file manager unless replaced).
    void setFolderOpener(std::function<void(const QString& folder)> open) { open_ = std::move(open); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Append(const RunEvent& event);

    RunRecord& record_;
    QTableWidget* table_;
    QPushButton* folderButton_;
    std::function<void(const QString&)> open_;
};

// Sets each site tab's icon and tooltip from its last outcome. tabIndex: slot N's tab at
// N - 1.
class SiteTabMarks : public QObject {
    Q_OBJECT
public:
    SiteTabMarks(RunRecord& record, QTabWidget& tabs, const std::array<int, kSiteCount>& tabIndex,
                 QObject* parent = nullptr);

private:
    void Mark(const RunEvent& event);

    RunRecord& record_;
    QTabWidget& tabs_;
    std::array<int, kSiteCount> tabIndex_;
};

}  // namespace lumtrell
