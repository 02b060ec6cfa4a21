// A long timed run through the main window with the real engine against the loopback test
// site: eight filled slots, no pause between sites, pass after pass. Every pass loads every
// slot, passes never nest, and the memory of the program with its browser processes levels
// off instead of growing with the passes.
//
// LUMTRELL_LONG_RUN_PASSES sets the number of passes (30 when unset, the short run of the
// test suite); tools/long-run runs it long and prints the memory figures.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <cstdio>

#include "BrowserTestSupport.h"
#include "ProcessTree.h"
#include "app/MainWindow.h"
#include "ui_MainWindow.h"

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

// The memory is measured once the run has settled, after this many passes (or after a third
// of a short run), and again at the end.
constexpr int kSettlingPasses = 100;
constexpr double kAllowedGrowth = 0.10;

TEST(LongRun, EveryPassLoadsEverySlotPassesNeverNestAndMemoryLevelsOff) {
    const int passes = PassesToRun();
    const int settled = std::min(kSettlingPasses, std::max(1, passes / 3));

    // Requests per slot, counted on the site's thread; the site's own record is cleared
    // after every pass so that the test holds no more memory at the end than at the start.
    std::array<std::atomic<int>, 8> requests{};
    std::atomic<int> strays{0};
    SharedSite().clear();
    SharedSite().setRequestLogger([&](const test::RecordedRequest& request) {
        const int slot = request.queryValue("slot").toInt();
        if (request.path == "/echo" && slot >= 1 && slot <= 8)
            ++requests[slot - 1];
        else if (request.path != "/favicon.ico")
            ++strays;
    });

    QTemporaryDir dir;
    auto window = std::make_unique<MainWindow>(dir.path(), &SharedProfile());
    window->show();
    for (int slot = 1; slot <= 8; ++slot) {
        window->网址(slot)->setText(
            SharedSite().address(QStringLiteral("/echo?slot=%1").arg(slot)));
    }
    window->站点间隔().setPosition(0);

    int depth = 0, deepest = 0, finished = 0;
    QObject::connect(&window->runControl(), &RunControl::passStarted,
                     [&] { deepest = std::max(deepest, ++depth); });
    QObject::connect(&window->runControl(), &RunControl::passFinished, [&] {
        --depth;
        ++finished;
    });

    // A pass ends once every slot's request has come and every box has finished its load:
    // with no pause between sites the pass itself ends long before that, and a navigation
    // made before the last one of the same box produced its request could cancel it.
    int passesWithAllSlots = 0;
    const auto waitForPass = [&](int pass) {
        const bool arrived = WaitUntil([&] {
            for (const auto& n : requests)
                if (n.load() < pass) return false;
            return true;
        });
        const bool loaded = WaitUntil([&] {
            for (int slot = 1; slot <= 8; ++slot)
                if (window->浏览(slot)->loadState() == BrowserBoxApi::LoadState::Loading)
                    return false;
            return true;
        });
        bool exact = arrived && loaded;
        for (const auto& n : requests) exact = exact && n.load() == pass;
        if (exact) ++passesWithAllSlots;
        SharedSite().clear();
        return arrived && loaded;
    };

    qint64 settledKiB = 0;
    window->ui().挂机测试->click();  // the first pass runs inside the click
    // The run timer's own ticks (a minute apart) would add passes of their own; the test
    // ticks instead, right after each pass, as a very short period would.
    window->时钟().setPeriod(0);
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass > 1) emit window->时钟().tick();
        ASSERT_EQ(finished, pass) << "the pass did not end";
        ASSERT_TRUE(waitForPass(pass)) << "pass " << pass << " did not load every slot";
        if (pass == settled) settledKiB = test::TreePssKiB();
    }
    const qint64 endKiB = test::TreePssKiB();
    window->ui().挂机测试->click();  // stop
    SharedSite().setRequestLogger(nullptr);

    const double growth = double(endKiB - settledKiB) / double(settledKiB);
    std::printf(
        "long run: %d passes over 8 slots; memory (PSS of the process tree) %lld KiB "
        "after %d passes, %lld KiB after %d: %+.1f %%\n",
        passes, static_cast<long long>(settledKiB), settled, static_cast<long long>(endKiB), passes,
        growth * 100.0);
    std::fflush(stdout);

    EXPECT_EQ(passesWithAllSlots, passes) << "every pass loads each slot exactly once";
    EXPECT_EQ(strays.load(), 0);
    EXPECT_EQ(deepest, 1) << "passes never nest";
    EXPECT_EQ(depth, 0);
    EXPECT_TRUE(
        window->状态().text().startsWith(QStringLiteral("已停止刷新，上次刷新%1次").arg(passes)));
    EXPECT_LT(growth, kAllowedGrowth);
}

}  // namespace
}  // namespace lumtrell
