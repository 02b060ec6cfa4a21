// Page lifecycle against the real engine and the loopback test site: what a frozen and a
// discarded page do, that a box in any state loads and answers lookups as an active one,
// and that the window's lifecycle between passes changes none of the run's requests.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <unistd.h>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "BrowserTestSupport.h"
#include "ProcessTree.h"
#include "MainWindowFixture.h"
#include "app/PageLifecycle.h"
#include "signin/PageField.h"
#include "WindowControls.h"

namespace lumtrell::test {
namespace {

using PageState = BrowserBox::PageState;
using LoadState = BrowserBoxApi::LoadState;

// A box out of view (hidden) holding a loaded page of the test site.
std::unique_ptr<BrowserBox> HiddenBoxOn(const QString& path) {
    auto box = MakeBox();
    box->Navigate(SharedSite().address(path));
    EXPECT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    box->hide();
    Pump(50);
    return box;
}

void SetState(BrowserBox& box, PageState state) {
    if (state == PageState::Frozen) {
        ASSERT_TRUE(box.FreezePage());
    }
    if (state == PageState::Discarded) {
        ASSERT_TRUE(box.DiscardPage());
    }
    ASSERT_EQ(box.pageState(), state);
}

int TicksNow() { return int(SharedSite().requestsTo("/tick").size()); }

TEST(PageLifecycleBox, FrozenPageRunsNoTimerUntilItIsWoken) {
    auto box = HiddenBoxOn(QStringLiteral("/ticker"));
    // Hidden but active: its timer goes on (throttled, but it runs).
    const int before = TicksNow();
    ASSERT_TRUE(WaitUntil([&] { return TicksNow() >= before + 2; }, 10000));

    ASSERT_TRUE(box->FreezePage());
    EXPECT_EQ(box->pageState(), PageState::Frozen);
    Pump(500);  // a request sent just before the freeze may still arrive
    const int frozenAt = TicksNow();
    Pump(3000);
    EXPECT_EQ(TicksNow(), frozenAt) << "a frozen page's timer made requests";

    box->WakePage();
    EXPECT_EQ(box->pageState(), PageState::Active);
    EXPECT_TRUE(WaitUntil([&] { return TicksNow() >= frozenAt + 2; }, 10000));
    // The page went on where it was: not loaded again.
    EXPECT_TRUE(SharedSite().requestsTo("/ticker").size() == 1);
    SharedSite().clear();
}

TEST(PageLifecycleBox, DiscardedPageStopsAndLoadsItsAddressAgainWhenWoken) {
    SharedSite().clear();
    auto box = HiddenBoxOn(QStringLiteral("/ticker?discard"));
    ASSERT_TRUE(box->DiscardPage());
    EXPECT_EQ(box->pageState(), PageState::Discarded);
    EXPECT_EQ(box->view(), nullptr) << "the page and its renderer are let go";
    Pump(500);
    const int discardedAt = TicksNow();
    Pump(2000);
    EXPECT_EQ(TicksNow(), discardedAt);
    EXPECT_EQ(box->currentUrl(), SharedSite().url(QStringLiteral("/ticker?discard")));

    // Shown again: the address is loaded again, once, and the page runs.
    box->show();
    box->WakePage();
    EXPECT_EQ(box->pageState(), PageState::Active);
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    // Its address is loaded again (the engine may take it from its cache).
    EXPECT_LE(SharedSite().requestsTo("/ticker").size(), 2u);
    EXPECT_TRUE(WaitUntil([&] { return TicksNow() > discardedAt; }, 10000));
    SharedSite().clear();
}

// A script asked of a discarded page wakes it and reads the page loaded again, not the
// blank document the engine shows while that load is under way.
TEST(PageLifecycleBox, ScriptOnADiscardedPageReadsThePageLoadedAgain) {
    auto box = HiddenBoxOn(QStringLiteral("/echo?script"));
    ASSERT_TRUE(box->DiscardPage());

    bool answered = false;
    QVariant answer;
    LoadState stateWhenAnswered = LoadState::Empty;
    box->runIsolatedScript(QStringLiteral("document.title + ' ' + location.pathname"),
                           [&](const QVariant& value) {
                               answered = true;
                               answer = value;
                               stateWhenAnswered = box->loadState();
                           });
    EXPECT_EQ(box->pageState(), PageState::Active);
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 10000));
    EXPECT_EQ(answer.toString(), QStringLiteral("echo GET /echo"));
    EXPECT_EQ(stateWhenAnswered, LoadState::Loaded);
    SharedSite().clear();
}

