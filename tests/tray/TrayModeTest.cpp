#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "TrayModeFixture.h"
#include "about/AboutWindow.h"
#include "tray/Autostart.h"

namespace lumtrell {
namespace {

TEST(TrayMenuPositionTest, RightEdgeFivePixelsLeftOfThePointerTopFiveAbove) {
    struct Case {
        QPoint pointer;
        QSize menu;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{600, 400}, {80, 66}, {515, 395}},
        {{1279, 1023}, {120, 70}, {1154, 1018}},
        {{0, 0}, {80, 66}, {-85, -5}},  // off the screen: the menu keeps itself on it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrayMenuPosition(c.pointer, c.menu), c.topLeft)
            << "pointer " << c.pointer.x() << ", " << c.pointer.y();
    }
}

// Offscreen there is no notification area: these tests play the tray host, which may come
// and go.
class TrayModeTest : public TrayModeFixture {
protected:
    TrayModeTest() {
        tray->setTrayAvailableCheck([this] { return trayPresent; });
    }
    bool trayPresent = true;
};

// Every way a window gets minimised.
struct Minimise {
    const char* means;
    std::function<void(QWidget&)> minimise;
    bool hiddenInsideTheMinimise;
};
const Minimise kMinimisings[] = {
    {"program write", [](QWidget& w) { w.setWindowState(Qt::WindowMinimized); }, true},
    // What the title-bar button or the taskbar lead to: the window system's report.
    {"window system",
     [](QWidget& w) {
         w.windowHandle()->setWindowStates(Qt::WindowMinimized);
         // Without a window manager, X reports nothing back: stand in for its report.
         QCoreApplication::postEvent(w.windowHandle(),
                                     new QWindowStateChangeEvent(Qt::WindowNoState));
     },
     false},
    // These show the window again after the state change.
    {"showMinimized", [](QWidget& w) { w.showMinimized(); }, false},
    {"window state write", [](QWidget& w) { WriteWindowState(&w, WindowState::Minimised); }, false},
};

TEST_F(TrayModeTest, MinimisingByAnyMeansHidesIntoTheTrayWithTheStatusAsTooltip) {
    for (const Minimise& c : kMinimisings) {
        SCOPED_TRACE(c.means);
        ShowCentred();
        c.minimise(window);
        if (c.hiddenInsideTheMinimise) {
            EXPECT_FALSE(window.isVisible());
        }
        Settle();
        EXPECT_FALSE(window.isVisible());
        ASSERT_TRUE(tray->isInTray());
        EXPECT_EQ(tray->icon().toolTip(), kIdleText) << "the idle text is shown whole";
        EXPECT_EQ(tray->icon().systemIcon().icon().cacheKey(), window.windowIcon().cacheKey());
        EXPECT_TRUE(calls.empty()) << "tray mode does not touch the run";
        tray->LeaveTray();
        Settle();  // every report of this case handled before the next
    }
}

TEST_F(TrayModeTest, WithoutATrayMinimisingLeavesTheWindowReachableUntilATrayComes) {
    trayPresent = false;
    for (const Minimise& c : kMinimisings) {
        SCOPED_TRACE(c.means);
        ShowCentred();
        c.minimise(window);
        Settle();
        EXPECT_TRUE(window.isVisible()) << "hidden with no tray icon to bring it back";
        EXPECT_TRUE(window.isMinimized());
        EXPECT_FALSE(tray->isInTray());
        window.setWindowState(Qt::WindowNoState);  // back from the taskbar
        Settle();
    }
    // A tray host has started since: the next minimise goes into it.
    trayPresent = true;
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
    EXPECT_TRUE(calls.empty()) << "tray mode does not touch the run";
}

// The tooltip keeps only its start: the day's tally comes first, so that a long run
// message does not push it out.
TEST_F(TrayModeTest, TheTooltipShowsTheDaysTallyBeforeTheMessage) {
    ShowCentred();
    const QString tally = QStringLiteral("今日签到 5/6，站点3 需要登录");
    status->Write(kTickText);
    status->setAddition(StatusAddition::DayTally, tally);
    tray->EnterTray();
    EXPECT_EQ(tray->icon().toolTip(), tally + QChar(0x3000) + kTickText) << "whole, to the second";
    status->setAddition(StatusAddition::DayTally, QStringLiteral("今日签到 6/6"));
    EXPECT_EQ(tray->icon().toolTip(), QStringLiteral("今日签到 6/6") + QChar(0x3000) + kTickText);
    status->setAddition(StatusAddition::DayTally, QString());
    EXPECT_EQ(tray->icon().toolTip(), kTickText);
    tray->LeaveTray();
}

TEST_F(TrayModeTest, TooltipFollowsTheStatusLineWhileTheIconIsShown) {
    ShowCentred();
    status->Write(QStringLiteral("before"));
    EXPECT_FALSE(tray->icon().isShown());

    tray->EnterTray();
    EXPECT_EQ(tray->icon().toolTip(), QStringLiteral("before"));
    status->Write(kTickText);
    EXPECT_EQ(tray->icon().toolTip(), kTickText);
    const QString tooLong = kTickText + QChar(0x3000) + QString(kTrayTipMaxLength, QChar(0x5B57));
    status->Write(tooLong);
    EXPECT_EQ(tray->icon().toolTip(), TrayTipText(tooLong));
    EXPECT_EQ(tray->icon().toolTip(), kTickText + QChar(0x2026));

    tray->LeaveTray();
    status->Write(kStopText);
    EXPECT_FALSE(tray->icon().isShown()) << "a status write brought the icon back";
}

// A message is the tray's own word: said only while the window is in the tray.
TEST_F(TrayModeTest, MessagesAreShownOnlyWhileTheWindowIsInTheTray) {
    QStringList shown;
    tray->setMessageShower([&](const QString& title, const QString& text) {
        shown << title + QLatin1Char('|') + text;
    });
    ShowCentred();
    tray->ShowMessage(QStringLiteral("标题"), QStringLiteral("in view"), MessageWeight::NeedsUser);
    tray->EnterTray();
    tray->ShowMessage(QStringLiteral("标题"), QStringLiteral("in the tray"), MessageWeight::Lesser);
    tray->LeaveTray();
    tray->ShowMessage(QStringLiteral("标题"), QStringLiteral("back in view"), MessageWeight::NeedsUser);
    EXPECT_EQ(shown, QStringList{QStringLiteral("标题|in the tray")});
}

// A click on a message brings the window back and then does what the message was about.
TEST_F(TrayModeTest, AClickOnAMessageLeavesTheTrayAndDoesWhatTheMessageWasAbout) {
    tray->setMessageShower([](const QString&, const QString&) {});
    ShowCentred();
    tray->EnterTray();
    int done = 0;
    tray->ShowMessage(QStringLiteral("标题"), QStringLiteral("site 3"), MessageWeight::NeedsUser, [&] {
        EXPECT_TRUE(window.isVisible()) << "the window is back before the action";
        ++done;
    });
    emit tray->icon().systemIcon().messageClicked();
    Settle();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->isInTray());
    // A later click (of an older balloon) does nothing more.
    emit tray->icon().systemIcon().messageClicked();
    EXPECT_EQ(done, 1);
}

