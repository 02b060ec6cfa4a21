#pragma once
// The program's own message box: a friendly default caption, an owner found by itself, and
// an optional time-out after which the box closes by itself.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

namespace lumtrell {

// Style bits, as the Windows message-box styles: one button set, one icon and one default
// button may be added together.
namespace ReminderStyle {
inline constexpr int Ok = 0x0;
inline constexpr int OkCancel = 0x1;
inline constexpr int AbortRetryIgnore = 0x2;
inline constexpr int YesNoCancel = 0x3;
inline constexpr int YesNo = 0x4;
inline constexpr int RetryCancel = 0x5;
inline constexpr int CancelTryContinue = 0x6;
inline constexpr int IconStop = 0x10;
inline constexpr int IconQuestion = 0x20;
inline constexpr int IconExclamation = 0x30;
inline constexpr int IconInformation = 0x40;
inline constexpr int DefaultButton1 = 0x000;
inline constexpr int DefaultButton2 = 0x100;
inline constexpr int DefaultButton3 = 0x200;
inline constexpr int DefaultButton4 = 0x300;
}  // namespace ReminderStyle

// The code of the button that closed the box, as the Windows message box reports it.
// ShowTimedReminder returns the code minus 1.
namespace ReminderButton {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int TryAgain = 10;
inline constexpr int Continue = 11;
inline constexpr int TimedOut = 32000;
}  // namespace ReminderButton

inline constexpr auto kDefaultReminderCaption = "友情提醒";

// A box as it is about to be shown, with every default filled in.
struct ReminderRequest {
    QString text;
    QString caption;
    int style = 0;
    QWidget* owner = nullptr;
    int timeoutMs = 0;  // 0: no time limit
};

// Answers boxes in place of the user; returns a button code (ReminderButton).
using ReminderAnswerer = std::function<int(const ReminderRequest&)>;

// Puts an answerer in place of the real box (an empty one brings the real box back) and
// returns the one that was in place. For tests.
ReminderAnswerer SetReminderAnswerer(ReminderAnswerer answerer);

// Shows a modal box and returns when it closes: the button code minus 1 (OK 0, Cancel 1,
// Abort 2, Retry 3, Ignore 4, Yes 5, No 6; 31999 when the time-out closed it).
// Left out: style 0 (one OK button, no icon), caption "友情提醒", owner the program's first
// visible top-level window (none when there is none), time-out 0 (no limit). A given owner,
// nullptr included, is used as it is, without a search.
int ShowTimedReminder(const QString& text, std::optional<int> style = std::nullopt,
                      std::optional<QString> caption = std::nullopt,
                      std::optional<QWidget*> owner = std::nullopt,
                      std::optional<int> timeoutMs = std::nullopt);

// The first visible top-level window of the process, looked for again and again (the
// program's events run between the looks) until limitMs milliseconds have passed; then
// nullptr, and at once when the program has begun to quit. Left out, or -1, the limit is
// 31536000 ms. Only this process's windows can be seen, so another process id finds
// nothing.
QWidget* FindOwnVisibleWindow(qint64 processId, std::optional<qint64> limitMs = std::nullopt);

}  // namespace lumtrell
