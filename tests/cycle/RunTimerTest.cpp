// The run timer against the real clock.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "cycle/RunTimer.h"

namespace lumtrell {
namespace {

// A negative period reads back as 0, and 0 itself is kept as written.
TEST(RunTimerTest, PeriodWriteRules) {
    RunTimer timer;
    timer.setPeriod(-20);
    EXPECT_EQ(timer.period(), 0) << "a negative period counts as 0";
    timer.setPeriod(900000);
    EXPECT_EQ(timer.period(), 900000);
    timer.setPeriod(0);
    EXPECT_EQ(timer.period(), 0);
}

TEST(RunTimerTest, TicksEveryPeriodAndZeroStopsThem) {
    RunTimer timer;
    QSignalSpy ticks(&timer, &RunTimer::tick);
    timer.setPeriod(30);
    ASSERT_TRUE(ticks.wait(2000));
    ASSERT_TRUE(ticks.wait(2000)) << "the timer repeats";
    timer.setPeriod(0);
    // Ticks that came before the write of 0 are dropped, so only a tick after that write can fail
    // the check.
    ticks.clear();
    EXPECT_FALSE(ticks.wait(200));
}

TEST(RunTimerTest, TheDisabledFlagDoesNotStopTicks) {
    RunTimer timer;
    // The flag is set before the spy and the period, so every tick the test sees comes while it is
    // set.
    timer.setDisabled(true);
    QSignalSpy ticks(&timer, &RunTimer::tick);
    timer.setPeriod(20);
    EXPECT_TRUE(ticks.wait(2000));
    EXPECT_TRUE(timer.isDisabled());
}

TEST(RunTimerTest, WritingTheSamePeriodKeepsTheCountdown) {
    RunTimer timer;
    QSignalSpy ticks(&timer, &RunTimer::tick);
    QElapsedTimer clock;
    clock.start();
    timer.setPeriod(1000);
    QTest::qWait(800);
    timer.setPeriod(1000);  // changes nothing: the tick stays due 1000 ms after the first write
    ASSERT_TRUE(ticks.wait(5000));
    // A restarted countdown would tick at 1800 ms; timers never fire early.
    EXPECT_GE(clock.elapsed(), 1000);
    // The first write is at about 0 ms, so the tick is due at 1000 ms. A restart at 800 ms would
    // move it to 1800 ms, and the 1700 bound leaves 700 ms of slack below that.
    EXPECT_LT(clock.elapsed(), 1700) << "the countdown must not restart";
}

TEST(RunTimerTest, WritingAnotherPeriodRestartsTheCountdown) {
    RunTimer timer;
    QSignalSpy ticks(&timer, &RunTimer::tick);
    timer.setPeriod(400);
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    // The old 400 ms countdown would fire about 100 ms after this write. Because 401 differs from
    // 400, the write restarts the countdown, so the tick must come at least 401 ms after the clock
    // starts.
    timer.setPeriod(401);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_GE(clock.elapsed(), 401) << "the next tick comes one full period after the write";
}

}  // namespace
}  // namespace lumtrell
