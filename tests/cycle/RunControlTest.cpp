#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "FakeBrowserBox.h"
#include "controls/KeptSlider.h"
#include "controls/RunTimer.h"
#include "controls/StatusLine.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"

namespace lumtrell {
namespace {

// A recording box that also logs every address written to it, blanks included, with the
// slot and the time of the write.
struct LoggingBox : test::FakeBrowserBox {
    struct Entry {
        int slot;
        QString address;
        qint64 atMs;
    };
    std::vector<Entry>* log = nullptr;
    const QElapsedTimer* clock = nullptr;
    int slot = 0;
    void navigate(const QString& address) override {
        log->push_back({slot, address, clock->elapsed()});
        FakeBrowserBox::navigate(address);
    }
};

// Real widgets standing in for the main window's controls, and recording browser boxes.
class RunFixture {
public:
    RunFixture()
        : refreshSlider(Qt::Horizontal),
          siteSlider(Qt::Horizontal),
          refresh(&refreshSlider),
          site(&siteSlider),
          status(&bar, QStringLiteral("运行状态："), QString()) {
        for (QSlider* s : {&refreshSlider, &siteSlider}) s->setRange(1, 10);
        refresh.setPosition(10);
        site.setPosition(0);  // no pause unless a test asks for one
        clock.start();
        for (int i = 0; i < 8; ++i) {
            boxes[i].log = &log;
            boxes[i].clock = &clock;
            boxes[i].slot = i + 1;
            controls.addresses[i] = &addresses[i];
            controls.jumps[i] = &jumps[i];
            controls.boxes[i] = &boxes[i];
        }
        controls.refreshInterval = &refresh;
        controls.siteInterval = &site;
        controls.saveButton = &save;
        controls.addRuleButton = &addRule;
        controls.deleteRuleButton = &deleteRule;
        controls.testButton = &testButton;
        controls.trayButton = &trayButton;
        controls.timer = &timer;
        controls.status = &status;
        timer.setDisabled(true);
        run = std::make_unique<RunControl>(controls, counters);
        run->setClock([this] { return now; });
    }

    QSlider refreshSlider, siteSlider;
    KeptSlider refresh, site;
    QStatusBar bar;
    StatusLine status;
    RunTimer timer;
    std::array<QLineEdit, 8> addresses;
    std::array<QPushButton, 8> jumps;
    std::array<LoggingBox, 8> boxes;
    std::vector<LoggingBox::Entry> log;
    QElapsedTimer clock;
    QPushButton save, addRule, deleteRule, testButton{QStringLiteral("挂机测试")},
        trayButton{QStringLiteral("一键托盘挂机")};
    QListWidget signInList;
    QTabWidget tabs;
    RunControls controls;
    RunCounters counters;
    std::unique_ptr<RunControl> run;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
};

class RunControlTest : public ::testing::Test {
protected:
    RunControlTest() {
        QObject::connect(f.run.get(), &RunControl::passStarted, [this] { ++passesStarted; });
        QObject::connect(f.run.get(), &RunControl::passFinished, [this] { ++passesFinished; });
    }

    bool locked() const {
        for (int i = 0; i < 8; ++i) {
            if (f.addresses[i].isEnabled() || f.jumps[i].isEnabled() ||
                !f.boxes[i].isBoxDisabled() || !f.boxes[i].isSilent())
                return false;
        }
        return !f.refreshSlider.isEnabled() && !f.siteSlider.isEnabled() && !f.save.isEnabled() &&
               !f.addRule.isEnabled() && !f.deleteRule.isEnabled();
    }
    bool unlocked() const {
        for (int i = 0; i < 8; ++i) {
            if (!f.addresses[i].isEnabled() || !f.jumps[i].isEnabled() ||
                f.boxes[i].isBoxDisabled() || f.boxes[i].isSilent())
                return false;
        }
        return f.refreshSlider.isEnabled() && f.siteSlider.isEnabled() && f.save.isEnabled() &&
               f.addRule.isEnabled() && f.deleteRule.isEnabled();
    }

    size_t totalNavigations() const {
        size_t n = 0;
        for (const auto& box : f.boxes) n += box.navigations.size();
        return n;
    }

