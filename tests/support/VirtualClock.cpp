/*
 * Runs waits in virtual time. Each step pumps queued Qt events, then either runs the earliest
 * scheduled action due by the wait's end, moving virtual time up to it, or jumps to the end and
 * returns; a wake-up fired meanwhile ends the wait early.
 */
#include "VirtualClock.h"

#include <QCoreApplication>
#include <algorithm>

#include "cycle/Quitting.h"

namespace lumtrell::test {

void VirtualClock::at(qint64 atMs, std::function<void()> action) {
    actions_.emplace(atMs, std::move(action));
}

WaitResult VirtualClock::Wait(qint64 milliseconds, WakeUp* wake) {
    if (IsQuitting()) return WaitResult::Quitting;
    waits_.push_back({elapsed_, milliseconds});
    if (milliseconds <= 0) return WaitResult::Elapsed;

    const qint64 end = elapsed_ + milliseconds;
    bool woken = false;
    if (wake) wake->fire = [&woken] { woken = true; };
    for (;;) {
        QCoreApplication::processEvents();
        if (IsQuitting() || woken) break;
        const auto next = actions_.begin();
        if (next == actions_.end() || next->first > end) {
            // max keeps virtual time from going back when an earlier action ran past this end.
            elapsed_ = std::max(elapsed_, end);
            break;
        }
        elapsed_ = std::max(elapsed_, next->first);
        // The action leaves the map before it runs, so it never runs twice and any action it
        // schedules with at() lands in the map safely.
        std::function<void()> action = std::move(next->second);
        actions_.erase(next);
        action();
    }
    // Cleared before woken goes out of scope, since fire holds a reference to that local.
    if (wake) wake->fire = nullptr;
    return IsQuitting() ? WaitResult::Quitting : WaitResult::Elapsed;
}

}  // namespace lumtrell::test