// A message that needs the user is not replaced by a lesser one in its minute: the lesser
// one is never shown, and a click still does what the shown message was about. The icon's
// removal takes the message with it: back in the tray, a lesser message is shown at once.
TEST_F(TrayModeTest, ALesserMessageDoesNotReplaceOneThatNeedsTheUser) {
    QStringList shown;
    tray->setMessageShower([&](const QString&, const QString& text) { shown << text; });
    ShowCentred();
    tray->EnterTray();
    QString clicked;
    tray->ShowMessage(QStringLiteral("Lumtrell 签到"), QStringLiteral("log in on site 3"), MessageWeight::NeedsUser,
                      [&] { clicked = QStringLiteral("site 3"); });
    (void)clock.Wait(2'000);
    tray->ShowMessage(QStringLiteral("Lumtrell 运行记录"), QStringLiteral("site 5 fails"), MessageWeight::Lesser,
                      [&] { clicked = QStringLiteral("site 5"); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("log in on site 3")});
    emit tray->icon().systemIcon().messageClicked();
    EXPECT_EQ(clicked, QStringLiteral("site 3"));

    // The click took the window out of the tray; in again, nothing holds.
    tray->EnterTray();
    tray->ShowMessage(QStringLiteral("Lumtrell 运行记录"), QStringLiteral("site 6 fails"), MessageWeight::Lesser);
    EXPECT_EQ(shown.last(), QStringLiteral("site 6 fails"));
    tray->ShowMessage(QStringLiteral("Lumtrell 签到"), QStringLiteral("check on site 4"), MessageWeight::NeedsUser);
    tray->LeaveTray();
    tray->EnterTray();
    tray->ShowMessage(QStringLiteral("Lumtrell 运行记录"), QStringLiteral("site 7 fails"), MessageWeight::Lesser);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("log in on site 3"), QStringLiteral("site 6 fails"),
                                  QStringLiteral("check on site 4"), QStringLiteral("site 7 fails")}));
    tray->LeaveTray();
}

