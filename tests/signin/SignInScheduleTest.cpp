// The schedule in front of the sign-in pass: verdicts go on their rules, and which rules are
// due follows from them, from the user's asking and from how the rules' sites look.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "VirtualClock.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"

namespace lumtrell {
namespace {

struct ScheduleFixture : ::testing::Test {
    ScheduleFixture() {
        rules.append(QStringLiteral("G@1#http://forum.test/a"));
        rules.append(QStringLiteral("G@2#http://forum.test/b"));
        schedule.setMinuteMs(10);
    }
    bool due(int index) { return schedule.DueForPass()(index); }

    test::VirtualClock clock{QDateTime(QDate(2026, 12, 13), QTime(8, 0))};
    SignInRuleModel rules;
    SignInSchedule schedule{rules, clock};
    QSignalSpy tryDue{&schedule, &SignInSchedule::tryDue};
    QSignalSpy needsUser{&schedule, &SignInSchedule::needsUser};
};

TEST_F(ScheduleFixture, ANetworkErrorComesBackAfterItsBackOffAndASuccessEndsTheDay) {
    EXPECT_TRUE(due(0) && due(1)) << "rules never tried are due";
    schedule.Judged(1, Verdict::NetworkError);
    schedule.Judged(2, Verdict::SignedIn);
    EXPECT_EQ(rules.progressAt(0).last, Verdict::NetworkError);
    EXPECT_FALSE(due(0)) << "within the back-off";
    EXPECT_FALSE(due(1));
    EXPECT_FALSE(schedule.anyDueAgain());
    // The back-off of two (short) minutes ends: the schedule says so, and the rule is due.
    (void)clock.Wait(2 * 10);
    EXPECT_TRUE(tryDue.wait(2000));
    EXPECT_EQ(tryDue.count(), 1);
    EXPECT_TRUE(due(0));
    EXPECT_TRUE(schedule.anyDueAgain());
    schedule.Judged(1, Verdict::AlreadySigned);
    EXPECT_FALSE(due(0));
    EXPECT_FALSE(schedule.anyDueAgain());
    EXPECT_EQ(needsUser.count(), 0);
}

// A rule deleted during its back-off and put back keeps its back-off: its try still comes,
// not only at the run's next pass.
TEST_F(ScheduleFixture, ADeletionUndoneKeepsTheRulesBackOff) {
    schedule.Judged(1, Verdict::NetworkError);
    schedule.Judged(2, Verdict::SignedIn);
    rules.removeKeepingForUndo(0);
    EXPECT_EQ(rules.undoRemoval(), 0);
    EXPECT_EQ(rules.progressAt(0).last, Verdict::NetworkError);
    (void)clock.Wait(2 * 10);
    EXPECT_TRUE(tryDue.wait(2000)) << "the back-off's try was lost with the deletion";
    EXPECT_TRUE(due(0));
}

// A back-off that ends while the network is down waits for it; the rule is tried as soon as
// it comes back.
TEST_F(ScheduleFixture, ATryWaitsForTheNetworkToComeBack) {
    bool online = false;
    schedule.setOnline([&] { return online; });
    schedule.Judged(1, Verdict::NetworkError);
    (void)clock.Wait(2 * 10);
    EXPECT_FALSE(tryDue.wait(200)) << "the back-off ended with the network down";
    EXPECT_TRUE(schedule.anyDueAgain());
    schedule.NetworkChanged(false);
    EXPECT_EQ(tryDue.count(), 0);
    online = true;
    schedule.NetworkChanged(true);
    EXPECT_EQ(tryDue.count(), 1);
    // Back with nothing due: nothing to try.
    schedule.Judged(1, Verdict::SignedIn);
    schedule.NetworkChanged(true);
    EXPECT_EQ(tryDue.count(), 1);
}

TEST_F(ScheduleFixture, ASignedOutRuleWaitsForItsSiteToLookSignedInOrForTheUser) {
    schedule.Judged(1, Verdict::SignedOut);
    schedule.Judged(1, Verdict::SignedOut);
    ASSERT_EQ(needsUser.count(), 1) << "said once, when the rule turns so";
    EXPECT_EQ(needsUser.first().at(0).toInt(), 1);
    EXPECT_FALSE(due(0));
    // A page of another site, or of its own that still looks signed out, changes nothing.
    schedule.SiteLoaded(2, false);
    schedule.SiteLoaded(1, true);
    EXPECT_FALSE(due(0));
    EXPECT_FALSE(schedule.anyDueAgain());
    // The user logged in: the next page of the site looks signed in.
    schedule.SiteLoaded(1, false);
    EXPECT_TRUE(due(0));
    EXPECT_TRUE(schedule.anyDueAgain());

    // A failure waits for 立即签到, which holds for one pass.
    schedule.Judged(2, Verdict::Failed);
    EXPECT_FALSE(due(1));
    schedule.AskedByUser();
    const auto askedPass = schedule.DueForPass();
    EXPECT_TRUE(askedPass(1));
    EXPECT_FALSE(due(1)) << "the next pass is not the user's";
    EXPECT_EQ(needsUser.count(), 1);
    schedule.Judged(2, Verdict::NeedsCheck);
    EXPECT_EQ(needsUser.count(), 2);
}

}  // namespace
}  // namespace lumtrell

namespace lumtrell {
namespace {

// After a rule found its site signed out or checked, the site is waited for; once the user
// is back there (logged in or past the check in the box) its rules are due and tried at once.
TEST_F(ScheduleFixture, TheUsersLoginBringsTheSitesWaitingRulesAtOnce) {
    for (const Verdict verdict : {Verdict::SignedOut, Verdict::NeedsCheck}) {
        SCOPED_TRACE(VerdictText(verdict).toStdString());
        rules.setProgressAt(0, {});
        tryDue.clear();
        schedule.Judged(1, verdict);
        schedule.Judged(2, Verdict::Failed);
        EXPECT_TRUE(schedule.sitesWaitingForLogin()[0]);
        EXPECT_FALSE(schedule.sitesWaitingForLogin()[1]) << "a failure waits for the user, not for a login";
        EXPECT_FALSE(due(0));
        schedule.SiteBack(2);
        EXPECT_EQ(tryDue.count(), 0) << "site 2 had no rule waiting for it";
        schedule.SiteBack(1);
        EXPECT_EQ(tryDue.count(), 1);
        EXPECT_TRUE(due(0));
        EXPECT_FALSE(due(1));
        EXPECT_FALSE(schedule.sitesWaitingForLogin()[0]);
        schedule.SiteBack(1);
        EXPECT_EQ(tryDue.count(), 1) << "said once";
    }
}

// 立即签到 has something to do while a rule that sends is not done today.
TEST_F(ScheduleFixture, TheUserHasSomethingToSignInWhileARuleIsNotDone) {
    EXPECT_TRUE(schedule.anyDueForUser());
    schedule.Judged(1, Verdict::SignedIn);
    schedule.Judged(2, Verdict::Unknown);
    EXPECT_TRUE(schedule.anyDueForUser()) << "an unknown answer is not done";
    schedule.Judged(2, Verdict::AlreadySigned);
    EXPECT_FALSE(schedule.anyDueForUser());
    rules.append(QStringLiteral("G@9#http://forum.test/c"));  // sends nothing
    EXPECT_FALSE(schedule.anyDueForUser());
}

}  // namespace
}  // namespace lumtrell