    RunFixture f;
    int passesStarted = 0;
    int passesFinished = 0;
};

TEST_F(RunControlTest, APassLoadsFilledSlotsInOrderAndWaitsAfterEachOne) {
    f.addresses[1].setText(QStringLiteral("http://two.example/"));
    f.addresses[4].setText(QStringLiteral(" "));  // a blank is an address too
    f.addresses[6].setText(QStringLiteral("http://seven.example/"));
    f.site.setPosition(2);

    const qint64 started = f.clock.elapsed();
    f.run->RefreshPass();
    const qint64 passEnded = f.clock.elapsed();

    ASSERT_EQ(f.log.size(), 3u);
    EXPECT_EQ(f.log[0].slot, 2);
    EXPECT_EQ(f.log[1].slot, 5);
    EXPECT_EQ(f.log[1].address, QStringLiteral(" ")) << "a blank is written unchanged";
    EXPECT_EQ(f.log[2].slot, 7);
    EXPECT_LT(f.log[0].atMs - started, 500) << "the first navigation comes at once";
    EXPECT_GE(f.log[1].atMs - f.log[0].atMs, 2000) << "the site interval after slot 2";
    EXPECT_GE(f.log[2].atMs - f.log[1].atMs, 2000) << "the site interval after the blank slot";
    EXPECT_GE(passEnded - f.log[2].atMs, 2000) << "a wait follows the last navigation too";
    // The empty slots between and after them add no wait: one would add two seconds more.
    EXPECT_LT(f.log[1].atMs - f.log[0].atMs, 3500) << "no wait for the empty slots 3 and 4";
    EXPECT_LT(f.log[2].atMs - f.log[1].atMs, 3500) << "no wait for the empty slot 6";
    EXPECT_LT(passEnded - f.log[2].atMs, 3500) << "no wait for the empty slot 8";
    for (int empty : {0, 2, 3, 5, 7}) EXPECT_TRUE(f.boxes[empty].navigations.empty()) << empty + 1;
    EXPECT_TRUE(locked()) << "the pass locks the editing controls";
}

TEST_F(RunControlTest, AnAddressEqualToTheShownOneIsLoadedAgain) {
    f.addresses[0].setText(QStringLiteral("http://one.example/"));
    f.run->RefreshPass();
    f.run->RefreshPass();
    EXPECT_EQ(f.boxes[0].navigations.size(), 2u);
}

TEST_F(RunControlTest, TheSiteIntervalIsReadAfreshBeforeEveryWait) {
    f.addresses[0].setText(QStringLiteral("a.example"));
    f.addresses[1].setText(QStringLiteral("b.example"));
    f.site.setPosition(2);
    QObject context;
    // During the first wait, the interval changes to 0: the second wait takes no time.
    QTimer::singleShot(100, &context, [&] { f.site.setPosition(0); });
    QElapsedTimer clock;
    clock.start();
    f.run->RefreshPass();
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_LT(clock.elapsed(), 3900);
}

TEST_F(RunControlTest, TheSignInPassIsTheLastStepOfEveryPass) {
    f.addresses[2].setText(QStringLiteral("c.example"));
    std::vector<size_t> navigationsAtSignIn;
    f.run->setSignInPass([&] {
        navigationsAtSignIn.push_back(totalNavigations());
        return WaitResult::Elapsed;
    });
    f.run->RefreshPass();
    f.run->RefreshPass();
    EXPECT_EQ(navigationsAtSignIn, (std::vector<size_t>{1, 2}));
}

TEST_F(RunControlTest, StartTickAndStopWriteTheirStatusTextsAndCount) {
    std::vector<QString> lines;
    QObject::connect(&f.status, &StatusLine::written,
                     [&](const QString& t) { lines.push_back(t); });
    int sweeps = 0;
    f.run->setSweep([&] { ++sweeps; });

    f.testButton.click();
    f.run->setSignInPass(nullptr);
    EXPECT_EQ(f.timer.period(), 600000) << "refresh slider at 10 minutes";
    EXPECT_FALSE(f.timer.isDisabled());
    EXPECT_EQ(f.testButton.text(), QStringLiteral("停止测试"));
    EXPECT_FALSE(f.trayButton.isEnabled());
    EXPECT_TRUE(locked());

    f.now = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    emit f.timer.tick();
    f.now = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0));
    emit f.timer.tick();
    f.now = QDateTime(QDate(2025, 1, 1), QTime(0, 5, 0));  // a stop keeps the last pass's time
    f.testButton.click();

    EXPECT_EQ(lines,
              (std::vector<QString>{
                  QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2024-03-05 07:08:09"),
                  QStringLiteral("正在执行，已累计执行2次，上次执行时间：2024-12-31 23:59:59"),
                  QStringLiteral("正在执行，已累计执行3次，上次执行时间：2025-01-01 00:00:00"),
                  QStringLiteral("已停止刷新，上次刷新3次，最近执行时间：2025-01-01 00:00:00"),
              }));
    EXPECT_EQ(sweeps, 3) << "the start and each tick sweep the notification area";
    EXPECT_EQ(f.counters.passCount, 0);
    EXPECT_EQ(f.counters.lastPassText, QStringLiteral("2025-01-01 00:00:00"));
    EXPECT_EQ(f.timer.period(), 0);
    EXPECT_TRUE(f.timer.isDisabled());
    EXPECT_EQ(f.testButton.text(), QStringLiteral("挂机测试"));
    EXPECT_TRUE(f.trayButton.isEnabled());
    EXPECT_TRUE(unlocked());

