#include "cycle/PumpedWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "cycle/Quitting.h"

namespace lumtrell {

namespace {

// QTimer takes an int count of milliseconds; longer waits run as a chain of countdowns
// towards the one deadline.
constexpr qint64 kLongestCountdownMs = std::numeric_limits<int>::max();

}  // namespace

WaitResult PumpedWait(qint64 milliseconds, WakeUp* wake) {
    if (IsQuitting()) return WaitResult::Quitting;
    if (milliseconds <= 0) return WaitResult::Elapsed;

    QEventLoop loop;
    QObject::connect(&QuitNotifier::instance(), &QuitNotifier::began, &loop, &QEventLoop::quit);

    // The deadline is fixed here; the countdown only wakes the loop to compare against it.
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    bool due = false;
    bool woken = false;
    QTimer countdown;
    countdown.setSingleShot(true);
    countdown.setTimerType(Qt::PreciseTimer);
    auto startCountdown = [&](qint64 ms) {
        countdown.start(int(std::min(ms, kLongestCountdownMs)));
    };
    QObject::connect(&countdown, &QTimer::timeout, &loop, [&] {
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            due = true;
            loop.quit();
        } else {
            startCountdown(left);
        }
    });
    if (wake) {
        wake->fire = [&] {
            woken = true;
            loop.quit();
        };
    }
    // The first countdown starts after the deadline was fixed, so it never ends early, and
    // the loop is only told to quit once it runs (a quit before exec() would be lost).
    startCountdown(milliseconds);

    loop.exec();
    if (wake) wake->fire = nullptr;

    // The loop ends by the deadline, by a wake-up, by BeginQuitting, or because the
    // application ended every loop at once (QCoreApplication::exit); the last one means
    // quitting as well.
    if (!due && !woken && !IsQuitting()) BeginQuitting();
    return IsQuitting() ? WaitResult::Quitting : WaitResult::Elapsed;
}

}  // namespace lumtrell
