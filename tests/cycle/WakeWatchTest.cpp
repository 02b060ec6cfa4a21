// Noticing a wake from sleep on the virtual clock: the wall clock ahead of the steady one
// means a wake; the pass it makes due waits for the network.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "VirtualClock.h"
#include "cycle/WakeWatch.h"

namespace lumtrell {
namespace {

constexpr int kSettle = 20;

struct WakeFixture {
    test::VirtualClock clock;
    bool online = true;
    WakeWatch watch{clock, [this] { return online; }};
    QSignalSpy resumed{&watch, &WakeWatch::resumed};
    QSignalSpy passDue{&watch, &WakeWatch::passDue};

    WakeFixture() { watch.setSettleMs(kSettle); }
    // The steady clock moves on by ms, the wall clock by ms + sleptMs.
    void pass(qint64 ms, qint64 sleptMs = 0) {
        (void)clock.Wait(ms);
        clock.setNow(clock.now().addMSecs(sleptMs));
        watch.Look();
    }
};

TEST(WakeWatch, AWallClockAheadOfTheSteadyOneIsAWakeAndAPassFollowsOnceTheNetworkIsUp) {
    WakeFixture f;
    // Time going by as it should, and small steps of the wall clock (a time sync): nothing.
    f.pass(WakeWatch::kLookEveryMs);
    f.pass(WakeWatch::kLookEveryMs, 5'000);
    f.pass(WakeWatch::kLookEveryMs, -3'600'000);  // the clock set back an hour
    EXPECT_EQ(f.resumed.count(), 0);
    EXPECT_FALSE(f.passDue.wait(3 * kSettle));

    // Eight hours asleep, the network up: a pass soon after.
    f.pass(WakeWatch::kLookEveryMs, 8 * 3'600'000LL);
    EXPECT_EQ(f.resumed.count(), 1);
    EXPECT_TRUE(f.passDue.wait(2000));
    EXPECT_EQ(f.passDue.count(), 1);
    f.pass(WakeWatch::kLookEveryMs);
    EXPECT_EQ(f.resumed.count(), 1) << "one wake, one notice";
}

TEST(WakeWatch, AWakeWithoutNetworkWaitsForItToComeUp) {
    WakeFixture f;
    f.online = false;
    f.pass(WakeWatch::kLookEveryMs, 2 * 3'600'000LL);
    EXPECT_EQ(f.resumed.count(), 1);
    EXPECT_TRUE(f.watch.isWaitingForNetwork());
    EXPECT_FALSE(f.passDue.wait(3 * kSettle));
    f.watch.NetworkChanged(false);
    EXPECT_FALSE(f.passDue.wait(3 * kSettle));
    f.watch.NetworkChanged(true);
    EXPECT_TRUE(f.passDue.wait(2000));
    EXPECT_EQ(f.passDue.count(), 1);
    // The network coming up again later, with no wake in between, makes no pass.
    f.watch.NetworkChanged(true);
    EXPECT_FALSE(f.passDue.wait(3 * kSettle));
}

}  // namespace
}  // namespace lumtrell
