// The run control with recording browser boxes and a virtual clock: every pause of a pass
// is exact, and a pass of many seconds takes no real time.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "FakeBrowserBox.h"
#include "VirtualClock.h"
#include "cycle/RunTimer.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"

namespace lumtrell {
namespace {

using test::VirtualClock;

// A recording box that also logs every address written to it, blanks included, with the
// slot and the virtual time of the write.
struct LoggingBox : test::FakeBrowserBox {
    struct Entry {
        int slot;
        QString address;
        qint64 atMs;
    };
    std::vector<Entry>* log = nullptr;
    const VirtualClock* clock = nullptr;
    int slot = 0;
    void Navigate(const QString& address) override {
        log->push_back({slot, address, clock->elapsedMs()});
        FakeBrowserBox::Navigate(address);
    }
};

// What the window would give the run: addresses, slider values, a lock and a status line.
class RunControlTest : public ::testing::Test {
protected:
    RunControlTest() {
        RunInputs inputs;
        inputs.address = [this](int slot) { return addresses.at(slot - 1); };
        inputs.refreshMinutes = [this] { return refreshMinutes; };
        inputs.siteIntervalSeconds = [this] { return siteSeconds; };
        inputs.lockControls = [this](bool on) { locked = on; };
        inputs.writeStatus = [this](const QString& text) { lines.push_back(text); };
        for (int i = 0; i < kSiteCount; ++i) {
            boxes[i].log = &log;
            boxes[i].clock = &clock;
            boxes[i].slot = i + 1;
            inputs.boxes[i] = &boxes[i];
        }
        run = std::make_unique<RunControl>(inputs, timer, clock);
        QObject::connect(run.get(), &RunControl::passStarted, [this] { ++passesStarted; });
        QObject::connect(run.get(), &RunControl::passFinished, [this] { ++passesFinished; });
        QObject::connect(run.get(), &RunControl::modeChanged,
                         [this](RunMode mode) { modes.push_back(mode); });
    }
    ~RunControlTest() override { ResetQuittingForTests(); }

    size_t totalNavigations() const {
        size_t n = 0;
        for (const auto& box : boxes) n += box.navigations.size();
        return n;
    }

    std::array<QString, kSiteCount> addresses;
    int refreshMinutes = 10;
    int siteSeconds = 0;  // no pause unless a test asks for one
    std::optional<bool> locked;
    std::vector<QString> lines;
    std::array<LoggingBox, kSiteCount> boxes;
    std::vector<LoggingBox::Entry> log;
    VirtualClock clock;
    RunTimer timer;
    std::unique_ptr<RunControl> run;
    std::vector<RunMode> modes;
    int passesStarted = 0;
    int passesFinished = 0;
};

TEST_F(RunControlTest, APassLoadsFilledSlotsInOrderAndWaitsAfterEachOne) {
    addresses[1] = QStringLiteral("http://two.example/");
    addresses[4] = QStringLiteral(" ");  // a blank is an address too
    addresses[6] = QStringLiteral("http://seven.example/");
    siteSeconds = 2;

    run->RefreshPass();

    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].slot, 2);
    EXPECT_EQ(log[1].slot, 5);
    EXPECT_EQ(log[1].address, QStringLiteral(" ")) << "a blank is written unchanged";
    EXPECT_EQ(log[2].slot, 7);
    // The site interval after each filled slot, the last one included; the empty slots
    // between and after them add no wait.
    EXPECT_EQ(log[0].atMs, 0);
    EXPECT_EQ(log[1].atMs, 2000);
    EXPECT_EQ(log[2].atMs, 4000);
    EXPECT_EQ(clock.elapsedMs(), 6000);
    for (int empty : {0, 2, 3, 5, 7}) EXPECT_TRUE(boxes[empty].navigations.empty()) << empty + 1;
    EXPECT_EQ(locked, true) << "the pass locks the editing controls";
}

