// The run under a plan, on the virtual clock over days and weeks: the test ticks the run
// timer when the run has armed it for, as the real timer would.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <algorithm>
#include <vector>

#include "FakeBrowserBox.h"
#include "VirtualClock.h"
#include "cycle/RunTimer.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"

namespace lumtrell {
namespace {

using test::VirtualClock;

struct TimedBox : test::FakeBrowserBox {
    std::vector<QDateTime>* loads = nullptr;
    const VirtualClock* clock = nullptr;
    void Navigate(const QString& address) override {
        loads->push_back(clock->now());
        FakeBrowserBox::Navigate(address);
    }
};

// Midnight of a Monday.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(0, 0));

class PlannedRunTest : public ::testing::Test {
protected:
    PlannedRunTest() : clock(kMonday) {}
    ~PlannedRunTest() override { ResetQuittingForTests(); }

    // A run control as a program start makes it: the day's sign-in kept in `kept`.
    void StartProgram(const RunPlan& plan, bool firstPass = true) {
        RunInputs inputs;
        inputs.address = [](int slot) { return slot == 1 ? QStringLiteral("http://one.example/") : QString(); };
        inputs.refreshMinutes = [this] { return refreshMinutes; };
        inputs.siteIntervalSeconds = [this] { return siteSeconds; };
        inputs.lockControls = [](bool) {};
        inputs.writeStatus = [this](const QString& text) { lines.push_back(text); };
        for (int i = 0; i < kSiteCount; ++i) {
            boxes[i].loads = &loads;
            boxes[i].clock = &clock;
            inputs.boxes[i] = &boxes[i];
        }
        run.reset();
        timer = std::make_unique<RunTimer>();
        run = std::make_unique<RunControl>(inputs, *timer, clock);
        run->setPlan(plan, [this](quint64 bound) {
            return std::uniform_int_distribution<quint64>(0, bound - 1)(engine);
        });
        run->setDayKeeper([this] { return kept; }, [this](const DaySignIn& day) { kept = day; });
        run->setSignInPass([this] {
            signIns.push_back(clock.now());
            if (const std::optional<DaySignIn> today = run->today()) drawn.push_back(today->minute);
            return WaitResult::Elapsed;
        });
        startedMs = clock.elapsedMs();
        run->StartRun(RunMode::Tray);
        if (firstPass) run->RefreshPass();
    }

    // When the timer ticks next: as armed under a plan, else one period after the last tick.
    qint64 TimerDueMs() const {
        return run->plan().isOff() ? std::max(startedMs, lastTickMs) + timer->period() : run->timerDueMs();
    }

    // Ticks the timer whenever it is due, until the virtual time reaches `until`.
    void RunUntil(const QDateTime& until) {
        const qint64 end = clock.elapsedMs() + clock.now().msecsTo(until);
        while (TimerDueMs() <= end) {
            ASSERT_GE(TimerDueMs(), clock.elapsedMs()) << "the timer is armed for a time to come";
            (void)clock.Wait(TimerDueMs() - clock.elapsedMs());
            lastTickMs = clock.elapsedMs();
            emit timer->tick();
        }
        (void)clock.Wait(end - clock.elapsedMs());
    }

