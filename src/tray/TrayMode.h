#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>
#include <utility>

#include "cycle/RunClock.h"
#include "tray/Autostart.h"
#include "tray/MessageGate.h"
#include "tray/TrayIcon.h"

class QAction;
class QMenu;
class QWidget;

namespace lumtrell {

class RunControl;
class StatusLine;
enum class RunMode;

// Where the tray menu opens for a pointer at `pointer`: its right edge 5 pixels left of
// the pointer and its top 5 pixels above it.
QPoint TrayMenuPosition(QPoint pointer, QSize menuSize);

// Tray mode of the main window: minimising the window by any means hides it and puts the
// program's icon in the notification area, with the status line as its tooltip; a left
// click on the icon brings the window back, a right click opens the tray menu. Also the
// one-click tray button, which starts a run with the window in the tray or stops it.
//
// A desktop without a notification area would have no way back to a hidden window: there
// the window is minimised as any other (to the taskbar) and the run goes on the same. Tray
// hosts come and go, so the question is asked at every minimise and every tray button click
// (a host that ends while the window is hidden in it takes the icon with it: at the next
// pass or run timer tick the window comes out minimised to the taskbar, see
// CheckTrayStillThere).
//
// Builds the tray menu ("显示", "立即签到", "暂停" or "继续", "关于", the checkable
// "开机自动托盘挂机" once offered, "退出"; a child of the window named "托盘菜单") and
// connects itself to the window, the status line and the icon's events; asks the run
// control whether a run is active. "立即签到" is the window's to connect (it does what the
// window's button does). Messages are held apart on `clock` (see MessageGate). Every
// reference must outlive it.
class TrayMode : public QObject {
    Q_OBJECT
public:
    TrayMode(QWidget* mainWindow, StatusLine& status, RunControl& run, RunClock& clock = SystemClock(),
             QObject* parent = nullptr);
    ~TrayMode() override;

    // Hides the window and shows the icon with the status line as tooltip (or gives the
    // shown icon that tooltip), then sweeps the notification area. The place of a window in
    // view is kept for LeaveTray.
    void EnterTray();

    // Shows the window restored at the place it had when it went into the tray (centred on
    // its screen when it had none: a window never shown), removes the icon, then sweeps. A
    // window already in view stays where it is.
    void LeaveTray();

    // The tray button: with no run, minimises the window into the tray (or, with no tray,
    // to the taskbar) and starts a run there; during a run, stops it and leaves the window
    // where it is.
    void TrayButtonClicked();

    // The start in the tray (--tray): as the tray button with no run, but the window is not
    // shown first, so that the window manager has nothing of it to report late; where there
    // is no tray, the window is shown minimised to the taskbar. The first LeaveTray shows it
    // where it was placed (centred when it was not).
    void StartInTray();

    // 1 leaves the tray, 3 opens the tray menu at the pointer, anything else does nothing.
    void TrayEvent(int code);

    // The menu's "退出": removes the icon and ends the program with exit code 0 at once,
    // even in the middle of a pass (every pending wait stops). No run is stopped and
    // nothing is saved first.
    void Quit();

    // Asked by "退出" before it ends anything (the question about unsaved changes); an
    // answer of false keeps the program running as it was. Signals do not ask it.
    void setQuitCheck(std::function<bool()> check) { quitCheck_ = std::move(check); }

    // A window hidden in a tray whose host has ended since could not be reached: the icon
    // goes and the window is shown minimised to the taskbar, as where there was no tray.
    // Runs at every pass of a run; the window connects the run timer's ticks to it too.
    void CheckTrayStillThere();

    // A warning from the tray icon, while the window is in the tray; nothing otherwise (the
    // window in view says it another way), nor while a message that needs the user holds
    // its place and this one is lesser (see MessageGate). A click on the message leaves the
    // tray and then does `clicked` (the shown message's, when there is one).
    void ShowMessage(const QString& title, const QString& text, MessageWeight weight,
                     std::function<void()> clicked = {});
    // The message shown last was clicked.
    void MessageClicked();
    // What shows the message: the platform icon's balloon where the tray host shows them,
    // unless replaced (the tests note what is shown).
    void setMessageShower(std::function<void(const QString& title, const QString& text)> show) {
        showMessage_ = std::move(show);
    }

    // The menu's "暂停": stops the run under way (no pass, no timer) and leaves the window
    // where it is, the status line saying that the run is paused. Nothing without a run.
    void PauseRun();
    // The menu's "继续": starts the paused run again, as it was started (with the window in
    // the tray, or in view), with a pass now and the timer after it. Nothing unless paused;
    // any start of a run ends the pause.
    void ResumeRun();
    bool isPaused() const { return pausedMode_.has_value(); }

    bool isInTray() const { return icon_.isShown(); }
    TrayIcon& icon() { return icon_; }
    QMenu& menu() { return *menu_; }
    QAction& showAction() { return *showAction_; }
    QAction& signInNowAction() { return *signInNowAction_; }
    // "暂停" during a run, "继续" while paused, unavailable otherwise.
    QAction& pauseAction() { return *pauseAction_; }
    QAction& aboutAction() { return *aboutAction_; }
    QAction& quitAction() { return *quitAction_; }
    QAction& autostartAction() { return *autostartAction_; }

    // Offers the start with the desktop in the tray menu: its check mark shows, each time
    // the menu opens, whether `autostart` starts `program` in the tray with `dataDir`; a
    // click writes or removes that entry. A write that fails says so on the status line.
    void OfferAutostart(Autostart autostart, const QString& program, const QString& dataDir);

    // Whether the desktop has a notification area now; QSystemTrayIcon's answer unless
    // replaced (the tests play a tray host that comes and goes).
    void setTrayAvailableCheck(std::function<bool()> check) { trayAvailable_ = std::move(check); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> messageClicked_;
    void EnterTrayIfMinimised();
    void WindowSystemMinimised();
    void ShowAutostartState();
    void AutostartClicked(bool wanted);
    void ShowMenuAtPointer();
    void ShowPauseState();

    QWidget* window_;
    std::optional<QPoint> placeBeforeTray_;  // the window's frame, when it went into the tray
    QElapsedTimer sinceLeftTray_;
    // The program minimised the window and hid it before the window manager answered.
    bool minimiseAnswerPending_ = false;
    StatusLine& status_;
    RunControl& run_;
    QMenu* menu_;
    QAction* showAction_;
    QAction* signInNowAction_;
    QAction* pauseAction_;
    QAction* aboutAction_;
    QAction* quitAction_;
    QAction* autostartAction_;
    std::optional<Autostart> autostart_;
    QString autostartProgram_;
    QString autostartDataDir_;
    TrayIcon icon_;
    std::function<bool()> trayAvailable_;
    std::function<bool()> quitCheck_;
    std::function<void(const QString&, const QString&)> showMessage_;
    MessageGate messageGate_;
    std::optional<RunMode> pausedMode_;  // how the paused run was started
};

}  // namespace lumtrell