// 暂停 stops the run's passes with the window left in the tray, and says so; 继续 starts the
// run again as it was started, with a pass now and the timer armed. The item follows the
// run, and is unavailable with neither a run nor a pause.
TEST_F(TrayModeTest, PauseStopsThePassesInTheTrayAndContinueResumesThem) {
    QAction* pause = Item("暂停");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isEnabled()) << "no run";
    pause->trigger();
    EXPECT_TRUE(calls.empty());

    ShowCentred();
    trayButton->click();
    Settle();
    ASSERT_TRUE(tray->isInTray());
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_EQ(pause->text(), QStringLiteral("暂停"));
    calls.clear();

    pause->trigger();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_FALSE(run->isRunActive());
    EXPECT_TRUE(timer.isDisabled()) << "the timer brings no pass";
    EXPECT_TRUE(tray->isPaused());
    EXPECT_FALSE(window.isVisible()) << "the window stays in the tray";
    EXPECT_TRUE(tray->isInTray());
    EXPECT_TRUE(status->message().startsWith(QStringLiteral("已暂停"))) << status->message().toStdString();
    EXPECT_TRUE(tray->icon().toolTip().startsWith(QStringLiteral("已暂停")));
    EXPECT_EQ(pause->text(), QStringLiteral("继续"));
    EXPECT_TRUE(pause->isEnabled());

    pause->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"stopRun", "startRun", "refreshPass"}));
    EXPECT_EQ(run->mode(), RunMode::Tray);
    EXPECT_FALSE(timer.isDisabled());
    EXPECT_EQ(timer.period(), RunControl::RunPeriodMs(10));
    EXPECT_FALSE(tray->isPaused());
    EXPECT_FALSE(atStart.windowVisible) << "the run starts again in the tray";
    EXPECT_TRUE(atPass.inTray);
    EXPECT_EQ(tray->icon().toolTip(), kStartText);
    EXPECT_EQ(pause->text(), QStringLiteral("暂停"));

    // A pause ends with any start of a run; a stop of the run leaves nothing to resume.
    pause->trigger();
    tray->LeaveTray();
    calls.clear();
    run->StartRun(RunMode::Test);
    EXPECT_FALSE(tray->isPaused());
    EXPECT_EQ(pause->text(), QStringLiteral("暂停"));
    run->StopRun();
    EXPECT_FALSE(pause->isEnabled());
    pause->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "stopRun"}));
}

// A test run hidden into the tray by a minimise is paused and resumed as a test run.
TEST_F(TrayModeTest, ContinueResumesARunAsItWasStarted) {
    ShowCentred();
    run->StartRun(RunMode::Test);
    window.setWindowState(Qt::WindowMinimized);
    Settle();
    ASSERT_TRUE(tray->isInTray());
    Item("暂停")->trigger();
    Item("暂停")->trigger();
    EXPECT_EQ(run->mode(), RunMode::Test);
    EXPECT_FALSE(window.isVisible());
    run->StopRun();
}

