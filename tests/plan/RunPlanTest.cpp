// The plan's pure parts: reading and checking the settings, the varied waits, the day's drawn
// minute and the end of quiet hours. Draws come from a seeded source.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "plan/RunPlan.h"

namespace lumtrell {
namespace {

RandomDraw SeededDraw(std::mt19937_64& engine) {
    return [&engine](quint64 bound) { return std::uniform_int_distribution<quint64>(0, bound - 1)(engine); };
}

TEST(RunPlanReading, GoodTextsGiveThePlan) {
    struct Case {
        PlanTexts texts;
        RunPlan plan;
    };
    // Empty texts give the default plan. Spaces around the parts and a one-digit hour are read.
    // Quiet hours may cross midnight, as 23:00-06:30 does. A variation of "0" reads as the
    // default, so it equals the default value.
    const Case cases[] = {
        {{}, {}},
        {{.signInWindow = QStringLiteral("08:00-09:00")}, {.signInWindow = DaySpan{QTime(8, 0), QTime(9, 0)}}},
        {{.signInWindow = QStringLiteral(" 8:05 - 9:30 ")}, {.signInWindow = DaySpan{QTime(8, 5), QTime(9, 30)}}},
        {{.signInWindow = QStringLiteral("07:00-08:00"), .quietHours = QStringLiteral("01:00-07:00")},
         {.signInWindow = DaySpan{QTime(7, 0), QTime(8, 0)}, .quietHours = DaySpan{QTime(1, 0), QTime(7, 0)}}},
        {{.quietHours = QStringLiteral("23:00-06:30")}, {.quietHours = DaySpan{QTime(23, 0), QTime(6, 30)}}},
        {{.refreshVariation = QStringLiteral("30"), .siteVariation = QStringLiteral("50%")},
         {.refreshVariation = 30, .siteVariation = 50}},
        {{.refreshVariation = QStringLiteral("0")}, {}},
    };
    for (const Case& c : cases) {
        RunPlan plan;
        // The preset 7 shows that a good read replaces every field: where a case gives no refresh
        // variation, the plan must come back with the default, not 7.
        plan.refreshVariation = 7;  // overwritten by a good read
        // Each case is named by its sign-in window text, so a failing row can be told apart.
        EXPECT_EQ(ReadPlan(c.texts, plan), QString()) << c.texts.signInWindow.toStdString();
        EXPECT_EQ(plan, c.plan) << c.texts.signInWindow.toStdString();
    }
    EXPECT_TRUE(RunPlan().isOff());
}

// Each refused text must name its problem, and the plan must keep its preset 7, so ReadPlan writes
// nothing when it refuses.
TEST(RunPlanReading, BadTextsAreRefusedWithAMessageAndLeaveThePlan) {
    struct Case {
        PlanTexts texts;
        const char* says;
    };
    // A sign-in window may not cross midnight, end before it starts, or touch quiet hours even
    // partly. That holds across midnight too: 05:00-09:00 meets 22:00-06:00. The percentages must
    // be whole numbers from 0 to 50.
    const Case cases[] = {
        {{.signInWindow = QStringLiteral("8-9")}, "签到时段应写成"},
        {{.signInWindow = QStringLiteral("08:00-24:00")}, "签到时段应写成"},
        {{.signInWindow = QStringLiteral("08:60-09:00")}, "签到时段应写成"},
        {{.signInWindow = QStringLiteral("08:00-09:00-10:00")}, "签到时段应写成"},
        {{.quietHours = QStringLiteral("night")}, "静默时段应写成"},
        {{.quietHours = QStringLiteral("07:00-07:00")}, "静默时段的开始与结束相同"},
        {{.signInWindow = QStringLiteral("23:30-00:30")}, "跨过了午夜"},
        {{.signInWindow = QStringLiteral("09:00-08:00")}, "跨过了午夜"},
        // Inside, partly inside, and inside quiet hours that cross midnight.
        {{.signInWindow = QStringLiteral("02:00-03:00"), .quietHours = QStringLiteral("01:00-07:00")}, "落在静默时段"},
        {{.signInWindow = QStringLiteral("06:30-07:30"), .quietHours = QStringLiteral("01:00-07:00")}, "落在静默时段"},
        {{.signInWindow = QStringLiteral("05:00-09:00"), .quietHours = QStringLiteral("22:00-06:00")}, "落在静默时段"},
        {{.refreshVariation = QStringLiteral("51")}, "刷新间隔浮动应为 0 到 50"},
        {{.refreshVariation = QStringLiteral("-5")}, "刷新间隔浮动应为 0 到 50"},
        {{.siteVariation = QStringLiteral("ten")}, "站点间隔浮动应为 0 到 50"},
        {{.siteVariation = QStringLiteral("12.5")}, "站点间隔浮动应为 0 到 50"},
    };
    for (const Case& c : cases) {
        RunPlan plan;
        plan.refreshVariation = 7;
        const QString problem = ReadPlan(c.texts, plan);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << problem.toStdString();
        EXPECT_EQ(plan.refreshVariation, 7) << "a refused plan is not put in place";
    }
}

// The plan's texts put into the section as a save puts them.
void PutPlanTexts(const PlanTexts& texts, QMap<QString, SettingText>& own) {
    // Only the plan's texts are replaced, so a key outside the plan, such as "other", survives the
    // save.
    LumtrellSettings settings = LumtrellSettings::Read(own);
    settings.plan = texts;
    settings.WriteTo(own);
}

TEST(RunPlanReading, TheSettingsHoldTheTextsAndABadPlanIsOff) {
    QMap<QString, SettingText> own;
    own.insert(QStringLiteral("other"), SettingText(QStringLiteral("kept")));
    PutPlanTexts({.signInWindow = QStringLiteral("08:00-09:00"), .refreshVariation = QStringLiteral("20")}, own);
    EXPECT_EQ(own.value(QString::fromUtf16(kSignInWindowKey)).text, QStringLiteral("08:00-09:00"));
    EXPECT_FALSE(own.contains(QString::fromUtf16(kQuietHoursKey))) << "an empty setting adds no key";
    EXPECT_EQ(own.value(QStringLiteral("other")).text, QStringLiteral("kept"));
    EXPECT_EQ(PlanOf(LumtrellSettings::Read(own).plan).refreshVariation, 20);
    EXPECT_EQ(PlanOf(LumtrellSettings::Read(own).plan).signInWindow, (DaySpan{QTime(8, 0), QTime(9, 0)}));

    // A key the file holds keeps the bytes it was read from while its text is unchanged.
    own[QString::fromUtf16(kQuietHoursKey)] =
        SettingText::Loaded({QByteArray("01:00-07:00"), QStringLiteral("01:00-07:00")});
    // Reading the key and writing the same text back leaves its loaded bytes in place.
    PutPlanTexts(LumtrellSettings::Read(own).plan, own);
    EXPECT_TRUE(own.value(QString::fromUtf16(kQuietHoursKey)).loaded.has_value());
    // Turned off: the key stays, empty.
    PutPlanTexts({}, own);
    EXPECT_EQ(own.value(QString::fromUtf16(kQuietHoursKey)).text, QString());

    // A midnight-crossing window beside a good refresh variation of 30 still makes PlanOf give an
    // off plan and fill the problem.
    own[QString::fromUtf16(kSignInWindowKey)] = SettingText(QStringLiteral("23:00-01:00"));
    own[QString::fromUtf16(kRefreshVariationKey)] = SettingText(QStringLiteral("30"));
    QString problem;
    EXPECT_TRUE(PlanOf(LumtrellSettings::Read(own).plan, &problem).isOff()) << "one bad value turns the whole plan off";
    EXPECT_TRUE(problem.contains(QStringLiteral("跨过了午夜")));
}

// 1,000 waits at 30 % stay within ±30 % of the interval, reach both sides and are not all
// equal; at 0 % every wait is the interval itself, as before.
TEST(VariedWaits, StayInsideTheirSpreadAndAreExactAtNoVariation) {
    // Fixed seeds make these draws the same on every run.
    std::mt19937_64 engine(23);
    const RandomDraw draw = SeededDraw(engine);
    std::set<qint64> seen;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = 0;
    for (int i = 0; i < 1000; ++i) {
        // At 30 %, 600 000 ms may move by 180 000 either way, giving 420 000 to 780 000.
        const qint64 wait = VariedWaitMs(600'000, 30, kMinPassWaitMs, draw);
        ASSERT_GE(wait, 420'000);
        ASSERT_LE(wait, 780'000);
        seen.insert(wait);
        low = std::min(low, wait);
        high = std::max(high, wait);
    }
    // More than 900 distinct values in 1 000 draws shows the waits spread across the range and are
    // not bunched.
    EXPECT_GT(seen.size(), 900u);
    // Coming within 20 000 ms of each bound shows both ends of the spread are used.
    EXPECT_LT(low, 440'000) << "the short side is reached";
    EXPECT_GT(high, 760'000) << "the long side is reached";

    // At 0 % the interval comes back unchanged, even 0 or 500 ms. In the next test a 0 interval at
    // 30 % is held to the floor, so at 0 % the floor is not applied.
    for (const qint64 interval : {0LL, 500LL, 5'000LL, 60'000LL, 600'000LL}) {
        EXPECT_EQ(VariedWaitMs(interval, 0, kMinSiteWaitMs, draw), interval) << interval;
    }
}

// The shortest of 200 draws must stay at or above the floor. It must also be no more than the
// larger of floor and interval, so the short side is reached. For example, 1 000 ms at 50 % could
// fall to 500 ms, and the floor lifts it.
TEST(VariedWaits, NeverGoBelowTheirFloor) {
    std::mt19937_64 engine(5);
    const RandomDraw draw = SeededDraw(engine);
    struct Case {
        qint64 interval;
        int percent;
        qint64 floor;
    };
    const Case cases[] = {
        {0, 30, kMinSiteWaitMs},          // no site interval at all
        {1'000, 50, kMinSiteWaitMs},      // one second, half of it either way
        {60'000, 50, kMinPassWaitMs},     // one minute between passes
        {120'000, 50, kMinPassWaitMs},
    };
    for (const Case& c : cases) {
        qint64 low = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 200; ++i) low = std::min(low, VariedWaitMs(c.interval, c.percent, c.floor, draw));
        EXPECT_GE(low, c.floor) << c.interval;
        EXPECT_LE(low, std::max(c.floor, c.interval)) << c.interval;
    }
}

// A window of 08:00-09:00 gives 60 whole minutes, 08:00 through 08:59. The end minute is never
// drawn, and seconds are always zero.
TEST(SignInMinute, IsDrawnFromEveryMinuteOfTheWindowAndNoOther) {
    std::mt19937_64 engine(8);
    const RandomDraw draw = SeededDraw(engine);
    const DaySpan window{QTime(8, 0), QTime(9, 0)};
    std::map<QTime, int> count;
    for (int i = 0; i < 1000; ++i) {
        const QTime minute = DrawSignInMinute(window, draw);
        ASSERT_TRUE(window.contains(minute)) << minute.toString().toStdString();
        ASSERT_EQ(minute.second(), 0);
        ++count[minute];
    }
    EXPECT_EQ(count.size(), 60u) << "08:00 to 08:59, each drawn";
    // With 1 000 draws over 60 minutes, each minute averages about 17. A cap of 40 catches draws
    // that lean heavily to some minutes.
    for (const auto& [minute, n] : count) EXPECT_LT(n, 40) << minute.toString().toStdString();
    // A one-minute window can only give its start.
    EXPECT_EQ(DrawSignInMinute({QTime(12, 30), QTime(12, 31)}, draw), QTime(12, 30));
}

// QuietEnd returns the given time when it is outside quiet hours, including the end minute itself.
// Inside, it returns the coming end. That end is on the next day only when quiet hours cross
// midnight and the time is before midnight: 22:00 gives 06:00 the next day, and 03:00 gives 06:00
// that day.
TEST(QuietHours, EndWhereTheyEnd) {
    const DaySpan night{QTime(1, 0), QTime(7, 0)};
    const DaySpan acrossMidnight{QTime(22, 0), QTime(6, 0)};
    const QDate day(2024, 3, 5);
    struct Case {
        DaySpan quiet;
        QTime at;
        QDateTime end;
    };
    const Case cases[] = {
        {night, QTime(0, 59, 59), QDateTime(day, QTime(0, 59, 59))},  // not yet quiet
        {night, QTime(1, 0), QDateTime(day, QTime(7, 0))},
        {night, QTime(6, 59, 59), QDateTime(day, QTime(7, 0))},
        {night, QTime(7, 0), QDateTime(day, QTime(7, 0))},  // over
        {acrossMidnight, QTime(21, 59), QDateTime(day, QTime(21, 59))},
        {acrossMidnight, QTime(22, 0), QDateTime(day.addDays(1), QTime(6, 0))},
        {acrossMidnight, QTime(3, 0), QDateTime(day, QTime(6, 0))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuietEnd(c.quiet, QDateTime(day, c.at)), c.end) << c.at.toString().toStdString();
    }
    // With no quiet hours, the time comes back as it was.
    EXPECT_EQ(QuietEnd(std::nullopt, QDateTime(day, QTime(3, 0))), QDateTime(day, QTime(3, 0)));
}

}  // namespace
}  // namespace lumtrell
