/*
 * Finds the main window's widgets and helper objects for tests: controls by object name through
 * findChild, with a slot number appended for the per-box copies, and the window's other parts by
 * type alone. Each lookup ends the test process through qFatal when nothing is found, so an
 * accessor never hands back null and callers may dereference at once.
 */
#pragma once
// The main window's parts as a test reaches them: the controls by their object names, as UI
// automation finds them, and the window's other parts by their type. The window itself offers
// no accessors for tests.

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <memory>

#include "app/MainWindow.h"
#include "app/PageLifecycle.h"
#include "browser/BrowserBox.h"
#include "controls/KeptSlider.h"
#include "cycle/RunTimer.h"
#include "controls/StatusLine.h"
#include "cycle/RunControl.h"
#include "record/RecordTab.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/SignInRuleModel.h"
#include "tray/TrayMode.h"

namespace lumtrell::test {

class WindowControls {
public:
    explicit WindowControls(const QWidget& window) : window_(window) {}

    // Slot 0 looks up the bare name and slot N appends N, so addressEdit(2) finds the QLineEdit
    // whose name ends in 2, while addressEdit(0) finds the unnumbered one.
    QLineEdit* addressEdit(int slot) const { return named<QLineEdit>(u"网址", slot); }
    QPushButton* jumpButton(int slot) const { return named<QPushButton>(u"跳转", slot); }
    BrowserBox* browserBox(int slot) const { return named<BrowserBox>(u"浏览", slot); }
    QTabWidget* tabs() const { return named<QTabWidget>(u"选择夹"); }
    // The KeptSlider is a child object of the named QSlider, not the slider itself; kept() finds
    // it there.
    KeptSlider& refreshSlider() const { return kept(u"间隔时间滑动"); }
    KeptSlider& siteIntervalSlider() const { return kept(u"站点间隔滑动"); }
    QLabel* refreshCaption() const { return named<QLabel>(u"间隔时间显示"); }
    QLabel* siteIntervalCaption() const { return named<QLabel>(u"站点间隔显示"); }
    QLabel* ruleHelpLabel() const { return named<QLabel>(u"标签1"); }
    QListView* signInList() const { return named<QListView>(u"签到列表框"); }
    // qobject_cast answers null when the list's model is of another type, which found() turns into
    // the fatal stop rather than a null dereference.
    SignInRuleModel& signInRules() const {
        return *found(qobject_cast<SignInRuleModel*>(signInList()->model()), u"签到列表框's model");
    }
    QPushButton* saveButton() const { return named<QPushButton>(u"保存按钮"); }
    QPushButton* aboutButton() const { return named<QPushButton>(u"关于按钮"); }
    QPushButton* addRuleButton() const { return named<QPushButton>(u"添加签到"); }
    QPushButton* deleteRuleButton() const { return named<QPushButton>(u"删除签到"); }
    QPushButton* signInNowButton() const { return named<QPushButton>(u"立即签到"); }
    QPushButton* testButton() const { return named<QPushButton>(u"挂机测试"); }
    QPushButton* trayButton() const { return named<QPushButton>(u"托盘挂机"); }
    StatusLine& statusLine() const {
        return *found(named<QStatusBar>(u"状态条")->findChild<StatusLine*>(), u"StatusLine");
    }
    RunTimer& runTimer() const { return *named<RunTimer>(u"时钟"); }
    // Parts are found by type alone, taking whatever findChild returns for that type; the string
    // only names the part in the failure message.
    RunControl& runControl() const { return part<RunControl>(u"RunControl"); }
    TrayMode& trayMode() const { return part<TrayMode>(u"TrayMode"); }
    QMenu& trayMenu() const { return trayMode().menu(); }
    PageLifecycle& pageLifecycle() const { return part<PageLifecycle>(u"PageLifecycle"); }
    RunRecord& runRecord() const { return part<RunRecord>(u"RunRecord"); }
    RunGatherer& runGatherer() const { return part<RunGatherer>(u"RunGatherer"); }
    RecordTab& recordTab() const { return part<RecordTab>(u"RecordTab"); }

private:
    template <typename T>
    static T* found(T* object, const char16_t* what) {
        // qFatal aborts the whole test binary, not just the current test, with a message naming
        // what was looked for.
        if (object == nullptr) qFatal("the main window has no %s", qPrintable(QString::fromUtf16(what)));
        return object;
    }
    template <typename T>
    T* named(const char16_t* name, int slot = 0) const {
        QString objectName = QString::fromUtf16(name);
        if (slot > 0) objectName += QString::number(slot);
        return found(window_.findChild<T*>(objectName), name);
    }
    KeptSlider& kept(const char16_t* sliderName) const {
        return *found(named<QSlider>(sliderName)->findChild<KeptSlider*>(), sliderName);
    }
    template <typename T>
    T& part(const char16_t* what) const {
        return *found(window_.findChild<T*>(), what);
    }

    // Only a reference: the window must outlive every WindowControls built from it.
    const QWidget& window_;
};

inline WindowControls Controls(const QWidget& window) { return WindowControls(window); }

}  // namespace lumtrell::test
