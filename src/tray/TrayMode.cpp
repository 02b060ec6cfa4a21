#include "tray/TrayMode.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <utility>
#include <QWidget>

#include "about/AboutWindow.h"
#include "about/Logo.h"
#include "controls/StatusLine.h"
#include "controls/WindowState.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "tray/NotificationSweep.h"

namespace lumtrell {

namespace {

QAction* AddMenuItem(QMenu& menu, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setObjectName(text);
    return action;
}

}  // namespace

QPoint TrayMenuPosition(QPoint pointer, QSize menuSize) {
    return QPoint(pointer.x() - menuSize.width() - 5, pointer.y() - 5);
}

TrayMode::TrayMode(QWidget* mainWindow, StatusLine& status, RunControl& run, RunClock& clock,
                   QObject* parent)
    : QObject(parent),
      window_(mainWindow),
      status_(status),
      run_(run),
      menu_(new QMenu(mainWindow)),
      trayAvailable_(&QSystemTrayIcon::isSystemTrayAvailable),
      messageGate_(clock) {
    connect(&icon_.systemIcon(), &QSystemTrayIcon::messageClicked, this, &TrayMode::MessageClicked);
    showMessage_ = [this](const QString& title, const QString& text) {
        if (!QSystemTrayIcon::supportsMessages()) return;
        icon_.systemIcon().showMessage(title, text, QSystemTrayIcon::Warning);
    };
    menu_->setObjectName(QStringLiteral("托盘菜单"));
    showAction_ = AddMenuItem(*menu_, tr("显示"));
    signInNowAction_ = AddMenuItem(*menu_, tr("立即签到"));
    pauseAction_ = AddMenuItem(*menu_, tr("暂停"));
    aboutAction_ = AddMenuItem(*menu_, tr("关于"));
    autostartAction_ = AddMenuItem(*menu_, tr("开机自动托盘挂机"));
    autostartAction_->setCheckable(true);
    autostartAction_->setVisible(false);  // until OfferAutostart
    quitAction_ = AddMenuItem(*menu_, tr("退出"));
    connect(showAction_, &QAction::triggered, this, &TrayMode::LeaveTray);
    connect(aboutAction_, &QAction::triggered, this, [] { OpenAboutWindow(); });
    connect(quitAction_, &QAction::triggered, this, &TrayMode::Quit);
    connect(autostartAction_, &QAction::triggered, this, &TrayMode::AutostartClicked);
    connect(menu_, &QMenu::aboutToShow, this, &TrayMode::ShowAutostartState);
    connect(pauseAction_, &QAction::triggered, this, [this] {
        if (isPaused()) {
            ResumeRun();
        } else {
            PauseRun();
        }
    });
    // Any start of a run ends a pause; the item follows the run.
    connect(&run_, &RunControl::modeChanged, this, [this](RunMode mode) {
        if (mode != RunMode::Idle) pausedMode_.reset();
        ShowPauseState();
    });
    ShowPauseState();

    window_->installEventFilter(this);
    // The tooltip keeps only its start: the day's tally comes before the message.
    connect(&status_, &StatusLine::written, this, [this] { icon_.SetTrayTip(status_.additionsFirst()); });
    connect(&icon_, &TrayIcon::trayEvent, this, &TrayMode::TrayEvent);
    connect(&run_, &RunControl::passStarted, this, &TrayMode::CheckTrayStillThere);
}

TrayMode::~TrayMode() = default;

void TrayMode::OfferAutostart(Autostart autostart, const QString& program, const QString& dataDir) {
    autostart_ = std::move(autostart);
    autostartProgram_ = program;
    autostartDataDir_ = dataDir;
    autostartAction_->setVisible(true);
    ShowAutostartState();
}

void TrayMode::ShowAutostartState() {
    if (!autostart_) return;
    // The entry may have been changed by the desktop's own settings since.
    autostartAction_->setChecked(autostart_->IsSet(autostartProgram_, autostartDataDir_));
}

void TrayMode::AutostartClicked(bool wanted) {
    if (!autostart_) return;
    const bool done = wanted ? autostart_->Set(autostartProgram_, autostartDataDir_)
                             : autostart_->Remove();
    if (!done) {
        status_.Write(tr("开机自动托盘挂机设置失败：%1").arg(autostart_->errorString()));
    }
    ShowAutostartState();
}

void TrayMode::ShowMessage(const QString& title, const QString& text, MessageWeight weight,
                           std::function<void()> clicked) {
    if (!isInTray() || !showMessage_ || !messageGate_.Admit(weight)) return;
    messageClicked_ = std::move(clicked);
    showMessage_(title, text);
}

void TrayMode::MessageClicked() {
    messageGate_.Cleared();
    std::function<void()> clicked = std::exchange(messageClicked_, {});
    if (isInTray()) LeaveTray();
    if (clicked) clicked();
}

void TrayMode::EnterTray() {
    // A minimised window is still in view here; a hidden one is in the tray already.
    if (window_->isVisible()) placeBeforeTray_ = window_->pos();
    window_->hide();
    QIcon image = window_->windowIcon();
    if (image.isNull()) image = LumtrellIcon();
    icon_.SetTrayIcon(image, status_.additionsFirst());
    SweepNotificationArea();
}

void TrayMode::LeaveTray() {
    // Restore before showing: a window shown minimised is mapped iconic, and a window
    // manager that reports that late would send the window straight back into the tray.
    const bool hidden = !window_->isVisible();
    if (window_->windowState() & Qt::WindowMinimized) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    }
    // The window comes back where the user left it, at every trip to the tray and back
    // (and so does window.ini at the end).
    if (const std::optional<QPoint> place = std::exchange(placeBeforeTray_, std::nullopt)) {
        window_->move(*place);
        window_->show();
    } else {
        window_->show();
        // A window never shown, and never placed, opens centred.
        if (hidden && !window_->testAttribute(Qt::WA_Moved)) WriteWindowState(window_, WindowState::Centred);
    }
    icon_.SetTrayIcon();
    messageGate_.Cleared();  // a shown message goes with the icon
    SweepNotificationArea();
    sinceLeftTray_.start();
}

