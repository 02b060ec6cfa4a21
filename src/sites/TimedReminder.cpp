/*
 * Shows the program's reminder box, or hands it to a test answerer when one is set.
 * ShowTimedReminder fills a request with the text, the caption, an owner window and the time-out,
 * then the answerer or RunMessageBox returns a button code, which comes back minus 1. The answerer
 * lives in one function-local static that SetReminderAnswerer and every box share.
 */
#include "sites/TimedReminder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace lumtrell {

namespace {

ReminderAnswerer& Answerer() {
    static ReminderAnswerer answerer;
    return answerer;
}

// Only a visible top-level window may own the box; popups, tooltips, splash screens and the
// desktop are passed over.
bool CanOwn(const QWidget* widget) {
    if (widget == nullptr || !widget->isWindow() || !widget->isVisible()) return false;
    switch (widget->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            return true;
    }
}

// The active window comes first, as it stands first in the platform's window order; then
// the windows in the order they were made.
QWidget* FirstVisibleTopLevel() {
    if (QWidget* active = QApplication::activeWindow(); CanOwn(active)) return active;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        for (QWidget* widget : widgets) {
            if (widget->windowHandle() == window && CanOwn(widget)) return widget;
        }
    }
    return nullptr;
}

int RunMessageBox(const ReminderRequest& request) {
    QMessageBox box(QMessageBox::NoIcon, request.caption, request.text, QMessageBox::NoButton,
                    request.owner);
    box.setObjectName(QStringLiteral("timedReminder"));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QCoreApplication::translate("lumtrell::TimedReminder", "确定"), QMessageBox::AcceptRole);
    // With an owner, the box blocks only that window.
    if (request.owner != nullptr) box.setWindowModality(Qt::WindowModal);

    bool timedOut = false;
    QTimer timeout;
    if (request.timeoutMs > 0) {
        timeout.setSingleShot(true);
        timeout.setTimerType(Qt::PreciseTimer);
        // The flag is set before done(0), so once exec returns the time-out can be told from a
        // press of the button.
        QObject::connect(&timeout, &QTimer::timeout, &box, [&] {
            timedOut = true;
            box.done(0);
        });
        timeout.start(request.timeoutMs);
    }
    box.exec();
    // Ok (1) comes back from ShowTimedReminder as 0; TimedOut (32000) comes back as 31999.
    return timedOut ? ReminderButton::TimedOut : ReminderButton::Ok;
}

}  // namespace

ReminderAnswerer SetReminderAnswerer(ReminderAnswerer answerer) {
    // An empty answerer makes ShowTimedReminder fall back to the real box.
    return std::exchange(Answerer(), std::move(answerer));
}

int ShowTimedReminder(const QString& text, int timeoutMs) {
    ReminderRequest request;
    request.text = text;
    request.caption = QCoreApplication::translate("lumtrell::TimedReminder", kDefaultReminderCaption);
    request.owner = FirstVisibleTopLevel();
    request.timeoutMs = timeoutMs;
    const int code = Answerer() ? Answerer()(request) : RunMessageBox(request);
    return code - 1;
}

}  // namespace lumtrell