TEST(PageLifecycleBox, RefusesWhileThePageIsVisibleOrLoading) {
    auto box = MakeBox();
    EXPECT_FALSE(box->FreezePage()) << "no page yet";
    EXPECT_FALSE(box->DiscardPage());
    box->Navigate(SharedSite().address(QStringLiteral("/echo?visible")));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_FALSE(box->FreezePage()) << "the page is in view";
    EXPECT_FALSE(box->DiscardPage());
    EXPECT_EQ(box->pageState(), PageState::Active);

    box->hide();
    box->Navigate(SharedSite().address(QStringLiteral("/never")));
    Pump(200);
    EXPECT_FALSE(box->FreezePage()) << "a navigation is under way";
    EXPECT_FALSE(box->DiscardPage());
    EXPECT_EQ(box->pageState(), PageState::Active);
    EXPECT_EQ(box->loadState(), LoadState::Loading);
}

// A page whose script has not answered yet is in use: it is neither frozen (it would not
// answer) nor discarded (it would answer nothing), and the answer comes whole. Once it has
// come, the page may rest.
TEST(PageLifecycleBox, RefusesWhileAScriptAwaitsThePagesAnswer) {
    auto box = HiddenBoxOn(QStringLiteral("/echo?script"));
    QVariant answer;
    bool answered = false;
    box->runIsolatedScript(
        QStringLiteral("(() => { const end = Date.now() + 1000; while (Date.now() < end); return document.title; })()"),
        [&](const QVariant& value) {
            answer = value;
            answered = true;
        });
    Pump(100);
    ASSERT_FALSE(answered) << "the script answered before the page could be asked to rest";
    EXPECT_FALSE(box->DiscardPage());
    EXPECT_FALSE(box->FreezePage());
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 10000));
    EXPECT_EQ(answer.toString(), QStringLiteral("echo GET"));
    EXPECT_TRUE(box->DiscardPage()) << "the answer came: the page may rest";
    SharedSite().clear();
}

class PageLifecycleStates : public ::testing::TestWithParam<PageState> {};

// The pass's reload: one request, the new page, whatever state the page was in.
TEST_P(PageLifecycleStates, NavigationMakesExactlyTheOneRequestOfAnActivePage) {
    auto box = HiddenBoxOn(QStringLiteral("/form"));
    SetState(*box, GetParam());
    SharedSite().clear();

    box->Navigate(SharedSite().address(QStringLiteral("/echo?state")));
    EXPECT_EQ(box->pageState(), PageState::Active);
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    Pump(300);
    const auto requests = SharedSite().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/echo");
    EXPECT_EQ(requests[0].method, "GET");

    // A post as well.
    SetState(*box, GetParam());
    SharedSite().clear();
    box->NavigatePost(SharedSite().address(QStringLiteral("/post")), "a=1",
                      "Content-Type: application/x-www-form-urlencoded");
    ASSERT_TRUE(WaitForLoad(*box));
    Pump(300);
    const auto posts = SharedSite().requests();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].body, "a=1");
}

