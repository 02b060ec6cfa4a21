#pragma once
// A clock for the tests of the run and the sign-in pass: its waits take no real time.
// Virtual time moves only inside a wait, to the wait's end or to the next scheduled action,
// which then runs inside the wait, as an event handled during a real pumped wait would
// (a click, a timer tick, a page's late answer). Events already queued in the real event
// loop (a fake page's immediate answer) are dispatched at every step.

#include <QDateTime>
#include <functional>
#include <map>
#include <vector>

#include "cycle/RunClock.h"

namespace lumtrell::test {

class VirtualClock final : public RunClock {
public:
    // The date and time at virtual time 0.
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)))
        : start_(std::move(start)) {}

    QDateTime now() const override { return start_.addMSecs(elapsed_); }
    qint64 elapsedMs() const override { return elapsed_; }
    WaitResult Wait(qint64 milliseconds, WakeUp* wake = nullptr) override;

    // Runs the action inside the wait that reaches virtual time atMs (actions at the same
    // time run in the order they were added). An action for a time already passed runs in
    // the next wait, at once.
    void at(qint64 atMs, std::function<void()> action);
    // The same, delayMs after now.
    void after(qint64 delayMs, std::function<void()> action) { at(elapsed_ + delayMs, std::move(action)); }

    // Sets the date and time that now() shows from here on, without moving virtual time.
    void setNow(const QDateTime& dateTime) { start_ = dateTime.addMSecs(-elapsed_); }

    // The length of every wait asked for, in order, and the virtual time it began at.
    struct AskedWait {
        qint64 beganAtMs;
        qint64 lengthMs;
    };
    const std::vector<AskedWait>& waits() const { return waits_; }

private:
    QDateTime start_;
    qint64 elapsed_ = 0;
    std::multimap<qint64, std::function<void()>> actions_;
    std::vector<AskedWait> waits_;
};

}  // namespace lumtrell::test