    int refreshMinutes = 10;
    int siteSeconds = 5;
    qint64 startedMs = 0;
    qint64 lastTickMs = 0;
    std::mt19937_64 engine{2026};
    VirtualClock clock;
    std::array<TimedBox, kSiteCount> boxes;
    std::vector<QDateTime> loads;
    std::vector<QDateTime> signIns;
    std::vector<QTime> drawn;
    std::vector<QString> lines;
    DaySignIn kept;
    std::unique_ptr<RunTimer> timer;
    std::unique_ptr<RunControl> run;
};

const DaySpan kWindow{QTime(8, 0), QTime(9, 0)};
const DaySpan kNight{QTime(1, 0), QTime(7, 0)};

// Thirty days with a window of 08:00 to 09:00 and varied waits: one sign-in a day, at the
// day's drawn minute, the minutes spread over the window.
TEST_F(PlannedRunTest, ThirtyDaysSignInOnceADayInsideTheWindow) {
    StartProgram({.signInWindow = kWindow, .refreshVariation = 30, .siteVariation = 30});
    RunUntil(kMonday.addDays(30));

    ASSERT_EQ(signIns.size(), 30u);
    std::map<QTime, int> perMinute;
    for (size_t i = 0; i < signIns.size(); ++i) {
        const QDateTime& at = signIns[i];
        EXPECT_EQ(at.date(), kMonday.date().addDays(qint64(i))) << "one each day";
        EXPECT_TRUE(kWindow.contains(at.time())) << at.toString().toStdString();
        // At the drawn minute: its pass began then, and the sign-in follows the site's wait.
        EXPECT_GE(at.time(), drawn[i]);
        EXPECT_LT(drawn[i].secsTo(at.time()), 20) << at.toString().toStdString();
        ++perMinute[drawn[i]];
    }
    EXPECT_GT(perMinute.size(), 15u);
    for (const auto& [minute, n] : perMinute) EXPECT_LE(n, 3) << minute.toString().toStdString();

    // The waits between passes were drawn anew: the pass starts are not evenly spaced.
    std::set<qint64> gaps;
    for (size_t i = 1; i < loads.size(); ++i) gaps.insert(loads[i - 1].secsTo(loads[i]));
    EXPECT_GT(gaps.size(), 100u);
    EXPECT_GE(*gaps.begin(), 60) << "never below a minute between passes";
}

// A week with quiet hours from 01:00 to 07:00: nothing is loaded inside them, and the first
// pass after them comes within a minute of 07:00; the status line says when the run goes on.
TEST_F(PlannedRunTest, AQuietWeekLoadsNothingAtNightAndGoesOnAtTheEnd) {
    StartProgram({.quietHours = kNight, .refreshVariation = 30});
    RunUntil(kMonday.addDays(7));

    ASSERT_FALSE(loads.empty());
    std::map<QDate, QDateTime> firstAfterSeven;
    for (const QDateTime& at : loads) {
        EXPECT_FALSE(kNight.contains(at.time())) << at.toString().toStdString();
        if (at.time() >= QTime(7, 0) && !firstAfterSeven.count(at.date())) firstAfterSeven[at.date()] = at;
    }
    ASSERT_EQ(firstAfterSeven.size(), 7u);
    for (const auto& [day, at] : firstAfterSeven) EXPECT_LT(at.time(), QTime(7, 1)) << at.toString().toStdString();
    for (const QDateTime& at : signIns) EXPECT_FALSE(kNight.contains(at.time()));
    EXPECT_EQ(signIns.size(), 7u) << "the first pass of each day signs in";
    EXPECT_NE(std::count_if(lines.begin(), lines.end(),
                            [](const QString& line) { return line.startsWith(QStringLiteral("静默时段，07:00 继续；正在执行")); }),
              0);
}

// A run started, or a computer woken, after the day's window signs in at its first pass;
// before the window the first pass does not sign in.
TEST_F(PlannedRunTest, AStartOrWakeAfterTheWindowSignsInAtTheFirstPass) {
    // Started at 10:30.
    clock.setNow(kMonday.addSecs(10 * 3600 + 1800));
    StartProgram({.signInWindow = kWindow});
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_LT(signIns[0], kMonday.addSecs(10 * 3600 + 1860));

    // Started at 07:00 on the next day, asleep from 07:30 to 10:30 (the steady clock
    // stands still), woken: the window passed asleep.
    signIns.clear();
    const QDateTime tuesday = kMonday.addDays(1);
    clock.setNow(tuesday.addSecs(7 * 3600));
    StartProgram({.signInWindow = kWindow});
    EXPECT_TRUE(signIns.empty()) << "before the window";
    clock.after(30 * 60'000, [&] {
        clock.setNow(clock.now().addSecs(3 * 3600));
        run->RefreshPass();  // what the wake watch asks for
    });
    RunUntil(tuesday.addSecs(12 * 3600));
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_GE(signIns[0], tuesday.addSecs(10 * 3600 + 1800));
    EXPECT_LT(signIns[0], tuesday.addSecs(10 * 3600 + 1860));
}

// Two program starts on one day: with a window the day's sign-in is kept and made once;
// without one each program run signs in at its first pass, as before.
TEST_F(PlannedRunTest, TwoStartsOnOneDaySignInOnceOnlyWithAWindow) {
    struct Case {
        RunPlan plan;
        size_t signIns;
    };
    const Case cases[] = {
        {{.signInWindow = kWindow}, 1},
        {{.quietHours = kNight}, 2},
        {{}, 2},
    };
    for (const Case& c : cases) {
        signIns.clear();
        kept = {};
        clock.setNow(kMonday.addSecs(7 * 3600));
        StartProgram(c.plan);
        RunUntil(kMonday.addSecs(12 * 3600));
        StartProgram(c.plan);  // the program started again
        RunUntil(kMonday.addSecs(18 * 3600));
        EXPECT_EQ(signIns.size(), c.signIns) << c.plan.isOff();
    }
    EXPECT_FALSE(kept.day.isValid()) << "without a window nothing is kept";
}

// The drawn minute comes during a pass: that pass finishes first, and the next one, brought
// by the timer right after it, signs in.
TEST_F(PlannedRunTest, APassUnderWayAtTheDrawnMinuteFinishesBeforeTheSignIn) {
    siteSeconds = 120;
    clock.setNow(kMonday.addSecs(8 * 3600 + 29 * 60));
    StartProgram({.signInWindow = DaySpan{QTime(8, 30), QTime(8, 31)}}, false);  // the minute is 08:30
    EXPECT_EQ(run->planTimes().nextPass.time(), QTime(8, 30));
    clock.at(run->timerDueMs(), [this] { emit timer->tick(); });
    run->RefreshPass();  // 08:29 to 08:31: began before the minute, ended after it

    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].time(), QTime(8, 29));
    EXPECT_EQ(loads[1].time(), QTime(8, 31)) << "the tick's pass runs right after";
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_GT(signIns[0], loads[1]) << "at the end of the tick's pass";
    RunUntil(kMonday.addSecs(12 * 3600));
    EXPECT_EQ(signIns.size(), 1u);
}

