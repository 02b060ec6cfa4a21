#pragma once
// The program's reminder box: a modal message box with one "确定" button, captioned
// "友情提醒", owned by the program's visible window, that may close itself after a time.

#include <QCoreApplication>
#include <QString>
#include <functional>

class QWidget;

namespace lumtrell {

// The code of the button that closed the box, as the Windows message box reports it.
// ShowTimedReminder returns the code minus 1.
namespace ReminderButton {
inline constexpr int Ok = 1;
inline constexpr int TimedOut = 32000;
}  // namespace ReminderButton

inline constexpr auto kDefaultReminderCaption = QT_TRANSLATE_NOOP("lumtrell::TimedReminder", "友情提醒");

// A box as it is about to be shown.
struct ReminderRequest {
    QString text;
    QString caption;
    QWidget* owner = nullptr;  // the program's first visible top-level window, if any
    int timeoutMs = 0;         // 0: no time limit
};

// Answers boxes in place of the user; returns a button code (ReminderButton).
using ReminderAnswerer = std::function<int(const ReminderRequest&)>;

// Puts an answerer in place of the real box (an empty one brings the real box back) and
// returns the one that was in place. For tests.
ReminderAnswerer SetReminderAnswerer(ReminderAnswerer answerer);

// Shows the box and returns when it closes: 0 when the user closed it (the button, Enter,
// Esc or the close box), 31999 when the time-out (above 0) closed it.
int ShowTimedReminder(const QString& text, int timeoutMs = 0);

}  // namespace lumtrell