    f.testButton.click();  // a second start counts from 1 again
    EXPECT_EQ(f.status.text(),
              QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2025-01-01 00:05:00"));
}

TEST_F(RunControlTest, TheTimerPeriodComesFromTheKeptRefreshValue) {
    struct Case {
        int kept;
        int period;
    };
    // A value below 1 runs at one minute, what the thumb shows, so the run always ticks.
    for (const Case& c : {Case{1, 60000}, Case{10, 600000}, Case{15, 900000}, Case{0, 60000},
                          Case{32767, 1966020000}}) {
        f.refresh.setPosition(c.kept);
        f.run->StartRun();
        EXPECT_EQ(f.timer.period(), c.period) << c.kept;
        f.run->StopRun();
    }
}

TEST_F(RunControlTest, TheLockLeavesTheListTabsAndRunButtonsAlone) {
    f.run->StartRun();
    EXPECT_TRUE(locked());
    EXPECT_TRUE(f.testButton.isEnabled());
    EXPECT_TRUE(f.trayButton.isEnabled());
    EXPECT_TRUE(f.signInList.isEnabled());
    EXPECT_TRUE(f.tabs.isEnabled());
    f.run->StopRun();
    EXPECT_TRUE(unlocked());
}

TEST_F(RunControlTest, AStopDuringAWaitLetsThePassLoadItsRemainingSitesUnlocked) {
    f.addresses[0].setText(QStringLiteral("a.example"));
    f.addresses[1].setText(QStringLiteral("b.example"));
    f.site.setPosition(1);
    QObject context;
    QTimer::singleShot(300, &context, [&] { f.testButton.click(); });  // stop
    f.testButton.click();                                              // start and pass
    EXPECT_EQ(f.boxes[0].navigations.size(), 1u);
    EXPECT_EQ(f.boxes[1].navigations.size(), 1u) << "the pass goes on after a stop";
    EXPECT_TRUE(unlocked()) << "the pass does not lock again after the stop";
    EXPECT_FALSE(f.run->isRunActive());
}

TEST_F(RunControlTest, TicksDuringAPassAreHeldAsOnePassThatRunsAfterIt) {
    f.addresses[0].setText(QStringLiteral("a.example"));
    f.site.setPosition(1);
    int depth = 0, deepest = 0;
    QObject::connect(f.run.get(), &RunControl::passStarted,
                     [&] { deepest = std::max(deepest, ++depth); });
    QObject::connect(f.run.get(), &RunControl::passFinished, [&] { --depth; });
    std::vector<QString> lines;
    QObject::connect(&f.status, &StatusLine::written,
                     [&](const QString& t) { lines.push_back(t); });

    QObject context;
    QTimer::singleShot(200, &context, [&] {
        f.now = f.now.addSecs(60);
        emit f.timer.tick();  // held
        emit f.timer.tick();  // adds nothing
    });
    f.testButton.click();

    EXPECT_EQ(deepest, 1) << "passes never nest";
    EXPECT_EQ(passesStarted, 2);
    EXPECT_EQ(passesFinished, 2);
    EXPECT_EQ(f.boxes[0].navigations.size(), 2u);
    ASSERT_EQ(lines.size(), 2u) << "the held tick is counted when its pass begins";
    EXPECT_EQ(lines[1],
              QStringLiteral("正在执行，已累计执行2次，上次执行时间：2024-03-05 07:09:09"));
}

TEST_F(RunControlTest, AStopDropsAHeldTick) {
    f.addresses[0].setText(QStringLiteral("a.example"));
    f.site.setPosition(1);
    QObject context;
    QTimer::singleShot(200, &context, [&] { emit f.timer.tick(); });
    QTimer::singleShot(400, &context, [&] { f.testButton.click(); });  // stop
    f.testButton.click();
    EXPECT_EQ(passesStarted, 1);
    EXPECT_EQ(f.boxes[0].navigations.size(), 1u);
}

TEST_F(RunControlTest, AStartWhileAStoppedPassFinishesRunsItsPassRightAfter) {
    f.addresses[0].setText(QStringLiteral("a.example"));
    f.site.setPosition(1);
    QObject context;
    QTimer::singleShot(200, &context, [&] { f.testButton.click(); });  // stop
    QTimer::singleShot(400, &context, [&] { f.testButton.click(); });  // start again
    f.testButton.click();
    EXPECT_EQ(passesStarted, 2);
    EXPECT_EQ(f.boxes[0].navigations.size(), 2u);
    EXPECT_EQ(f.status.text(),
              QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2024-03-05 07:08:09"));
    EXPECT_TRUE(f.run->isRunActive());
    EXPECT_TRUE(locked());
}

// Quitting cannot be undone in a process: this one runs in a child of its own.
TEST(RunControlQuittingTest, NoNavigationAfterQuittingBegins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RunFixture f;
            for (int i = 0; i < 8; ++i) f.addresses[i].setText(QStringLiteral("x.example"));
            f.site.setPosition(1);
            bool signedIn = false;
            f.run->setSignInPass([&] {
                signedIn = true;
                return WaitResult::Elapsed;
            });
            QObject context;
            QTimer::singleShot(1500, &context, [] { BeginQuitting(); });
            QElapsedTimer clock;
            clock.start();
            f.testButton.click();
            size_t made = 0;
            for (const auto& box : f.boxes) made += box.navigations.size();
            const bool ok = made == 2 && !signedIn && clock.elapsed() < 1900;
            if (!ok)
                std::fprintf(stderr, "navigations %zu, signed in %d, %lld ms\n", made, signedIn,
                             static_cast<long long>(clock.elapsed()));
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lumtrell
