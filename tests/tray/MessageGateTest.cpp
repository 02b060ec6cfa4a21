#include <gtest/gtest.h>

#include "VirtualClock.h"
#include "tray/MessageGate.h"

namespace lumtrell {
namespace {

constexpr MessageWeight kLesser = MessageWeight::Lesser;
constexpr MessageWeight kNeedsUser = MessageWeight::NeedsUser;

// Messages in the order they come, each with whether it is shown: one that needs the user
// holds its place for a minute from when it came, against lesser ones only.
TEST(MessageGateTest, ANeedsUserMessageHoldsItsPlaceForAMinuteAgainstLesserOnes) {
    struct Step {
        qint64 atMs;
        MessageWeight weight;
        bool shown;
    };
    const Step steps[] = {
        {0, kLesser, true},
        {1'000, kLesser, true},      // a lesser one replaces a lesser one at once
        {2'000, kNeedsUser, true},   // and gives way at once to one that needs the user
        {4'000, kLesser, false},     // a site that fails two seconds later
        {61'999, kLesser, false},    // a minute less a millisecond after it came
        {62'000, kLesser, true},     // a minute after it
        {63'000, kNeedsUser, true},
        {70'000, kNeedsUser, true},  // a later one that needs the user replaces it
        {129'999, kLesser, false},   // the hold counts from the later one
        {130'000, kLesser, true},
        {130'001, kLesser, true},
    };
    test::VirtualClock clock;
    MessageGate gate(clock);
    for (const Step& step : steps) {
        (void)clock.Wait(step.atMs - clock.elapsedMs());
        EXPECT_EQ(gate.Admit(step.weight), step.shown) << "at " << step.atMs << " ms";
    }
}

// Once the message is gone (clicked, or taken with the icon), nothing holds its place.
TEST(MessageGateTest, AMessageThatIsGoneHoldsNothing) {
    test::VirtualClock clock;
    MessageGate gate(clock);
    EXPECT_TRUE(gate.Admit(kNeedsUser));
    EXPECT_FALSE(gate.Admit(kLesser));
    gate.Cleared();
    EXPECT_TRUE(gate.Admit(kLesser));
}

}  // namespace
}  // namespace lumtrell