// The times on the status line are the ones the run works to: the next pass begins when the
// line says, and the sign-in at the minute it names.
TEST_F(PlannedRunTest, TheStatusLineNamesTheTimesThePassesKeep) {
    clock.setNow(kMonday.addSecs(8 * 3600));
    StartProgram({.signInWindow = DaySpan{QTime(8, 0), QTime(8, 30)}, .refreshVariation = 20});
    ASSERT_FALSE(lines.empty());
    const QString line = lines.back();
    const QTime minute = run->today()->minute;
    const QDateTime nextPass = run->planTimes().nextPass;
    EXPECT_TRUE(line.contains(QStringLiteral("下次刷新 ") + nextPass.toString(QStringLiteral("HH:mm"))))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("下次签到 ") + minute.toString(QStringLiteral("HH:mm"))))
        << line.toStdString();
    RunUntil(kMonday.addSecs(9 * 3600));
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].time().hour(), minute.hour());
    EXPECT_EQ(signIns[0].time().minute(), minute.minute());
    // The second load is the next pass the first line named.
    ASSERT_GE(loads.size(), 2u);
    EXPECT_LE(std::abs(loads[1].msecsTo(nextPass)), 1000);
    EXPECT_FALSE(lines.back().contains(QStringLiteral("下次签到"))) << "the day's sign-in is made";
}

TEST(PlanStatusText, ReadsAsTheUserSeesIt) {
    const QDateTime pass(QDate(2024, 3, 4), QTime(10, 20, 30));
    EXPECT_EQ(PlanStatusText({}), QString());
    EXPECT_EQ(PlanStatusText({.nextPass = pass}), QStringLiteral("下次刷新 10:20"));
    EXPECT_EQ(PlanStatusText({.nextPass = pass, .nextSignIn = QTime(8, 47)}),
              QStringLiteral("下次刷新 10:20，下次签到 08:47"));
    EXPECT_EQ(PlanStatusText({.nextPass = pass, .quietUntil = QTime(7, 0)}), QStringLiteral("静默时段，07:00 继续"));
    EXPECT_EQ(JoinStatus(QStringLiteral("正在执行"), QString()), QStringLiteral("正在执行"));
    EXPECT_EQ(JoinStatus(QStringLiteral("正在执行"), QStringLiteral("下次刷新 10:20")),
              QStringLiteral("下次刷新 10:20；正在执行"));
}

// A back-off's sign-in waits out quiet hours; the user's own goes at once.
TEST_F(PlannedRunTest, OnlyTheUsersSignInGoesInQuietHours) {
    clock.setNow(kMonday.addSecs(2 * 3600));
    StartProgram({.quietHours = kNight});
    EXPECT_TRUE(loads.empty());
    run->ScheduledSignIn();
    EXPECT_TRUE(signIns.empty());
    run->SignInNow();
    EXPECT_EQ(signIns.size(), 1u);
    EXPECT_TRUE(loads.empty()) << "no pass";
}

}  // namespace
}  // namespace lumtrell
