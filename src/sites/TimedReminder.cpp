#include "sites/TimedReminder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "cycle/Quitting.h"

namespace lumtrell {

namespace {

constexpr qint64 kDefaultSearchLimitMs = 31536000;
// Longest pause between two looks for a window while nothing else happens.
constexpr int kSearchPauseMs = 10;

ReminderAnswerer& Answerer() {
    static ReminderAnswerer answerer;
    return answerer;
}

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

// Handles the events that are waiting, or waits for some up to the pause, so the search
// neither stalls the program nor spins.
void PassEvents(qint64 remainingMs) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(std::clamp<qint64>(remainingMs, 0, kSearchPauseMs)),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct ButtonKind {
    const char* text;
    QMessageBox::ButtonRole role;
    int code;
};

std::vector<ButtonKind> ButtonSet(int style) {
    using R = QMessageBox::ButtonRole;
    const ButtonKind ok{"确定", R::AcceptRole, ReminderButton::Ok};
    const ButtonKind cancel{"取消", R::RejectRole, ReminderButton::Cancel};
    // Without a Cancel button the box cannot be closed with Esc or the close box, so these
    // take roles that QMessageBox never picks as the escape button.
    const ButtonKind abort{"中止(&A)", R::ActionRole, ReminderButton::Abort};
    const ButtonKind retry{"重试(&R)", R::ActionRole, ReminderButton::Retry};
    const ButtonKind ignore{"忽略(&I)", R::ActionRole, ReminderButton::Ignore};
    const ButtonKind yes{"是(&Y)", R::YesRole, ReminderButton::Yes};
    const ButtonKind no{"否(&N)", R::NoRole, ReminderButton::No};
    const ButtonKind tryAgain{"重试(&T)", R::ActionRole, ReminderButton::TryAgain};
    const ButtonKind goOn{"继续(&C)", R::ActionRole, ReminderButton::Continue};
    switch (style & 0xF) {
        case ReminderStyle::OkCancel:
            return {ok, cancel};
        case ReminderStyle::AbortRetryIgnore:
            return {abort, retry, ignore};
        case ReminderStyle::YesNoCancel:
            return {yes, no, cancel};
        case ReminderStyle::YesNo:
            return {yes, no};
        case ReminderStyle::RetryCancel:
            return {retry, cancel};
        case ReminderStyle::CancelTryContinue:
            return {cancel, tryAgain, goOn};
        default:
            return {ok};
    }
}

QMessageBox::Icon IconOf(int style) {
    switch (style & 0xF0) {
        case ReminderStyle::IconStop:
            return QMessageBox::Critical;
        case ReminderStyle::IconQuestion:
            return QMessageBox::Question;
        case ReminderStyle::IconExclamation:
            return QMessageBox::Warning;
        case ReminderStyle::IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

int RunMessageBox(const ReminderRequest& request) {
    QMessageBox box(request.owner);
    box.setObjectName(QStringLiteral("timedReminder"));
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconOf(request.style));
    if (request.owner != nullptr) box.setWindowModality(Qt::WindowModal);

    std::vector<std::pair<QPushButton*, int>> codes;
    for (const ButtonKind& kind : ButtonSet(request.style)) {
        QPushButton* button = box.addButton(QString::fromUtf8(kind.text), kind.role);
        codes.emplace_back(button, kind.code);
    }
    const std::size_t defaultIndex = static_cast<std::size_t>((request.style >> 8) & 0xF);
    box.setDefaultButton(codes[defaultIndex < codes.size() ? defaultIndex : 0].first);

    bool timedOut = false;
    QTimer timeout;
    if (request.timeoutMs > 0) {
        timeout.setSingleShot(true);
        timeout.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timeout, &QTimer::timeout, &box, [&] {
            timedOut = true;
            box.done(0);
        });
        timeout.start(request.timeoutMs);
    }
    box.exec();
    if (timedOut) return ReminderButton::TimedOut;

    for (const auto& [button, code] : codes) {
        if (box.clickedButton() == button) return code;
    }
    // Closed some other way (the program quitting): a box with Cancel reports Cancel,
    // one without reports its first button.
    for (const auto& [button, code] : codes) {
        if (code == ReminderButton::Cancel) return code;
    }
    return codes.front().second;
}

}  // namespace

ReminderAnswerer SetReminderAnswerer(ReminderAnswerer answerer) {
    return std::exchange(Answerer(), std::move(answerer));
}

int ShowTimedReminder(const QString& text, std::optional<int> style, std::optional<QString> caption,
                      std::optional<QWidget*> owner, std::optional<int> timeoutMs) {
    ReminderRequest request;
    request.text = text;
    // The owner is looked for before anything is shown.
    request.owner = owner ? *owner : FindOwnVisibleWindow(QCoreApplication::applicationPid());
    request.caption = caption ? *caption : QString::fromUtf8(kDefaultReminderCaption);
    request.style = style.value_or(0);
    request.timeoutMs = timeoutMs.value_or(0);
    const int code = Answerer() ? Answerer()(request) : RunMessageBox(request);
    return code - 1;
}

QWidget* FindOwnVisibleWindow(qint64 processId, std::optional<qint64> limitMs) {
    const qint64 limit = !limitMs || *limitMs == -1 ? kDefaultSearchLimitMs : *limitMs;
    const bool ownProcess = processId == QCoreApplication::applicationPid();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 elapsed = clock.elapsed();
        // Once the program quits, no window will come: the event passes would return at
        // once and the search would spin until its limit.
        if (elapsed >= limit || IsQuitting()) return nullptr;
        if (ownProcess) {
            if (QWidget* window = FirstVisibleTopLevel()) return window;
        }
        PassEvents(limit - elapsed);
    }
}

}  // namespace lumtrell