TEST_F(TrayModeTest, LeftClickOrShowBringsTheWindowBackWhereItWasAndRemovesTheIcon) {
    const struct {
        const char* means;
        std::function<void()> act;
    } cases[] = {
        {"tray event 1", [this] { tray->TrayEvent(1); }},
        {"left click on the icon",
         [this] {
             emit tray->icon().systemIcon().activated(QSystemTrayIcon::Trigger);
             Settle();
         }},
        {"menu item 显示", [this] { Item("显示")->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.means);
        window.show();
        window.move(10, 20);
        window.setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(tray->isInTray());

        c.act();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(ReadWindowState(&window), WindowState::Normal);
        EXPECT_EQ(window.pos(), QPoint(10, 20)) << "where the user left it";
        EXPECT_FALSE(tray->icon().isShown());
        Settle();
        EXPECT_TRUE(window.isVisible()) << "the restore led back into the tray";
        EXPECT_EQ(window.pos(), QPoint(10, 20));
    }
}

// The window keeps its place through every trip to the tray and back: in by the tray button
// or by minimising, back by the icon or the menu, again and again. A window already in view
// that is asked to leave the tray stays where it is; one never shown comes out centred.
TEST_F(TrayModeTest, TheWindowKeepsItsPlaceThroughEveryTripToTheTray) {
    const struct {
        const char* in;
        std::function<void()> act;
    } ways[] = {
        {"tray button", [this] { trayButton->click(); }},
        {"minimise", [this] { window.setWindowState(Qt::WindowMinimized); }},
    };
    window.show();
    const QPoint place(37, 61);
    window.move(place);
    for (const auto& way : ways) {
        for (const char* back : {"icon", "显示"}) {
            SCOPED_TRACE(std::string(way.in) + ", back by " + back);
            way.act();
            Settle();
            ASSERT_TRUE(tray->isInTray());
            ASSERT_FALSE(window.isVisible());
            if (std::string(back) == "icon") {
                emit tray->icon().systemIcon().activated(QSystemTrayIcon::Trigger);
                Settle();
            } else {
                Item("显示")->trigger();
            }
            ASSERT_TRUE(window.isVisible());
            EXPECT_EQ(window.pos(), place);
            Settle();
            EXPECT_EQ(window.pos(), place);
            if (run->isRunActive()) run->StopRun();
        }
    }
    tray->LeaveTray();  // in view already: it stays
    EXPECT_EQ(window.pos(), place);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayModeTest, AWindowNeverShownLeavesTheTrayCentred) {
    tray->EnterTray();
    ASSERT_TRUE(tray->isInTray());
    tray->LeaveTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), CentredPlace());
}

TEST_F(TrayModeTest, RightClickOpensTheMenuAtThePointerAndLeavesTheWindowHidden) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    const QPoint pointer(600, 400);
    QCursor::setPos(pointer);
    ASSERT_EQ(QCursor::pos(), pointer);

    emit tray->icon().systemIcon().activated(QSystemTrayIcon::Context);
    Settle();
    ASSERT_TRUE(tray->menu().isVisible());
    EXPECT_EQ(tray->menu().geometry().topLeft(), QPoint(600 - tray->menu().width() - 5, 395));
    EXPECT_EQ(tray->menu().geometry().right(), 600 - 5 - 1) << "the right edge is 5 pixels left";
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
    tray->menu().hide();

    tray->TrayEvent(3);
    EXPECT_TRUE(tray->menu().isVisible()) << "tray event 3 opens the menu as the right click does";
}

TEST_F(TrayModeTest, DoubleClickAndOtherCodesDoNothing) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    for (int code : {2, 0, 4, -1, 0x8064}) {
        tray->TrayEvent(code);
        Settle();
        EXPECT_FALSE(window.isVisible()) << "code " << code;
        EXPECT_TRUE(tray->isInTray()) << "code " << code;
        EXPECT_FALSE(tray->menu().isVisible()) << "code " << code;
    }
    emit tray->icon().systemIcon().activated(QSystemTrayIcon::MiddleClick);
    Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(tray->menu().isVisible());
}

TEST_F(TrayModeTest, AboutOpensTheAboutWindowAndTheMainWindowStaysInTheTray) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    Item("关于")->trigger();
    bool aboutShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        aboutShown = aboutShown || (qobject_cast<AboutWindow*>(widget) && widget->isVisible());
    }
    EXPECT_TRUE(aboutShown);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
}

