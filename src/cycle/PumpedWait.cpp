#include "cycle/PumpedWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "cycle/Quitting.h"

namespace lumtrell {

namespace {

// An omitted delay with unit 0 waits 18,000,000 × 18,000,000 ms; that length and anything
// longer are treated alike, as a wait that only quitting ends.
constexpr qint64 kEndlessFactor = 18'000'000;
constexpr double kPracticallyEndlessMs = double(kEndlessFactor) * double(kEndlessFactor);

// QTimer takes an int count of milliseconds; longer waits run as a chain of countdowns
// towards the one deadline.
constexpr qint64 kLongestCountdownMs = std::numeric_limits<int>::max();

}  // namespace

qint64 WaitUnitMultiplier(int unit) {
    switch (unit) {
        case WaitUnit::Milliseconds:
            return 1;
        case WaitUnit::Seconds:
            return 1000;
        case WaitUnit::Minutes:
            return 60'000;
        case WaitUnit::Hours:
            return 3'600'000;
        default:
            return unit;
    }
}

std::optional<qint64> WaitMilliseconds(std::optional<int> delay, std::optional<int> unit) {
    const int unitValue = unit.value_or(WaitUnit::Milliseconds);
    if (!delay && unitValue == WaitUnit::Milliseconds) return std::nullopt;
    const double ms = std::trunc(double(delay.value_or(0)) * double(WaitUnitMultiplier(unitValue)));
    if (ms <= 0) return 0;
    if (ms >= kPracticallyEndlessMs) return std::nullopt;
    return qint64(ms);
}

WaitResult PumpedWait(std::optional<int> delay, std::optional<int> unit) {
    if (IsQuitting()) return WaitResult::Quitting;
    const std::optional<qint64> length = WaitMilliseconds(delay, unit);
    if (length == 0) return WaitResult::Elapsed;

    QEventLoop loop;
    QObject::connect(&QuitNotifier::instance(), &QuitNotifier::began, &loop, &QEventLoop::quit);

    // The deadline is fixed here; the countdown only wakes the loop to compare against it.
    const QDeadlineTimer deadline = length ? QDeadlineTimer(*length, Qt::PreciseTimer)
                                           : QDeadlineTimer(QDeadlineTimer::Forever);
    bool due = false;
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
    // The first countdown starts after the deadline was fixed, so it never ends early, and
    // the loop is only told to quit once it runs (a quit before exec() would be lost).
    if (length) startCountdown(*length);

    loop.exec();

    // The loop ends by the deadline, by BeginQuitting, or because the application ended
    // every loop at once (QCoreApplication::exit); the last one means quitting as well.
    if (!due && !IsQuitting()) BeginQuitting();
    return IsQuitting() ? WaitResult::Quitting : WaitResult::Elapsed;
}

}  // namespace lumtrell