// The sign-in lookup reads the value the page holds; a discarded page is loaded again
// first (its one request), a frozen one answers as it is.
TEST_P(PageLifecycleStates, LookupReadsTheFieldOfThePage) {
    auto box = HiddenBoxOn(QStringLiteral("/fixed?formhash=kept-hash"));
    SetState(*box, GetParam());
    SharedSite().clear();

    const PageField field = LookupPageField(*box, QStringLiteral("formhash"));
    EXPECT_EQ(field.outcome, Outcome::Done);
    EXPECT_EQ(field.value, QStringLiteral("kept-hash"));
    EXPECT_EQ(box->pageState(), PageState::Active);
    Pump(200);
    // A discarded page loads its own address again (at most that request).
    const size_t reloads = GetParam() == PageState::Discarded ? 1 : 0;
    EXPECT_LE(SharedSite().requestsTo("/fixed").size(), reloads);
    EXPECT_EQ(SharedSite().requests().size(), SharedSite().requestsTo("/fixed").size());
}

INSTANTIATE_TEST_SUITE_P(, PageLifecycleStates,
                         ::testing::Values(PageState::Active, PageState::Frozen,
                                           PageState::Discarded),
                         [](const auto& info) {
                             switch (info.param) {
                                 case PageState::Frozen: return std::string("Frozen");
                                 case PageState::Discarded: return std::string("Discarded");
                                 default: return std::string("Active");
                             }
                         });

class PageLifecycleWindow : public MainWindowEndToEnd {
protected:
    void SetUp() override {
        MainWindowEndToEnd::SetUp();
        Controls(*window).siteIntervalSlider().setPosition(1);
        Controls(*window).pageLifecycle().setDiscarding(true);
        Controls(*window).pageLifecycle().setDiscardDelay(400);
    }
    BrowserBox& box(int slot) { return *Controls(*window).browserBox(slot); }
    // Runs one pass of a test run and stops the run; returns when the pass has ended.
    void OnePass() {
        Controls(*window).testButton()->click();  // the first pass runs inside the click
        Controls(*window).testButton()->click();
    }
};

// As the program runs: pages out of view are discarded between passes, and quick passes
// one after another, each loading pages discarded a moment before, make every request.
TEST_F(MainWindowEndToEnd, ByDefaultPagesOutOfViewAreDiscardedAndQuickPassesLoseNoRequest) {
    EXPECT_TRUE(Controls(*window).pageLifecycle().isDiscarding());
    Controls(*window).tabs()->setCurrentIndex(0);
    Controls(*window).siteIntervalSlider().setPosition(0);
    for (int slot = 1; slot <= kSiteCount; ++slot) Controls(*window).addressEdit(slot)->setText(echo(slot));
    constexpr int kPasses = 12;
    Controls(*window).testButton()->click();  // the first pass
    for (int pass = 2; pass <= kPasses; ++pass) {
        // Every page of the pass has come in; the next pass finds the pages out of view
        // discarded, or about to be.
        ASSERT_TRUE(WaitUntil([&] {
            for (int slot = 1; slot <= kSiteCount; ++slot)
                if (Controls(*window).browserBox(slot)->loadState() == BrowserBoxApi::LoadState::Loading)
                    return false;
            return true;
        })) << "pass " << pass - 1;
        emit Controls(*window).runTimer().tick();
    }
    ASSERT_TRUE(WaitUntil([&] {
        for (int slot = 1; slot <= kSiteCount; ++slot)
            if (SharedSite().requestsTo("/echo").size() < size_t(kSiteCount * kPasses)) return false;
        return true;
    }, 20000)) << SharedSite().requestsTo("/echo").size() << " requests";
    // A page still loading when its pass ended is discarded a moment after its load.
    EXPECT_TRUE(WaitUntil([&] {
        for (int slot = 2; slot <= kSiteCount; ++slot)
            if (Controls(*window).browserBox(slot)->pageState() != PageState::Discarded) return false;
        return true;
    }, 3000));
    for (int slot = 2; slot <= kSiteCount; ++slot) {
        EXPECT_EQ(Controls(*window).browserBox(slot)->pageState(), PageState::Discarded) << slot;
    }
    EXPECT_EQ(Controls(*window).browserBox(1)->pageState(), PageState::Active) << "in view";
    EXPECT_EQ(SharedSite().requestsTo("/echo").size(), size_t(kSiteCount * kPasses));
}