TEST_F(TrayModeTest, MaximisingOrMovingDoesNotEnterTheTray) {
    ShowCentred();
    window.showMaximized();
    Settle();
    window.showNormal();
    window.move(30, 40);
    Settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->isInTray());
}

TEST_F(TrayModeTest, TrayButtonStartsARunWithTheWindowInTheTray) {
    ShowCentred();
    trayButton->click();

    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass"}));
    // The minimise put the window into the tray before the run started...
    EXPECT_FALSE(atStart.windowVisible);
    EXPECT_TRUE(atStart.inTray);
    EXPECT_EQ(atStart.tooltip, kIdleText);
    // ...and the second EnterTray gave the icon the new status before the pass.
    EXPECT_TRUE(atPass.inTray);
    EXPECT_EQ(atPass.tooltip, kStartText);
    Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(tray->icon().toolTip(), kStartText);
}

TEST_F(TrayModeTest, TrayButtonWithoutATrayMinimisesTheWindowAndRunsTheSame) {
    trayPresent = false;
    ShowCentred();
    trayButton->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass"}));
    EXPECT_TRUE(atPass.windowVisible);
    EXPECT_FALSE(atPass.inTray);
    Settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(tray->isInTray());

    // Restored from the taskbar, the button stops the run and the window stays.
    window.setWindowState(Qt::WindowNoState);
    calls.clear();
    trayButton->click();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    // A tray host has started since: the next start goes into it.
    trayPresent = true;
    trayButton->click();
    Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
    EXPECT_EQ(tray->icon().toolTip(), kStartText);
}

TEST_F(TrayModeTest, TrayButtonDuringARunStopsItAndLeavesTheWindowWhereItIs) {
    // Shown from the tray first, as the user reaches the button.
    ShowCentred();
    trayButton->click();
    tray->TrayEvent(1);
    const QPoint place = window.pos();
    calls.clear();

    trayButton->click();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), place);
    EXPECT_FALSE(tray->isInTray());

    // A stop while the window is in the tray does not show it; the tooltip takes the text.
    trayButton->click();
    calls.clear();
    tray->TrayButtonClicked();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(tray->icon().toolTip(), kStopText);
}

TEST_F(TrayModeTest, TrayButtonAsksTheRunControlNotItsCaption) {
    ShowCentred();
    run->StartRun(RunMode::Test);  // a run is active, whatever the caption says
    calls.clear();
    trayButton->click();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_TRUE(window.isVisible());

    calls.clear();
    trayButton->setText(QStringLiteral("停止一键挂机"));
    trayButton->click();  // no run is active: a start
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass"}));
}

// The --tray start: the click comes right after the window is shown.
TEST_F(TrayModeTest, TrayButtonRightAfterShowStartsInTheTray) {
    ShowCentred();
    tray->TrayButtonClicked();
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass"}));
    EXPECT_TRUE(atStart.inTray);
    QTest::qWait(200);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
    EXPECT_EQ(tray->icon().toolTip(), kStartText);
}

TEST_F(TrayModeTest, WindowEventsDuringAPassReachTheTray) {
    // The pass waits with the events running: the user shows the window from the tray and
    // stops the run before the pass ends.
    passBody = [this] {
        QTimer::singleShot(20, &window, [this] { tray->TrayEvent(1); });
        QTimer::singleShot(40, &window, [this] { trayButton->click(); });
        EXPECT_EQ(PumpedWait(200), WaitResult::Elapsed);
    };
    ShowCentred();
    trayButton->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass", "stopRun"}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->isInTray());
}