void TrayMode::PauseRun() {
    if (IsQuitting() || !run_.isRunActive()) return;
    const RunMode mode = run_.mode();
    run_.StopRun();
    pausedMode_ = mode;
    status_.Write(tr("已暂停，托盘菜单中点“继续”恢复挂机"));
    ShowPauseState();
}

void TrayMode::ResumeRun() {
    if (IsQuitting() || !pausedMode_ || run_.isRunActive()) return;
    run_.StartRun(*pausedMode_);
    run_.RefreshPass();
}

void TrayMode::ShowPauseState() {
    pauseAction_->setText(isPaused() ? tr("继续") : tr("暂停"));
    pauseAction_->setEnabled(isPaused() || run_.isRunActive());
}

void TrayMode::TrayButtonClicked() {
    if (IsQuitting()) return;
    // The run control, not the caption, tells whether a run is active.
    if (!run_.isRunActive()) {
        const bool toTray = trayAvailable_();
        // The state watch below hides the minimised window into the tray at once, or leaves
        // it minimised where there is no tray. (Not showMinimized(): it would show the window
        // again after the watch has hidden it.)
        if (window_->isVisible()) {
            window_->setWindowState((window_->windowState() & ~Qt::WindowActive) |
                                    Qt::WindowMinimized);
        }
        run_.StartRun(RunMode::Tray);
        if (toTray) EnterTray();  // the tooltip takes the new status text
        run_.RefreshPass();
    } else {
        run_.StopRun();
    }
}

