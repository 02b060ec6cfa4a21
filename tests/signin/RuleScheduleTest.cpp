// When a sign-in rule is due again after each verdict, over a day and into the next.
#include <gtest/gtest.h>

#include <vector>

#include "signin/RuleSchedule.h"

namespace lumtrell {
namespace {

constexpr qint64 kMinute = 60'000;
const QDate kToday(2026, 12, 13);
const QDateTime kMorning(kToday, QTime(8, 0));

// A day of passes every five minutes, with the rule tried whenever a pass finds it due and
// the site refusing every time: the times of the tries, in minutes from the first.
TEST(RuleSchedule, NetworkErrorsAreTriedAfterTwoTenAndThirtyMinutesThenAtPassesEightTimesADay) {
    RuleProgress progress;
    std::vector<qint64> triedAt;
    // Passes every 5 minutes, and the schedule's own wake-ups in between.
    for (qint64 minute = 0; minute < 24 * 60; ++minute) {
        const qint64 nowMs = minute * kMinute;
        const bool pass = minute % 5 == 0;
        const bool wakeUp = progress.nextTryMs && *progress.nextTryMs == nowMs;
        if (!pass && !wakeUp) continue;
        if (!IsDue(progress, kToday, nowMs)) continue;
        triedAt.push_back(minute);
        progress = AfterTry(progress, Verdict::NetworkError, kToday, kMorning.addSecs(minute * 60), nowMs);
    }
    // Tries at 0, +2, +10 after that, +30 after that, then at the next passes.
    EXPECT_EQ(triedAt, (std::vector<qint64>{0, 2, 12, 42, 45, 50, 55, 60}));
    EXPECT_EQ(progress.tries, kMaxTriesPerDay);
    EXPECT_TRUE(IsOutOfTries(progress, kToday));
    EXPECT_FALSE(IsDoneFor(progress, kToday));
    // 立即签到 still tries it; the next day starts afresh.
    EXPECT_TRUE(IsDue(progress, kToday, 0, {.userAsked = true}));
    EXPECT_TRUE(IsDue(progress, kToday.addDays(1), 0));
    EXPECT_FALSE(IsOutOfTries(progress, kToday.addDays(1)));
}

TEST(RuleSchedule, EachVerdictWaitsForWhatItNeeds) {
    struct Row {
        Verdict verdict;
        bool dueLater;           // at the next pass, an hour on
        bool dueWhenSignedIn;    // once the site looks signed in again
        bool dueWhenUserBack;    // once the user logged in or passed the check in the box
        bool dueWhenAsked;       // 立即签到
    };
    const Row rows[] = {
        {Verdict::SignedIn, false, false, false, false},
        {Verdict::AlreadySigned, false, false, false, false},
        {Verdict::Unknown, true, true, true, true},
        {Verdict::SignedOut, false, true, true, true},
        {Verdict::NeedsCheck, false, false, true, true},
        {Verdict::Failed, false, false, false, true},
        {Verdict::NetworkError, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(VerdictText(row.verdict).toStdString());
        const RuleProgress progress = AfterTry({}, row.verdict, kToday, kMorning, 0);
        const qint64 later = 60 * kMinute;
        EXPECT_EQ(IsDue(progress, kToday, later), row.dueLater);
        EXPECT_EQ(IsDue(progress, kToday, later, {.siteLooksSignedIn = true}), row.dueWhenSignedIn);
        EXPECT_EQ(IsDue(progress, kToday, later, {.userBack = true}), row.dueWhenUserBack);
        EXPECT_EQ(IsDue(progress, kToday, later, {.userAsked = true}), row.dueWhenAsked);
        EXPECT_EQ(IsDoneFor(progress, kToday), CountsAsDone(row.verdict));
        // Whatever it was, the next day the rule is due once more.
        EXPECT_TRUE(IsDue(progress, kToday.addDays(1), later));
        EXPECT_FALSE(IsDoneFor(progress, kToday.addDays(1)));
    }
}

TEST(RuleSchedule, AnUnknownAnswerIsTriedOnceMoreAndASecondWaitsForTheUser) {
    RuleProgress progress = AfterTry({}, Verdict::Unknown, kToday, kMorning, 0);
    EXPECT_FALSE(IsDoneFor(progress, kToday));
    EXPECT_EQ(progress.nextTryMs, kUnknownRetryMinutes * kMinute);
    EXPECT_EQ(progress.nextTryAt, kMorning.addSecs(kUnknownRetryMinutes * 60));
    EXPECT_FALSE(IsDue(progress, kToday, kUnknownRetryMinutes * kMinute - 1));
    EXPECT_TRUE(IsDue(progress, kToday, kUnknownRetryMinutes * kMinute));
    EXPECT_FALSE(WaitsForUser(progress, kToday));

    // The second answer is unknown too: only the user, or the next day, tries it again.
    RuleProgress twice = AfterTry(progress, Verdict::Unknown, kToday, kMorning, 10 * kMinute);
    EXPECT_FALSE(twice.nextTryMs.has_value());
    EXPECT_FALSE(IsDue(twice, kToday, 100 * kMinute));
    EXPECT_TRUE(WaitsForUser(twice, kToday));
    EXPECT_TRUE(IsDue(twice, kToday, 100 * kMinute, {.userAsked = true}));

    // The forum says the day's sign-in was made: that counts, and when it came is kept.
    const QDateTime later = kMorning.addSecs(600);
    RuleProgress done = AfterTry(progress, Verdict::AlreadySigned, kToday, later, 10 * kMinute, kMinute, QStringLiteral("已签到"));
    EXPECT_TRUE(IsDoneFor(done, kToday));
    EXPECT_EQ(done.signedInAt, later);
    EXPECT_EQ(done.reason, QStringLiteral("已签到"));
}

TEST(RuleSchedule, ASuccessAfterNetworkErrorsEndsTheDayAndANewErrorStartsTheBackOffAfresh) {
    RuleProgress progress = AfterTry({}, Verdict::NetworkError, kToday, kMorning, 0);
    progress = AfterTry(progress, Verdict::NetworkError, kToday, kMorning, 2 * kMinute);
    EXPECT_EQ(progress.nextTryMs, 12 * kMinute);
    // The user signs in by hand meanwhile; the next try says signed out, then after
    // 立即签到 the network fails again: the back-off begins at two minutes.
    progress = AfterTry(progress, Verdict::SignedOut, kToday, kMorning, 5 * kMinute);
    EXPECT_FALSE(progress.nextTryMs.has_value());
    progress = AfterTry(progress, Verdict::NetworkError, kToday, kMorning, 6 * kMinute);
    EXPECT_EQ(progress.nextTryMs, 8 * kMinute);
    EXPECT_EQ(progress.tries, 4);
    progress = AfterTry(progress, Verdict::AlreadySigned, kToday, kMorning, 8 * kMinute);
    EXPECT_TRUE(IsDoneFor(progress, kToday));
    EXPECT_FALSE(IsDue(progress, kToday, 9 * kMinute, {.userAsked = true}));
    // A try on a new day counts from one.
    progress = AfterTry(progress, Verdict::NetworkError, kToday.addDays(1), kMorning.addDays(1), 9 * kMinute);
    EXPECT_EQ(progress.tries, 1);
    EXPECT_EQ(progress.day, kToday.addDays(1));
    EXPECT_EQ(progress.nextTryMs, 11 * kMinute);
}

}  // namespace
}  // namespace lumtrell
