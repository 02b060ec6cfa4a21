#pragma once
// The 运行记录 tab: this program run's events in a read-only table, newest last, failures
// and signed-out pages marked; and the site tabs' marks of their last outcome.

#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>

#include "config/SiteSlots.h"
#include "record/RecordModel.h"
#include "record/RunRecord.h"

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QTableView;

namespace lumtrell {

// The table (object name "运行记录表", a view of a RecordModel) above the log file's path
// ("日志文件路径", shortened in its middle when it does not fit, whole in its tooltip) and the
// button that opens the log file's folder ("打开日志文件夹"); the tab itself is named
// "运行记录". When nothing opens the folder, a box says where it is.
class RecordTab : public QWidget {
    Q_OBJECT
public:
    explicit RecordTab(RunRecord& record, QWidget* parent = nullptr);

    // What opens the log file's folder (the desktop's file manager unless replaced);
    // false when nothing opened it.
    void setFolderOpener(std::function<bool(const QString& folder)> open) { open_ = std::move(open); }

    // The text of the box that says where the log file's folder is.
    static QString FolderNotOpenedText(const QString& folder);

    // Puts a button of the run's word (the 通知 button) in the row under the table, before
    // 打开日志文件夹; the tab takes it as its child.
    void AddButton(QPushButton* button);

private:
    RunRecord& record_;
    RecordModel* model_;
    QTableView* table_;
    QPushButton* folderButton_;
    QHBoxLayout* buttonRow_;
    std::function<bool(const QString&)> open_;
};

}  // namespace lumtrell