TEST_F(PageLifecycleWindow, PassEndDiscardsWhatIsOutOfViewTabsFreezeAndComeBack) {
    Controls(*window).tabs()->setCurrentIndex(0);
    for (int slot = 1; slot <= 3; ++slot) Controls(*window).addressEdit(slot)->setText(echo(slot));
    OnePass();
    ASSERT_TRUE(WaitUntil([&] { return box(3).loadState() == LoadState::Loaded; }));
    // A page still loading when the pass ended is discarded a moment after its load.
    WaitUntil([&] {
        return box(2).pageState() == PageState::Discarded &&
               box(3).pageState() == PageState::Discarded;
    }, 2000);
    EXPECT_EQ(box(1).pageState(), PageState::Active) << "in view";
    EXPECT_EQ(box(2).pageState(), PageState::Discarded);
    EXPECT_EQ(box(3).pageState(), PageState::Discarded);

    // Slot 2 comes into view: its address is loaded again; slot 1 leaves it and is frozen,
    // then discarded after the delay.
    SharedSite().clear();
    Controls(*window).tabs()->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Frozen; }, 2000));
    EXPECT_EQ(box(2).pageState(), PageState::Active);
    ASSERT_TRUE(WaitForLoad(box(2)));
    EXPECT_EQ(box(2).loadState(), LoadState::Loaded);
    EXPECT_EQ(box(2).currentUrl(), QUrl(echo(2)));
    for (const RecordedRequest& r : SharedSite().requests()) EXPECT_EQ(r.query, "slot=2");
    EXPECT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Discarded; }, 5000));

    // Hidden (the tray): the box in view is frozen too.
    window->hide();
    EXPECT_TRUE(WaitUntil([&] { return box(2).pageState() != PageState::Active; }, 2000));
    window->show();
    EXPECT_TRUE(WaitUntil([&] { return box(2).pageState() == PageState::Active; }, 2000));
}

// A --tray start before the desktop's tray has come up leaves the window minimised, still
// mapped: the page in view keeps its renderer, since it can still be seen. Once the window
// is hidden into the tray, that page is discarded as any page out of view.
TEST_F(PageLifecycleWindow, APageLeftWhereItCouldBeSeenIsDiscardedOnceTheWindowIsHidden) {
    Controls(*window).tabs()->setCurrentIndex(0);
    Controls(*window).addressEdit(1)->setText(echo(1));
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(window->isVisible() && window->isMinimized());
    OnePass();
    ASSERT_TRUE(WaitUntil([&] { return box(1).loadState() == LoadState::Loaded; }));
    Pump(600);
    ASSERT_EQ(box(1).pageState(), PageState::Active) << "still where it can be seen";

    window->hide();
    EXPECT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Discarded; }, 3000));
}

// A page that leaves the view while a script waits for its answer (the pass's look at the
// page it loaded last, on a busy page) cannot be frozen nor discarded then: it is once the
// answer has come, not only at the next pass.
TEST_F(PageLifecycleWindow, APageBusyWithAScriptIsDiscardedOnceItHasAnswered) {
    Controls(*window).tabs()->setCurrentIndex(0);
    Controls(*window).addressEdit(1)->setText(echo(1));
    OnePass();
    ASSERT_TRUE(WaitUntil([&] { return box(1).loadState() == LoadState::Loaded; }));
    bool answered = false;
    box(1).runIsolatedScript(QStringLiteral("const end = Date.now() + 1500; while (Date.now() < end) {} 1"),
                             [&answered](const QVariant&) { answered = true; });
    Controls(*window).tabs()->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 10'000));
    EXPECT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Discarded; }, 3000));
}