// The run record hears of each site load of a pass just before the box is asked for it, with
// the address as written to the box; the sign-in rules announce their own requests.
TEST_F(RunControlTest, EachSiteLoadOfAPassIsAnnouncedRightBeforeItIsMade) {
    addresses[2] = QStringLiteral("http://three.example/?sid=1");
    addresses[5] = QStringLiteral(" ");
    struct Heard {
        int slot;
        QString address;
        size_t writesBefore;
    };
    std::vector<Heard> heard;
    QObject::connect(run.get(), &RunControl::requested, [&](int slot, const QString& address) {
        heard.push_back({slot, address, log.size()});
    });
    int signInRequestsHeard = -1;
    run->setSignInPass([&] {
        const size_t before = heard.size();
        boxes[0].Navigate(QStringLiteral("http://sign.example/"));
        signInRequestsHeard = int(heard.size() - before);
        return WaitResult::Elapsed;
    });

    run->RefreshPass();

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].slot, 3);
    EXPECT_EQ(heard[0].address, QStringLiteral("http://three.example/?sid=1"));
    EXPECT_EQ(heard[0].writesBefore, 0u) << "told before the box is asked";
    EXPECT_EQ(heard[1].slot, 6);
    EXPECT_EQ(heard[1].address, QStringLiteral(" "));
    EXPECT_EQ(heard[1].writesBefore, 1u);
    EXPECT_EQ(signInRequestsHeard, 0) << "a rule's request is told by the sign-in pass's report";
}

TEST_F(RunControlTest, AnAddressEqualToTheShownOneIsLoadedAgain) {
    addresses[0] = QStringLiteral("http://one.example/");
    run->RefreshPass();
    run->RefreshPass();
    EXPECT_EQ(boxes[0].navigations.size(), 2u);
}

TEST_F(RunControlTest, TheSiteIntervalIsReadAfreshBeforeEveryWait) {
    addresses[0] = QStringLiteral("a.example");
    addresses[1] = QStringLiteral("b.example");
    siteSeconds = 2;
    // During the first wait, the interval changes to 0: the second wait takes no time.
    clock.at(100, [this] { siteSeconds = 0; });
    run->RefreshPass();
    ASSERT_EQ(clock.waits().size(), 2u);
    EXPECT_EQ(clock.waits()[0].lengthMs, 2000);
    EXPECT_EQ(clock.waits()[1].lengthMs, 0);
}

TEST_F(RunControlTest, TheSignInPassIsTheLastStepOfTheFirstPassOfTheProgramRun) {
    addresses[2] = QStringLiteral("c.example");
    std::vector<size_t> navigationsAtSignIn;
    run->setSignInPass([&] {
        navigationsAtSignIn.push_back(totalNavigations());
        return WaitResult::Elapsed;
    });
    run->RefreshPass();
    run->RefreshPass();
    run->TestButtonClicked();  // a new run in the same program run signs in no more
    run->TestButtonClicked();
    EXPECT_EQ(navigationsAtSignIn, (std::vector<size_t>{1}));
    EXPECT_EQ(run->counters().signInDay, QDate(2024, 3, 5));
}

TEST_F(RunControlTest, TheRulesRunAgainOnTheFirstPassThatBeginsOnANewDay) {
    int signIns = 0;
    run->setSignInPass([&] {
        ++signIns;
        return WaitResult::Elapsed;
    });
    struct Step {
        QDateTime at;
        int signInsAfter;
    };
    const Step steps[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(23, 50)), 1},  // the first pass of the run
        {QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)), 1},
        {QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)), 2},  // the run spans midnight
        {QDateTime(QDate(2024, 3, 6), QTime(12, 0)), 2},
        {QDateTime(QDate(2024, 3, 9), QTime(8, 0)), 3},  // slept through three midnights
        {QDateTime(QDate(2024, 3, 9), QTime(8, 1)), 3},
    };
    run->StartRun(RunMode::Tray);
    for (const Step& step : steps) {
        clock.setNow(step.at);
        emit timer.tick();
        EXPECT_EQ(signIns, step.signInsAfter) << step.at.toString().toStdString();
    }
    EXPECT_EQ(run->counters().signInDay, QDate(2024, 3, 9));
}

TEST_F(RunControlTest, ALaterPassOfTheDayEndsWithTheSignInPassWhileARuleIsDueAgain) {
    int signIns = 0;
    run->setSignInPass([&] {
        ++signIns;
        return WaitResult::Elapsed;
    });
    bool due = false;
    run->setSignInDue([&] { return due; });
    run->RefreshPass();  // the first pass of the program run
    run->RefreshPass();
    EXPECT_EQ(signIns, 1);
    due = true;  // a rule the network failed comes back
    run->RefreshPass();
    run->RefreshPass();
    EXPECT_EQ(signIns, 3);
    due = false;
    run->RefreshPass();
    EXPECT_EQ(signIns, 3);
}

