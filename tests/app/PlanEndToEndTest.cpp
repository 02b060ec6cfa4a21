// The sign-in window on the real clock, through the window and the real engine: a window that
// begins about a minute after the run starts gets the sign-in request inside it, not before.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include "BrowserTestSupport.h"
#include "MainWindowFixture.h"
#include "app/MainWindow.h"
#include "cycle/RunPlan.h"
#include "signin/SignInRuleModel.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

using test::SharedSite;

class PlanEndToEndTest : public test::MainWindowEndToEnd {};

TEST_F(PlanEndToEndTest, TheSignInArrivesInsideAWindowThatBeginsAfterTheStart) {
    const QDateTime now = QDateTime::currentDateTime();
    // The next whole minute at least 20 s away, a window of one minute.
    QDateTime from(now.date(), QTime(now.time().hour(), now.time().minute()));
    from = from.addSecs(60);
    if (now.secsTo(from) < 20) from = from.addSecs(60);
    const QDateTime to = from.addSecs(60);
    if (to.date() != now.date()) GTEST_SKIP() << "the window would cross midnight";

    RunControl& run = test::Controls(*window).runControl();
    run.setPlan({.signInWindow = DaySpan{from.time(), to.time()}});
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    test::Controls(*window).signInRules().append(QStringLiteral("G@1#") + SharedSite().address(QStringLiteral("/sign")));
    test::Controls(*window).testButton()->click();  // the first pass: before the window, no sign-in
    ASSERT_TRUE(SharedSite().waitForPath("/echo", 15000).has_value()) << "the first pass loads the site";
    EXPECT_TRUE(test::Controls(*window).statusLine().text().contains(
        QStringLiteral("下次签到 ") + from.toString(QStringLiteral("HH:mm"))))
        << test::Controls(*window).statusLine().text().toStdString();

    test::Pump(int(QDateTime::currentDateTime().msecsTo(from)) - 1000);
    EXPECT_TRUE(SharedSite().requestsTo("/sign").empty()) << "nothing before the window";
    ASSERT_TRUE(test::WaitUntil([] { return !SharedSite().requestsTo("/sign").empty(); },
                                int(QDateTime::currentDateTime().msecsTo(to)) + 5000));
    const QDateTime seen = QDateTime::currentDateTime();
    EXPECT_GE(seen, from);
    EXPECT_LT(seen, to);
    EXPECT_EQ(SharedSite().requestsTo("/sign").size(), 1u);
    EXPECT_TRUE(run.today()->done);
}

}  // namespace
}  // namespace lumtrell