TEST_F(PageLifecycleWindow, NothingChangesDuringAPass) {
    for (int slot = 1; slot <= 2; ++slot) Controls(*window).addressEdit(slot)->setText(echo(slot));
    Controls(*window).tabs()->setCurrentIndex(0);
    QTimer::singleShot(300, window.get(), [&] {
        // Slot 1 has loaded and leaves the view in the middle of the pass.
        Controls(*window).tabs()->setCurrentIndex(2);
    });
    std::vector<PageState> seen;
    QTimer::singleShot(900, window.get(), [&] { seen.push_back(box(1).pageState()); });
    OnePass();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], PageState::Active);
}

// The processor time, in clock ticks, of the test process and every process below it.
qint64 TreeCpuTicks() {
    qint64 ticks = 0;
    for (const pid_t pid : DescendantsOf(getpid())) {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = file.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) ticks += fields[11].toLongLong() + fields[12].toLongLong();  // utime, stime
    }
    return ticks;
}

// A page nobody watches rests: once the window has not been the active window for the rest
// time, the page in view is frozen (its timer stops) and kept; activating the window wakes
// it within a second; a pass wakes it and it rests again after; without a rest time it never
// rests.
TEST_F(PageLifecycleWindow, APageNobodyWatchesRestsAndWakesWhenTheWindowIsActivated) {
    PageLifecycle& lifecycle = Controls(*window).pageLifecycle();
    EXPECT_EQ(lifecycle.restAfter(), 5 * 60'000) << "rest_unwatched's default";
    Controls(*window).tabs()->setCurrentIndex(0);
    Controls(*window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/ticker?rest")));
    Controls(*window).jumpButton(1)->click();
    ASSERT_TRUE(WaitForLoad(box(1)));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    lifecycle.setRestAfter(400);

    QWidget other;  // another program's window in front
    other.resize(200, 100);
    const auto deactivate = [&] {
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowActive(&other);
    };
    const auto ticking = [&] {
        const int before = TicksNow();
        return WaitUntil([&] { return TicksNow() >= before + 2; }, 3000);
    };
    const auto stillFor = [&](int ms) {
        Pump(500);  // a request sent just before the freeze may still arrive
        const int at = TicksNow();
        Pump(ms);
        return TicksNow() == at;
    };
    EXPECT_TRUE(ticking()) << "the page runs while the window is active";
    ASSERT_TRUE(deactivate());
    Pump(200);
    EXPECT_FALSE(lifecycle.isResting()) << "before the rest time";
    EXPECT_EQ(box(1).pageState(), PageState::Active);
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Frozen; }, 3000));
    EXPECT_TRUE(lifecycle.isResting());
    EXPECT_TRUE(stillFor(2000)) << "a resting page's timer made requests";

    QElapsedTimer woken;
    woken.start();
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Active; }, 1000));
    EXPECT_TRUE(ticking());
    EXPECT_LT(woken.elapsed(), 1000 + 3000);
    EXPECT_EQ(SharedSite().requestsTo("/ticker").size(), 1u) << "woken where it was, not loaded again";

    // A pass loads the resting page; it rests again once the pass is over.
    ASSERT_TRUE(deactivate());
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Frozen; }, 3000));
    OnePass();
    ASSERT_TRUE(WaitUntil([&] { return SharedSite().requestsTo("/ticker").size() == 2u; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Frozen; }, 5000))
        << "the page in view did not rest again after the pass";
    EXPECT_TRUE(stillFor(1500));

    // Shown again (out of the tray) while another window stays active: the page in view
    // runs, and rests once more after the rest time.
    window->hide();
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() != PageState::Active; }, 2000));
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Active; }, 1000));
    EXPECT_FALSE(lifecycle.isResting());
    EXPECT_TRUE(ticking());
    if (!window->isActiveWindow()) {
        EXPECT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Frozen; }, 3000));
    }

    // 0: never.
    lifecycle.setRestAfter(0);
    EXPECT_EQ(box(1).pageState(), PageState::Active);
    EXPECT_FALSE(lifecycle.isResting());
    Pump(1000);
    EXPECT_EQ(box(1).pageState(), PageState::Active);
    EXPECT_TRUE(ticking());
    SharedSite().clear();
}

// What a busy forum page in view costs while nobody watches the window: the processor time
// of the whole tree, the engine's processes included, over 20 seconds of rest.
TEST_F(PageLifecycleWindow, ARestingBusyPageCostsAlmostNoProcessorTime) {
    Controls(*window).tabs()->setCurrentIndex(0);
    Controls(*window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/busy")));
    Controls(*window).jumpButton(1)->click();
    ASSERT_TRUE(WaitForLoad(box(1)));
    Controls(*window).pageLifecycle().setRestAfter(300);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(WaitUntil([&] { return box(1).pageState() == PageState::Frozen; }, 3000));
    Pump(1000);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const qint64 before = TreeCpuTicks();
    QElapsedTimer clock;
    clock.start();
    Pump(20'000);
    const double share = double(TreeCpuTicks() - before) / ticksPerSecond / (clock.elapsed() / 1000.0);
    RecordProperty("resting_cpu_percent", QString::number(share * 100, 'f', 2).toStdString());
    std::printf("resting busy page: %.2f %% of a core over %.1f s\n", share * 100, clock.elapsed() / 1000.0);
    EXPECT_LT(share, 0.01);
}

// The run's requests, in order, with the sign-in rules: the same with the lifecycle and
// without it.
std::vector<QByteArray> RunRequests(MainWindow& window, bool lifecycle) {
    Controls(window).pageLifecycle().setEnabled(lifecycle);
    Controls(window).pageLifecycle().setDiscarding(true);
    Controls(window).siteIntervalSlider().setPosition(1);
    Controls(window).tabs()->setCurrentIndex(0);
    Controls(window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/busy")));
    Controls(window).addressEdit(2)->setText(SharedSite().address(QStringLiteral("/fixed?formhash=log-hash")));
    Controls(window).addressEdit(4)->setText(SharedSite().address(QStringLiteral("/fixed?formhash=four&slot=4")));
    Controls(window).signInRules().append(QStringLiteral("P@2#") + SharedSite().address(QStringLiteral("/post")) +
                               QStringLiteral("<formhash={formhash}>"));
    Controls(window).signInRules().append(QStringLiteral("G@4#") +
                               SharedSite().address(QStringLiteral("/fixed?formhash=x&{formhash}")));
    SharedSite().clear();
    Controls(window).testButton()->click();  // the first pass and the sign-in rules
    Pump(1500);                    // between passes: pages out of view are discarded
    if (lifecycle) {
        EXPECT_EQ(Controls(window).browserBox(2)->pageState(), PageState::Discarded);
        EXPECT_EQ(Controls(window).browserBox(4)->pageState(), PageState::Discarded);
    }
    Controls(window).runControl().TimerTick();  // the second pass
    Controls(window).testButton()->click();     // stop
    Pump(1500);
    std::vector<QByteArray> log;
    for (const RecordedRequest& r : SharedSite().requests()) {
        QByteArray query = r.query;
        log.push_back(r.method + " " + r.path + "?" + query + " " + r.body);
    }
    return log;
}

TEST(PageLifecycleRequests, ARunMakesTheSameRequestsWithAndWithoutTheLifecycle) {
    std::vector<QByteArray> with, without;
    {
        QTemporaryDir dir;
        MainWindow window(dir.path(), &SharedProfile());
        window.show();
        without = RunRequests(window, false);
    }
    {
        QTemporaryDir dir;
        MainWindow window(dir.path(), &SharedProfile());
        window.show();
        Controls(window).pageLifecycle().setDiscardDelay(200);
        with = RunRequests(window, true);
    }
    EXPECT_EQ(with, without);
    EXPECT_GE(without.size(), 8u);
}

}  // namespace
}  // namespace lumtrell::test