TEST_F(RunControlTest, APassThatBeginsBeforeMidnightSignsInForItsOwnDay) {
    addresses[0] = QStringLiteral("a.example");
    siteSeconds = 30;
    std::vector<QDate> signedInOn;
    run->setSignInPass([&] {
        signedInOn.push_back(clock.now().date());
        return WaitResult::Elapsed;
    });
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 50)));
    run->TestButtonClicked();  // its sign-in comes after midnight, for the 5th
    emit timer.tick();         // the 6th has had no sign-in yet
    EXPECT_EQ(signedInOn, (std::vector<QDate>{QDate(2024, 3, 6), QDate(2024, 3, 6)}));
    EXPECT_EQ(run->counters().signInDay, QDate(2024, 3, 6));
}

TEST_F(RunControlTest, ASignInPassEndedByQuittingIsNotCountedAsDone) {
    run->setSignInPass([] {
        BeginQuitting();
        return WaitResult::Quitting;
    });
    run->RefreshPass();
    EXPECT_FALSE(run->counters().signInDay.isValid());
    EXPECT_EQ(passesFinished, 0);
}

// Only the box a pass is loading takes no input, from its load to the end of the site
// interval after it; the others, and every box between passes and after a stop, take the
// mouse and keyboard during the run.
TEST_F(RunControlTest, OnlyTheBoxBeingLoadedIsDisabledAndOnlyUntilItsSiteIntervalEnds) {
    addresses[1] = QStringLiteral("http://two.example/");
    addresses[6] = QStringLiteral("http://seven.example/");
    siteSeconds = 2;
    // The disabled boxes (1-based slots) at some moments of the pass.
    const auto disabled = [this] {
        std::vector<int> which;
        for (int i = 0; i < kSiteCount; ++i) {
            if (boxes[size_t(i)].isBoxDisabled()) which.push_back(i + 1);
        }
        return which;
    };
    std::vector<std::pair<qint64, std::vector<int>>> seen;
    for (qint64 atMs : {1000, 1999, 2001, 3000, 3999}) {
        clock.at(atMs, [&, atMs] { seen.push_back({atMs, disabled()}); });
    }
    run->TestButtonClicked();  // the start, and its pass
    const std::vector<std::pair<qint64, std::vector<int>>> expected = {
        {1000, {2}}, {1999, {2}}, {2001, {7}}, {3000, {7}}, {3999, {7}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(run->isRunActive());
    EXPECT_EQ(locked, true) << "the editing controls stay locked for the run";
    EXPECT_TRUE(disabled().empty()) << "between passes every box takes input";

    // A stop in the middle of a load gives the box back too.
    clock.after(500, [this] { run->TestButtonClicked(); });
    emit timer.tick();
    EXPECT_FALSE(run->isRunActive());
    EXPECT_TRUE(disabled().empty());
}

TEST_F(RunControlTest, TheStatusTextsReadAsTheUserSeesThem) {
    const QString stamp = QStringLiteral("2024-03-05 07:08:09");
    EXPECT_EQ(RunControl::StartText(1, stamp),
              QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2024-03-05 07:08:09"));
    EXPECT_EQ(RunControl::TickText(2, stamp),
              QStringLiteral("正在执行，已累计执行2次，上次执行时间：2024-03-05 07:08:09"));
    EXPECT_EQ(RunControl::StopText(3, stamp),
              QStringLiteral("已停止刷新，上次刷新3次，最近执行时间：2024-03-05 07:08:09"));
}

TEST_F(RunControlTest, StartTickAndStopWriteTheirStatusTextsAndCount) {
    int sweeps = 0;
    run->setSweep([&] { ++sweeps; });

    run->TestButtonClicked();
    EXPECT_EQ(timer.period(), 600000) << "refresh slider at 10 minutes";
    EXPECT_FALSE(timer.isDisabled());
    EXPECT_EQ(run->mode(), RunMode::Test);
    EXPECT_EQ(locked, true);

    clock.setNow(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    emit timer.tick();
    clock.setNow(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
    emit timer.tick();
    clock.setNow(QDateTime(QDate(2025, 1, 1), QTime(0, 5, 0)));  // a stop keeps the last time
    run->TestButtonClicked();

    EXPECT_EQ(lines, (std::vector<QString>{
                         RunControl::StartText(1, QStringLiteral("2024-03-05 07:08:09")),
                         RunControl::TickText(2, QStringLiteral("2024-12-31 23:59:59")),
                         RunControl::TickText(3, QStringLiteral("2025-01-01 00:00:00")),
                         RunControl::StopText(3, QStringLiteral("2025-01-01 00:00:00")),
                     }));
    EXPECT_EQ(sweeps, 3) << "the start and each tick sweep the notification area";
    EXPECT_EQ(run->counters().passCount, 0);
    EXPECT_EQ(run->counters().lastPassText, QStringLiteral("2025-01-01 00:00:00"));
    EXPECT_EQ(timer.period(), 0);
    EXPECT_TRUE(timer.isDisabled());
    EXPECT_EQ(run->mode(), RunMode::Idle);
    EXPECT_EQ(locked, false);
    EXPECT_EQ(modes, (std::vector<RunMode>{RunMode::Test, RunMode::Idle}));

    run->TestButtonClicked();  // a second start counts from 1 again
    EXPECT_EQ(lines.back(), RunControl::StartText(1, QStringLiteral("2025-01-01 00:05:00")));
}

TEST_F(RunControlTest, ATrayRunSaysSoAndStopsAsATestRunDoes) {
    run->StartRun(RunMode::Tray);
    EXPECT_TRUE(run->isRunActive());
    EXPECT_FALSE(timer.isDisabled());
    run->StopRun();
    EXPECT_FALSE(run->isRunActive());
    EXPECT_EQ(modes, (std::vector<RunMode>{RunMode::Tray, RunMode::Idle}));
}

TEST_F(RunControlTest, TheTimerPeriodComesFromTheKeptRefreshValue) {
    struct Case {
        int kept;
        int period;
    };
    // A value below 1 runs at one minute, what the thumb shows, so the run always ticks.
    for (const Case& c : {Case{1, 60000}, Case{10, 600000}, Case{15, 900000}, Case{0, 60000},
                          Case{-5, 60000}, Case{32767, 1966020000}}) {
        refreshMinutes = c.kept;
        run->StartRun(RunMode::Test);
        EXPECT_EQ(timer.period(), c.period) << c.kept;
        run->StopRun();
    }
}

TEST_F(RunControlTest, AStopEndsThePassAtItsNextWaitWithNoRequestAfterIt) {
    for (QString& address : addresses) address = QStringLiteral("x.example");
    siteSeconds = 1;
    bool signInAsked = false;
    run->setSignInPass([&] {
        signInAsked = true;
        return WaitResult::Elapsed;
    });
    clock.at(1300, [this] { run->TestButtonClicked(); });  // stop, during the second wait
    run->TestButtonClicked();                              // start and pass
    EXPECT_EQ(totalNavigations(), 2u) << "no site after the stop";
    EXPECT_FALSE(signInAsked) << "no sign-in rule after the stop";
    EXPECT_FALSE(run->counters().signInDay.isValid()) << "the rules are still due";
    EXPECT_EQ(clock.elapsedMs(), 2000) << "the pass ended at the end of the wait under way";
    EXPECT_EQ(locked, false) << "the pass does not lock again after the stop";
    EXPECT_EQ(passesFinished, 1) << "a stopped pass has ended";
    EXPECT_FALSE(run->isRunActive());
}

TEST_F(RunControlTest, AStopDuringTheSignInRulesLeavesThemDue) {
    addresses[0] = QStringLiteral("a.example");
    run->setSignInPass([&] {
        run->StopRun();  // the user stops while the rules run
        EXPECT_TRUE(run->isPassStopped());
        return WaitResult::Elapsed;
    });
    run->TestButtonClicked();
    EXPECT_FALSE(run->counters().signInDay.isValid());
    EXPECT_FALSE(run->isPassStopped()) << "the next pass starts afresh";
}

TEST_F(RunControlTest, SignInNowRunsTheRulesLockedAndCountsAsTheDaysSignIn) {
    std::vector<std::optional<bool>> lockAtSignIn;
    run->setSignInPass([&] {
        lockAtSignIn.push_back(locked);
        return WaitResult::Elapsed;
    });
    run->SignInNow();
    EXPECT_EQ(lockAtSignIn, (std::vector<std::optional<bool>>{true}));
    EXPECT_EQ(locked, false) << "no run: the controls are given back";
    EXPECT_EQ(run->counters().signInDay, QDate(2024, 3, 5));
    EXPECT_EQ(passesStarted, 0) << "no site is loaded";

    run->TestButtonClicked();  // the same day: the run's first pass does not sign in again
    EXPECT_EQ(lockAtSignIn.size(), 1u);
    run->SignInNow();  // on demand, it signs in again, and the run keeps its lock
    EXPECT_EQ(lockAtSignIn.size(), 2u);
    EXPECT_EQ(locked, true);
}

TEST_F(RunControlTest, SignInNowDuringAPassWaitsForItsEnd) {
    addresses[0] = QStringLiteral("a.example");
    siteSeconds = 1;
    run->setSignInPass([&] {
        log.push_back({0, QStringLiteral("sign-in"), clock.elapsedMs()});
        return WaitResult::Elapsed;
    });
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    clock.at(200, [this] { run->SignInNow(); });
    run->TestButtonClicked();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].address, QStringLiteral("a.example"));
    EXPECT_EQ(log[1].address, QStringLiteral("sign-in")) << "the pass's own sign-in";
    EXPECT_EQ(log[2].address, QStringLiteral("sign-in")) << "the one asked for, after the pass";
    EXPECT_EQ(log[2].atMs, 1000);
}

TEST_F(RunControlTest, TicksDuringAPassAreHeldAsOnePassThatRunsAfterIt) {
    addresses[0] = QStringLiteral("a.example");
    siteSeconds = 1;
    int depth = 0, deepest = 0;
    QObject::connect(run.get(), &RunControl::passStarted,
                     [&] { deepest = std::max(deepest, ++depth); });
    QObject::connect(run.get(), &RunControl::passFinished, [&] { --depth; });

    clock.at(200, [this] {
        emit timer.tick();  // held
        emit timer.tick();  // adds nothing
    });
    run->TestButtonClicked();

    EXPECT_EQ(deepest, 1) << "passes never nest";
    EXPECT_EQ(passesStarted, 2);
    EXPECT_EQ(passesFinished, 2);
    EXPECT_EQ(boxes[0].navigations.size(), 2u);
    ASSERT_EQ(lines.size(), 2u) << "the held tick is counted when its pass begins";
    EXPECT_EQ(lines[1], RunControl::TickText(2, QStringLiteral("2024-03-05 07:08:10")))
        << "stamped when its pass began, after the first pass's one second";
}

TEST_F(RunControlTest, AStopDropsAHeldTick) {
    addresses[0] = QStringLiteral("a.example");
    siteSeconds = 1;
    clock.at(200, [this] { emit timer.tick(); });
    clock.at(400, [this] { run->TestButtonClicked(); });  // stop
    run->TestButtonClicked();
    EXPECT_EQ(passesStarted, 1);
    EXPECT_EQ(boxes[0].navigations.size(), 1u);
}

TEST_F(RunControlTest, AStartWhileAStoppedPassFinishesRunsItsPassRightAfter) {
    addresses[0] = QStringLiteral("a.example");
    siteSeconds = 1;
    clock.at(200, [this] { run->TestButtonClicked(); });  // stop
    clock.at(400, [this] { run->TestButtonClicked(); });  // start again
    run->TestButtonClicked();
    EXPECT_EQ(passesStarted, 2);
    EXPECT_EQ(boxes[0].navigations.size(), 2u);
    EXPECT_EQ(lines.back(), RunControl::StartText(1, QStringLiteral("2024-03-05 07:08:09")));
    EXPECT_TRUE(run->isRunActive());
    EXPECT_EQ(locked, true);
}

TEST_F(RunControlTest, NoNavigationAfterQuittingBegins) {
    for (QString& address : addresses) address = QStringLiteral("x.example");
    siteSeconds = 1;
    bool signedIn = false;
    run->setSignInPass([&] {
        signedIn = true;
        return WaitResult::Elapsed;
    });
    clock.at(1500, [] { BeginQuitting(); });
    run->TestButtonClicked();
    EXPECT_EQ(totalNavigations(), 2u);
    EXPECT_FALSE(signedIn);
    EXPECT_EQ(clock.elapsedMs(), 1500) << "the wait under way ends at once";
    emit timer.tick();
    EXPECT_EQ(totalNavigations(), 2u) << "a tick after quitting makes no request";
}

}  // namespace
}  // namespace lumtrell