// A tray host that ends while the window is hidden in it takes the icon along: the window
// must come out, minimised to the taskbar, by the next pass or tick of the run.
TEST_F(TrayModeTest, AWindowLeftInATrayThatWentAwayComesOutAtTheNextPassOrTick) {
    const struct {
        const char* at;
        std::function<void()> next;
    } cases[] = {
        {"a pass", [this] { run->TimerTick(); }},
        {"a tick of the run timer", [this] { tray->CheckTrayStillThere(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        trayPresent = true;
        ShowCentred();
        trayButton->click();
        Settle();
        ASSERT_TRUE(tray->isInTray());
        ASSERT_FALSE(window.isVisible());

        trayPresent = false;  // the host ends
        Settle();
        EXPECT_FALSE(window.isVisible()) << "nothing polls between passes";
        calls.clear();
        c.next();
        Settle();
        EXPECT_TRUE(window.isVisible()) << "stranded: hidden with no icon";
        EXPECT_TRUE(window.isMinimized()) << "on the taskbar, as with no tray at all";
        EXPECT_FALSE(tray->isInTray());
        EXPECT_TRUE(run->isRunActive()) << "the run goes on";

        // Restored from the taskbar and minimised again: still reachable.
        window.setWindowState(Qt::WindowNoState);
        Settle();
        window.setWindowState(Qt::WindowMinimized);
        Settle();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(tray->isInTray());
        run->StopRun();
        window.setWindowState(Qt::WindowNoState);
        Settle();
    }
}

TEST_F(TrayModeTest, WhileTheTrayIsThereAPassLeavesTheWindowInIt) {
    ShowCentred();
    trayButton->click();
    Settle();
    run->TimerTick();
    tray->CheckTrayStillThere();
    Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
    // A window out of the tray is not touched either.
    tray->LeaveTray();
    trayPresent = false;
    tray->CheckTrayStillThere();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(TrayModeTest, QuitAsksItsCheckFirstAndAFalseAnswerKeepsEverything) {
    int asked = 0;
    tray->setQuitCheck([&] {
        ++asked;
        return false;
    });
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(tray->isInTray());
    Item("退出")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(IsQuitting());
    EXPECT_TRUE(tray->isInTray()) << "the icon stays";
}

class TrayQuitTest : public TrayQuitFixture {
protected:
    TrayQuitTest() {
        tray->setTrayAvailableCheck([] { return true; });
    }
};

TEST_F(TrayQuitTest, QuitRemovesTheIconAndEndsTheProgramWithCodeZeroDuringAPass) {
    EXPECT_EXIT(ExitWith(QuitDuringAPass()), ::testing::ExitedWithCode(0), "");
}

// The start with the desktop from the tray menu, against a config home of the test's own.
TEST_F(TrayModeTest, TheAutostartItemWritesAndRemovesTheEntryAndShowsWhetherItIsThere) {
    QTemporaryDir configHome;
    const QString program = QStringLiteral("/opt/lumtrell/lumtrell");
    const QString dataDir = QStringLiteral("/home/user/论坛 数据");
    const Autostart probe = Autostart::InConfigHome(configHome.path());
    EXPECT_FALSE(tray->autostartAction().isVisible()) << "not offered yet";
    tray->OfferAutostart(Autostart::InConfigHome(configHome.path()), program, dataDir);
    QAction& item = tray->autostartAction();
    EXPECT_TRUE(item.isVisible());
    EXPECT_TRUE(item.isCheckable());
    EXPECT_FALSE(item.isChecked());

    item.trigger();  // check: the entry is written
    EXPECT_TRUE(item.isChecked());
    EXPECT_TRUE(probe.IsSet(program, dataDir));

    // Removed behind the program's back: the menu shows it when it next opens.
    ASSERT_TRUE(QFile::remove(AutostartEntryPath(configHome.path())));
    emit tray->menu().aboutToShow();
    EXPECT_FALSE(item.isChecked());

    item.trigger();
    ASSERT_TRUE(item.isChecked());
    item.trigger();  // uncheck: the entry goes
    EXPECT_FALSE(item.isChecked());
    EXPECT_FALSE(QFile::exists(AutostartEntryPath(configHome.path())));
}

TEST_F(TrayModeTest, AnAutostartEntryThatCannotBeWrittenIsSaidOnTheStatusLine) {
    QTemporaryDir dir;
    // A file where the config home's autostart folder would be.
    const QString configHome = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(configHome));
    QFile blocker(configHome + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    tray->OfferAutostart(Autostart::InConfigHome(configHome), QStringLiteral("/usr/bin/lumtrell"),
                         dir.path());
    tray->autostartAction().trigger();
    EXPECT_FALSE(tray->autostartAction().isChecked()) << "the mark shows what is on disk";
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("开机自动托盘挂机设置失败：")))
        << status->text().toStdString();
}

}  // namespace
}  // namespace lumtrell
