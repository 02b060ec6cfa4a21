#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "cycle/PumpedWait.h"
#include "cycle/Quitting.h"

namespace lumtrell {
namespace {

// The timings below are lower bounds, or upper bounds far above the expected figure: the
// tests share a busy machine.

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
    for (const qint64 delay : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()}) {
        QObject context;
        bool dispatched = false;
        QTimer::singleShot(0, &context, [&] { dispatched = true; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(PumpedWait(delay), WaitResult::Elapsed);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_FALSE(dispatched) << "delay " << delay;
    }
}

TEST(PumpedWaitTest, AWakeUpEndsItsOwnWaitEarlyAndNoOther) {
    QObject context;
    WakeUp outerWake, innerWake;
    QElapsedTimer clock;
    qint64 innerEndedAt = -1;
    // A handler of the outer wait waits itself; the outer wait's wake-up comes during the
    // inner wait and must not end it.
    QTimer::singleShot(50, &context, [&] {
        QTimer::singleShot(50, &context, [&] { outerWake(); });
        EXPECT_EQ(PumpedWait(300, &innerWake), WaitResult::Elapsed);
        innerEndedAt = clock.elapsed();
    });
    clock.start();
    EXPECT_EQ(PumpedWait(60'000, &outerWake), WaitResult::Elapsed);
    const qint64 outerEndedAt = clock.elapsed();
    EXPECT_GE(innerEndedAt, 350) << "the inner wait lasted its time";
    EXPECT_GE(outerEndedAt, innerEndedAt);
    EXPECT_LT(outerEndedAt, 10'000) << "the wake-up ended the outer wait";
    EXPECT_FALSE(IsQuitting()) << "a wake-up is no quit";
    outerWake();  // no wait runs: nothing happens
    innerWake();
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

class QuittingTest : public ::testing::Test {
protected:
    void TearDown() override { ResetQuittingForTests(); }
};

TEST_F(QuittingTest, BeginQuittingEndsAPendingWaitAtOnce) {
    // A long wait, and waits too long for one QTimer countdown: none of them may end before
    // quitting begins. 4,294,968,000 ms cut to 32 bits is 704 ms.
    for (const qint64 delay : {qint64(60'000), qint64(3'600'000'000), qint64(4'294'968'000)}) {
        const int quitAfterMs = delay == 4'294'968'000 ? 900 : 100;
        QObject context;
        QTimer::singleShot(quitAfterMs, &context, [] { BeginQuitting(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(PumpedWait(delay), WaitResult::Quitting) << delay;
        EXPECT_GE(clock.elapsed(), quitAfterMs) << delay;
        EXPECT_LT(clock.elapsed(), quitAfterMs + 10'000) << delay;
        ResetQuittingForTests();
    }
}

TEST_F(QuittingTest, EveryNestedWaitReturnsQuitting) {
    QObject context;
    std::optional<WaitResult> inner;
    QTimer::singleShot(50, &context, [&] { inner = PumpedWait(60'000); });
    QTimer::singleShot(200, &context, [] { BeginQuitting(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(PumpedWait(60'000), WaitResult::Quitting);
    EXPECT_EQ(inner, WaitResult::Quitting);
    EXPECT_LT(clock.elapsed(), 10'000);
}

TEST_F(QuittingTest, WaitBegunAfterQuittingReturnsAtOnce) {
    BeginQuitting();
    QObject context;
    bool dispatched = false;
    QTimer::singleShot(0, &context, [&] { dispatched = true; });
    for (const qint64 delay : {60'000, 0}) EXPECT_EQ(PumpedWait(delay), WaitResult::Quitting) << delay;
    EXPECT_FALSE(dispatched) << "a wait begun after quitting dispatched events";
}

// QCoreApplication::quit leaves every later event loop of the process unable to run, so
// this scenario runs in a fresh process. It returns the empty text on success, else what
// went wrong.
[[noreturn]] void ExitWith(const std::string& failure) {
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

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

TEST(ApplicationQuitTest, ApplicationQuitDuringAWaitCountsAsQuitting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWith(InApplicationLoop(ApplicationQuitDuringWait)),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lumtrell
