#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "cycle/PumpedWait.h"
#include "cycle/Quitting.h"

namespace lumtrell {
namespace {

// The timings below are lower bounds, or upper bounds far above the expected figure: the
// tests share a busy machine.

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(WaitMillisecondsTest, ResolvesDelayAndUnit) {
    struct Case {
        std::optional<int> delay, unit;
        std::optional<qint64> expected;  // nullopt: practically endless
    };
    const std::optional<int> omitted;
    const std::optional<qint64> endless;
    const Case cases[] = {
        // Omitted delay: endless with unit 0 or omitted, otherwise a delay of 0.
        {omitted, omitted, endless},
        {omitted, 0, endless},
        {omitted, 1, 0},
        {omitted, 7, 0},
        {omitted, -1, 0},
        // The unit table; an unlisted unit is its own multiplier.
        {5000, omitted, 5000},
        {5000, 0, 5000},
        {2, 1, 2'000},
        {2, 2, 120'000},
        {2, 3, 7'200'000},
        {2, 7, 14},
        {3, 1000, 3000},
        // Zero or less returns at once; two negatives make a positive wait.
        {0, omitted, 0},
        {-1, omitted, 0},
        {2, -5, 0},
        {-2, -5, 10},
        {kIntMin, 1, 0},
        // Beyond QTimer's int range but finite.
        {1000, 3, 3'600'000'000},
        {kIntMax, 1, 2'147'483'647'000},
        // From 18,000,000 × 18,000,000 ms on, practically endless; no product overflows.
        {17'999'999, 18'000'000, 323'999'982'000'000},
        {18'000'000, 18'000'000, endless},
        {kIntMax, kIntMax, endless},
        {kIntMin, kIntMin, endless},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaitMilliseconds(c.delay, c.unit), c.expected)
            << "delay " << (c.delay ? std::to_string(*c.delay) : "omitted") << ", unit "
            << (c.unit ? std::to_string(*c.unit) : "omitted");
    }
}

// Posts a left click to the button through the event queue, as the window system would.
void PostClick(QPushButton& button) {
    const QPointF inside(button.width() / 2.0, button.height() / 2.0);
    const QPointF global = button.mapToGlobal(inside);
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonPress, inside, global, Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier));
}

TEST(PumpedWaitTest, ClickDuringTheWaitRunsAtOnceAndTheWaitStillLastsItsTime) {
    QPushButton button("挂机测试");
    button.resize(120, 30);
    button.show();
    QElapsedTimer clock;
    qint64 clickedAt = -1;
    QObject::connect(&button, &QPushButton::clicked, [&] { clickedAt = clock.elapsed(); });
    QTimer::singleShot(100, &button, [&] { PostClick(button); });

    clock.start();
    const WaitResult result = PumpedWait(400);
    const qint64 returnedAt = clock.elapsed();

    EXPECT_EQ(result, WaitResult::Elapsed);
    EXPECT_GE(returnedAt, 400);
    ASSERT_GE(clickedAt, 100) << "the click was not handled during the wait";
    EXPECT_LT(clickedAt, 400) << "the click waited for the end of the pause";
}

TEST(PumpedWaitTest, EventsArrivingThroughoutDoNotPushTheDeadlineBack) {
    QObject context;
    int ticks = 0;
    QTimer busy;
    busy.setInterval(2);
    QObject::connect(&busy, &QTimer::timeout, &context, [&] {
        ++ticks;
        QTimer::singleShot(0, &context, [] {});
    });
    busy.start();

    QElapsedTimer clock;
    clock.start();
    const WaitResult result = PumpedWait(300);
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(result, WaitResult::Elapsed);
    EXPECT_GE(elapsed, 300);
    EXPECT_LT(elapsed, 3000);
    EXPECT_GT(ticks, 10) << "events were not dispatched during the wait";
}

TEST(PumpedWaitTest, WaitOfZeroOrLessDispatchesNothingAndReturnsAtOnce) {
    struct Case {
        std::optional<int> delay, unit;
    };
    const Case cases[] = {{0, std::nullopt}, {-1, std::nullopt}, {std::nullopt, 1}, {2, -5}};
    for (const Case& c : cases) {
        QObject context;
        bool dispatched = false;
        QTimer::singleShot(0, &context, [&] { dispatched = true; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(PumpedWait(c.delay, c.unit), WaitResult::Elapsed);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_FALSE(dispatched) << "delay " << c.delay.value_or(0) << ", unit "
                                 << c.unit.value_or(0);
    }
}

TEST(PumpedWaitTest, UnitMultipliesTheDelay) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(PumpedWait(30, 7), WaitResult::Elapsed);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 210);
    EXPECT_LT(elapsed, 5000) << "unit 7 is not a unit of seconds";
}

TEST(PumpedWaitTest, NestedWaitEndsBeforeTheOuterWait) {
    QObject context;
    QElapsedTimer clock;
    qint64 innerEndedAt = -1;
    WaitResult innerResult = WaitResult::Quitting;
    // A handler dispatched by the outer wait waits longer than the outer wait's time.
    QTimer::singleShot(50, &context, [&] {
        innerResult = PumpedWait(300);
        innerEndedAt = clock.elapsed();
    });

    clock.start();
    const WaitResult outerResult = PumpedWait(100);
    const qint64 outerEndedAt = clock.elapsed();

    EXPECT_EQ(innerResult, WaitResult::Elapsed);
    EXPECT_EQ(outerResult, WaitResult::Elapsed);
    ASSERT_GE(innerEndedAt, 350);
    EXPECT_GE(outerEndedAt, innerEndedAt);
}

// Quitting cannot be undone inside a process (and QCoreApplication::quit leaves every later
// event loop unable to run), so each of these scenarios runs in a fresh process. A
// scenario returns the empty text on success, else what went wrong.
[[noreturn]] void ExitWith(const std::string& failure) {
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

#define EXPECT_SCENARIO(scenario) EXPECT_EXIT(ExitWith(scenario), ::testing::ExitedWithCode(0), "")

class QuittingTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

std::string QuitDuringWait(std::optional<int> delay, std::optional<int> unit, int quitAfterMs) {
    QObject context;
    QTimer::singleShot(quitAfterMs, &context, [] { BeginQuitting(); });
    QElapsedTimer clock;
    clock.start();
    const WaitResult result = PumpedWait(delay, unit);
    const qint64 elapsed = clock.elapsed();
    if (result != WaitResult::Quitting) return "the wait ended as Elapsed";
    if (elapsed < quitAfterMs) return "the wait ended before quitting began";
    if (elapsed > quitAfterMs + 10'000) return "the wait went on after quitting began";
    return {};
}

TEST_F(QuittingTest, BeginQuittingEndsAPendingWaitAtOnce) {
    struct Case {
        std::optional<int> delay, unit;
        int quitAfterMs;
    };
    // A long wait, the endless waits, and waits too long for one QTimer countdown: none of
    // them may end before quitting begins. 4,294,968,000 ms cut to 32 bits is 704 ms.
    const Case cases[] = {{60'000, std::nullopt, 200}, {std::nullopt, std::nullopt, 200},
                          {std::nullopt, 0, 200},      {1000, 3, 200},
                          {4'294'968, 1000, 1200},     {kIntMax, 1, 200},
                          {kIntMax, kIntMax, 200}};
    for (const Case& c : cases) {
        EXPECT_SCENARIO(QuitDuringWait(c.delay, c.unit, c.quitAfterMs))
            << "delay " << c.delay.value_or(0) << ", unit " << c.unit.value_or(0);
    }
}

std::string QuitDuringNestedWaits() {
    QObject context;
    std::string failure;
    bool innerReturned = false;
    QTimer::singleShot(50, &context, [&] {
        if (PumpedWait(60'000) != WaitResult::Quitting) failure = "the inner wait ended as Elapsed";
        innerReturned = true;
    });
    QTimer::singleShot(200, &context, [] { BeginQuitting(); });
    QElapsedTimer clock;
    clock.start();
    const WaitResult outer = PumpedWait(60'000);
    if (!failure.empty()) return failure;
    if (!innerReturned) return "the inner wait never returned";
    if (outer != WaitResult::Quitting) return "the outer wait ended as Elapsed";
    if (clock.elapsed() > 10'000) return "the waits went on after quitting began";
    return {};
}

TEST_F(QuittingTest, EveryNestedWaitReturnsQuitting) { EXPECT_SCENARIO(QuitDuringNestedWaits()); }

std::string WaitAfterQuitting() {
    BeginQuitting();
    QObject context;
    bool dispatched = false;
    QTimer::singleShot(0, &context, [&] { dispatched = true; });
    for (int delay : {60'000, 0}) {
        if (PumpedWait(delay) != WaitResult::Quitting) {
            return "a wait of " + std::to_string(delay) + " begun after quitting was Elapsed";
        }
    }
    if (PumpedWait() != WaitResult::Quitting) return "the endless wait was not ended";
    if (dispatched) return "a wait begun after quitting dispatched events";
    return {};
}

TEST_F(QuittingTest, WaitBegunAfterQuittingReturnsAtOnce) { EXPECT_SCENARIO(WaitAfterQuitting()); }

std::string ApplicationQuitDuringWait() {
    QObject context;
    QTimer::singleShot(200, &context, [] { QCoreApplication::quit(); });
    QElapsedTimer clock;
    clock.start();
    if (PumpedWait(60'000) != WaitResult::Quitting) return "the wait ended as Elapsed";
    if (clock.elapsed() > 10'000) return "the wait went on after the application quit";
    if (!IsQuitting()) return "the program is not marked as quitting";
    if (PumpedWait(1000) != WaitResult::Quitting) return "a later wait was Elapsed";
    return {};
}

// QCoreApplication::quit acts only while the application's own loop runs, as in the program.
std::string InApplicationLoop(std::string (*scenario)()) {
    std::string failure = "the scenario never ran";
    QTimer::singleShot(0, [&] { failure = scenario(); });
    QCoreApplication::exec();
    return failure;
}

TEST_F(QuittingTest, ApplicationQuitDuringAWaitCountsAsQuitting) {
    EXPECT_SCENARIO(InApplicationLoop(ApplicationQuitDuringWait));
}

}  // namespace
}  // namespace lumtrell