void TrayMode::StartInTray() {
    if (IsQuitting() || run_.isRunActive()) return;
    if (!window_->isVisible() && !trayAvailable_()) {
        window_->setWindowState((window_->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
        window_->show();
    }
    TrayButtonClicked();
}

void TrayMode::TrayEvent(int code) {
    switch (code) {
        case kTrayLeftRelease:
            LeaveTray();
            break;
        case kTrayContextMenu:
            ShowMenuAtPointer();
            break;
        default:
            // A double click shows the window through the release of its first click.
            break;
    }
}

void TrayMode::ShowMenuAtPointer() {
    // Shown by the program itself rather than as the icon's context menu, so it opens at
    // the same place on every tray host that leaves the placing to the program.
    menu_->ensurePolished();
    menu_->popup(TrayMenuPosition(QCursor::pos(), menu_->sizeHint()));
#ifdef Q_OS_WIN
    // The notification area belongs to another process: a menu of a program that is not in
    // the foreground would stay open when the user clicks elsewhere.
    menu_->activateWindow();
#endif
}

void TrayMode::CheckTrayStillThere() {
    if (IsQuitting() || !isInTray() || window_->isVisible() || trayAvailable_()) return;
    // The icon goes first, so that the show below is not taken back into the tray.
    icon_.SetTrayIcon();
    messageGate_.Cleared();
    window_->setWindowState((window_->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    window_->show();
}

void TrayMode::Quit() {
    if (!IsQuitting() && quitCheck_ && !quitCheck_()) return;
    // Quitting first: every pending wait of a pass stops, and the pass makes no request
    // after it.
    BeginQuitting();
    icon_.SetTrayIcon();
    SweepNotificationArea();
    QCoreApplication::exit(0);
}

void TrayMode::EnterTrayIfMinimised() {
    if (IsQuitting() || ReadWindowState(window_) != WindowState::Minimised) return;
    if (isInTray() && !window_->isVisible()) return;  // there already
    if (!trayAvailable_()) return;  // minimised to the taskbar, reachable from there
    EnterTray();
}

// How long after the window left the tray a minimised state from the window system is taken
// for the window manager's late answer to the minimise that sent it there.
constexpr qint64 kLateMinimiseMs = 600;

void TrayMode::WindowSystemMinimised() {
    // A window sent to the tray is minimised and hidden at once; a window manager that
    // handles the minimise after the hide minimises the window again when it comes back
    // soon after, which would send it straight back into the tray (the click on the icon
    // seemingly lost). It is shown again instead.
    const bool minimised = ReadWindowState(window_) == WindowState::Minimised;
    if (minimised && !IsQuitting() && minimiseAnswerPending_ && !isInTray() &&
        sinceLeftTray_.isValid() && sinceLeftTray_.elapsed() < kLateMinimiseMs) {
        minimiseAnswerPending_ = false;
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->show();
        return;
    }
    // Answered while the window was in the tray, or minimised by the window manager itself.
    if (minimised) minimiseAnswerPending_ = false;
    EnterTrayIfMinimised();
}

bool TrayMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || IsQuitting()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::WindowStateChange) {
        // Minimising by any means (the title bar, the taskbar, a program write) hides the
        // window into the tray; maximise and restore do not.
        if (event->spontaneous()) {
            // The window system's report may echo a state that the program has changed
            // since (a quick minimise and restore): act on the state that holds once the
            // reports that came with it have been handled.
            QMetaObject::invokeMethod(this, &TrayMode::WindowSystemMinimised, Qt::QueuedConnection);
        } else {
            const bool wasInTray = isInTray() && !window_->isVisible();
            EnterTrayIfMinimised();  // inside the minimise
            if (!wasInTray && isInTray() && !window_->isVisible()) minimiseAnswerPending_ = true;
        }
    } else if (event->type() == QEvent::Show && isInTray() &&
               ReadWindowState(window_) == WindowState::Minimised) {
        // showMinimized() shows the window after its state change has hidden it: hide it
        // again once that show is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isInTray() && ReadWindowState(window_) == WindowState::Minimised) {
                    window_->hide();
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumtrell
