// A long timed run through the main window with the real engine against the loopback test
// site: eight filled slots, no pause between sites, pass after pass. Every pass loads every
// slot, passes never nest, and the memory of the program with its browser processes levels
// off instead of growing with the passes.
//
// LUMTRELL_LONG_RUN_PASSES sets the number of passes: 30 when unset, the short run of the
// test suite, which checks the passes but is too short to judge the memory (that takes 500
// passes and more); tools/long-run runs it long, 2000 passes by default.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "BrowserTestSupport.h"
#include "ProcessTree.h"
#include "app/MainWindow.h"
#include "browser/BrowserPage.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

using test::SharedProfile;
using test::SharedSite;
using test::WaitUntil;

int PassesToRun() {
    bool ok = false;
    const int passes = qEnvironmentVariableIntValue("LUMTRELL_LONG_RUN_PASSES", &ok);
    return ok && passes > 0 ? passes : 30;
}

// The memory of the program with its browser processes (the sum of their proportional set
// sizes) is sampled every kSampleEvery passes, each time right after every page's script
// engine has collected its garbage (the test starts the engine with gc() open to scripts):
// otherwise a sample could lie a third above or below what the pages hold, depending on
// when each engine last collected. The level over a stretch of passes is the mean of its
// samples. The run has settled after kSettlingPasses; the level of the kWindowPasses after
// that is compared with the level of the last kWindowPasses, which needs a run of at least
// kSettlingPasses + 2 × kWindowPasses.
constexpr int kSettlingPasses = 100;
constexpr int kWindowPasses = 200;
constexpr int kSampleEvery = 10;
constexpr double kAllowedGrowth = 0.10;
// The run timer's period between passes; the test arms the timer once per pass.
constexpr int kTimerPeriodMs = 20;

// Asks the script engine of every box's page to collect its garbage, and waits for the
// answers.
void CollectGarbage(MainWindow& window) {
    // Shared with the answers, which may come after the wait gave up.
    auto answered = std::make_shared<int>(0);
    int asked = 0;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        // A discarded page has no script engine left.
        BrowserPage* page = test::Controls(window).browserBox(slot)->page();
        if (page == nullptr) continue;
        ++asked;
        page->runJavaScript(QStringLiteral("gc()"), [answered](const QVariant&) { ++*answered; });
    }
    WaitUntil([&] { return *answered == asked; }, 5000);
}

double MeanOf(const std::vector<qint64>& samples, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first; i < first + count; ++i) sum += double(samples[i]);
    return sum / double(count);
}

TEST(LongRun, EveryPassLoadsEverySlotPassesNeverNestAndMemoryLevelsOff) {
    const int passes = PassesToRun();
    // Before the engine starts, which the window's first pass does.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --js-flags=--expose-gc");

    // Requests per slot, counted on the site's thread; the site's own record is cleared
    // after every pass so that the test holds no more memory at the end than at the start.
    std::array<std::atomic<int>, 8> requests{};
    std::atomic<int> strays{0};
    // tools/long-run -p busy runs the passes over the site's busy page.
    const QByteArray page = qEnvironmentVariable("LUMTRELL_LONG_RUN_PAGE") == QStringLiteral("busy")
                                ? QByteArray("/busy")
                                : QByteArray("/echo");
    SharedSite().clear();
    SharedSite().setRequestLogger([&](const test::RecordedRequest& request) {
        const int slot = request.queryValue("slot").toInt();
        if (request.path == page && slot >= 1 && slot <= 8)
            ++requests[slot - 1];
        else if (request.path != "/favicon.ico")
            ++strays;
    });

    QTemporaryDir dir;
    auto window = std::make_unique<MainWindow>(dir.path(), &SharedProfile());
    window->show();
    for (int slot = 1; slot <= 8; ++slot) {
        test::Controls(*window).addressEdit(slot)->setText(
            SharedSite().address(QString::fromLatin1(page) + QStringLiteral("?slot=%1").arg(slot)));
    }
    test::Controls(*window).siteIntervalSlider().setPosition(0);

    int depth = 0, deepest = 0, finished = 0;
    QObject::connect(&test::Controls(*window).runControl(), &RunControl::passStarted,
                     [&] { deepest = std::max(deepest, ++depth); });
    QObject::connect(&test::Controls(*window).runControl(), &RunControl::passFinished, [&] {
        --depth;
        ++finished;
    });

    // A pass ends once every slot's request has come and every box has finished its load:
    // with no pause between sites the pass itself ends long before that, and a navigation
    // made before the last one of the same box produced its request could cancel it.
    int passesWithAllSlots = 0;
    // What each slot shows when a pass falls short: its requests this pass, its load state,
    // the state of its page and the outcome of its last load.
    std::array<QString, 8> lastOutcome;
    for (int slot = 1; slot <= 8; ++slot)
        QObject::connect(test::Controls(*window).browserBox(slot), &BrowserBox::loadReported,
                         [&, slot](const LoadOutcome& outcome) {
                             lastOutcome[slot - 1] = outcome.ok ? QStringLiteral("loaded") : outcome.errorText;
                         });
    const auto slotsText = [&] {
        QString text;
        for (int slot = 1; slot <= 8; ++slot) {
            const BrowserBox* box = test::Controls(*window).browserBox(slot);
            text += QStringLiteral("\n  slot %1: %2 requests, load state %3, page state %4, last load %5")
                        .arg(slot)
                        .arg(requests[slot - 1].load())
                        .arg(int(box->loadState()))
                        .arg(int(box->pageState()))
                        .arg(lastOutcome[slot - 1]);
        }
        return text.toStdString();
    };
    const auto waitForPass = [&](int pass) {
        const bool arrived = WaitUntil([&] {
            for (const auto& n : requests)
                if (n.load() < pass) return false;
            return true;
        });
        const bool loaded = WaitUntil([&] {
            for (int slot = 1; slot <= 8; ++slot)
                if (test::Controls(*window).browserBox(slot)->loadState() == BrowserBoxApi::LoadState::Loading)
                    return false;
            return true;
        });
        if (!arrived || !loaded) ADD_FAILURE() << "pass " << pass << ":" << slotsText();
        bool exact = arrived && loaded;
        for (const auto& n : requests) exact = exact && n.load() == pass;
        if (exact) ++passesWithAllSlots;
        SharedSite().clear();
        return arrived && loaded;
    };

    // The pass disarms the run timer as it starts; the test arms it again, with a short
    // period, once the pass's pages are in. (The run's own period, a minute and more, would
    // fire in the middle of a long run and add passes of its own.)
    QObject::connect(&test::Controls(*window).runControl(), &RunControl::passStarted,
                     [&] { test::Controls(*window).runTimer().setPeriod(0); });

    std::vector<qint64> samples;     // KiB, after every kSampleEvery passes
    test::Controls(*window).testButton()->click();  // the first pass runs inside the click
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass > 1) {
            test::Controls(*window).runTimer().setPeriod(kTimerPeriodMs);
            ASSERT_TRUE(WaitUntil([&] { return finished >= pass; })) << "no pass " << pass;
        }
        ASSERT_EQ(finished, pass);
        ASSERT_TRUE(waitForPass(pass)) << "pass " << pass << " did not load every slot";
        if (pass % kSampleEvery == 0) {
            CollectGarbage(*window);
            samples.push_back(test::TreePssKiB());
            if (pass % 100 == 0) {
                std::printf("pass %d: %lld KiB\n", pass, static_cast<long long>(samples.back()));
                std::fflush(stdout);
            }
        }
    }
    test::Controls(*window).testButton()->click();  // stop
    SharedSite().setRequestLogger(nullptr);

    EXPECT_EQ(passesWithAllSlots, passes) << "every pass loads each slot exactly once";
    EXPECT_EQ(strays.load(), 0);
    EXPECT_EQ(deepest, 1) << "passes never nest";
    EXPECT_EQ(depth, 0);
    EXPECT_TRUE(
        test::Controls(*window).statusLine().text().startsWith(QStringLiteral("已停止刷新，上次刷新%1次").arg(passes)));

    if (passes < kSettlingPasses + 2 * kWindowPasses) {
        std::printf("long run: %d passes over 8 slots; too short to judge the memory (%d needed)\n",
                    passes, kSettlingPasses + 2 * kWindowPasses);
        return;
    }
    const size_t span = kWindowPasses / kSampleEvery;
    const double settled = MeanOf(samples, kSettlingPasses / kSampleEvery, span);
    const double last = MeanOf(samples, samples.size() - span, span);
    const double growth = last / settled - 1.0;
    std::printf(
        "long run: %d passes over 8 slots; memory (PSS of the process tree after garbage "
        "collection, mean of every %dth pass) %.0f KiB over passes %d-%d, %.0f KiB over passes "
        "%d-%d: %+.1f %%\n",
        passes, kSampleEvery, settled, kSettlingPasses + 1, kSettlingPasses + kWindowPasses, last,
        passes - kWindowPasses + 1, passes, growth * 100.0);
    std::fflush(stdout);
    EXPECT_LT(growth, kAllowedGrowth);
}

}  // namespace
}  // namespace lumtrell
