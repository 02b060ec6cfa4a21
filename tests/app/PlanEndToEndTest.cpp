// The sign-in window on the real clock, through the window and the real engine: a window that
// begins 15 s after the run starts gets the sign-in request inside it, not before.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include "BrowserTestSupport.h"
#include "MainWindowFixture.h"
#include "app/MainWindow.h"
#include "cycle/RunClock.h"
#include "plan/RunPlan.h"
#include "signin/SignInRuleModel.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

using test::SharedSite;

// The real clock, its wall time moved to 12:00:45 today, so that the test never waits for a
// whole minute of the day to come round nor skips near midnight. Time runs as it does, and the
// engine and the timers are real.
class ShiftedClock : public RunClock {
public:
    explicit ShiftedClock(const QDateTime& seemsNow)
        : shiftMs_(QDateTime::currentDateTime().msecsTo(seemsNow)) {}
    QDateTime now() const override { return SystemClock().now().addMSecs(shiftMs_); }
    qint64 elapsedMs() const override { return SystemClock().elapsedMs(); }
    WaitResult Wait(qint64 milliseconds, WakeUp* wake) override { return SystemClock().Wait(milliseconds, wake); }

private:
    qint64 shiftMs_;
};

class PlanEndToEndTest : public test::MainWindowEndToEnd {
protected:
    ShiftedClock clock{QDateTime(QDate::currentDate(), QTime(12, 0, 45))};
};

TEST_F(PlanEndToEndTest, TheSignInArrivesInsideAWindowThatBeginsAfterTheStart) {
    window.reset();
    window = std::make_unique<MainWindow>(dir.path(), &test::SharedProfile(), clock);
    test::Controls(*window).siteIntervalSlider().setPosition(0);
    window->show();
    // A window of one minute beginning 15 s after the start; passes stay a minute apart, so the
    // sign-in comes a minute after the first pass, inside the window.
    const QDateTime from(QDate::currentDate(), QTime(12, 1));
    const QDateTime to = from.addSecs(60);

    RunControl& run = test::Controls(*window).runControl();
    run.setPlan({.signInWindow = DaySpan{from.time(), to.time()}});
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    test::Controls(*window).signInRules().append(QStringLiteral("G@1#") + SharedSite().address(QStringLiteral("/sign")));
    SharedSite().setCannedAnswer("/sign", {200, "text/html; charset=utf-8",
                                           QStringLiteral("<title>提示</title><p>签到成功！</p>").toUtf8()});
    test::Controls(*window).testButton()->click();  // the first pass: before the window, no sign-in
    ASSERT_TRUE(SharedSite().waitForPath("/echo", 15000).has_value()) << "the first pass loads the site";
    EXPECT_TRUE(test::Controls(*window).statusLine().text().contains(
        QStringLiteral("下次签到 ") + from.toString(QStringLiteral("HH:mm"))))
        << test::Controls(*window).statusLine().text().toStdString();

    test::Pump(int(clock.now().msecsTo(from)) - 1000);
    EXPECT_TRUE(SharedSite().requestsTo("/sign").empty()) << "nothing before the window";
    ASSERT_TRUE(test::WaitUntil([] { return !SharedSite().requestsTo("/sign").empty(); },
                                int(clock.now().msecsTo(to)) + 5000));
    const QDateTime seen = clock.now();
    EXPECT_GE(seen, from);
    EXPECT_LT(seen, to);
    EXPECT_EQ(SharedSite().requestsTo("/sign").size(), 1u);
    // The day is made once the answer says so.
    EXPECT_TRUE(test::WaitUntil([&] { return run.today()->done; }, 10000));
}

}  // namespace
}  // namespace lumtrell
