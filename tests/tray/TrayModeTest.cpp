#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "about/AboutWindow.h"
#include "controls/RunTimer.h"
#include "controls/StatusLine.h"
#include "controls/WindowState.h"
#include "cycle/PumpedWait.h"
#include "cycle/Quitting.h"
#include "tray/TrayMode.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

const QString kIdleText =
    QStringLiteral("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");
const QString kStartText =
    QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2024-03-05 07:08:09");
const QString kTickText =
    QStringLiteral("正在执行，已累计执行2次，上次执行时间：2024-03-05 07:09:09");
const QString kStopText =
    QStringLiteral("已停止刷新，上次刷新2次，最近执行时间：2024-03-05 07:09:09");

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

// The main window's part in tray mode, played by plain widgets: the two run buttons, the
// status line, the run timer and the tray menu. The run control is played by hooks that
// record their calls and do what the real ones do to the timer and the status line.
class TrayModeTest : public ::testing::Test {
protected:
    TrayModeTest() {
        window.setWindowTitle(QStringLiteral("Lumtrell"));
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::darkGreen);
        window.setWindowIcon(QIcon(pixmap));
        window.setFixedSize(521, 398);
        auto* layout = new QVBoxLayout(&window);
        testButton = new QPushButton(QStringLiteral("挂机测试"));
        trayButton = new QPushButton(QStringLiteral("一键托盘挂机"));
        auto* bar = new QStatusBar;
        layout->addWidget(testButton);
        layout->addWidget(trayButton);
        layout->addWidget(bar);
        status =
            new StatusLine(bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
        for (const char* item : {"显示", "关于", "退出"}) {
            menu.addAction(QString::fromUtf8(item))->setObjectName(QString::fromUtf8(item));
        }
        timer.setDisabled(true);
        status->write(kIdleText);

        TrayRunHooks hooks;
        hooks.startRun = [this] {
            calls.push_back("startRun");
            atStart = {window.isVisible(), tray->isInTray(), tray->icon().toolTip()};
            timer.setDisabled(false);
            status->write(kStartText);
        };
        hooks.stopRun = [this] {
            calls.push_back("stopRun");
            timer.setDisabled(true);
            status->write(kStopText);
        };
        hooks.refreshPass = [this] {
            calls.push_back("refreshPass");
            atPass = {window.isVisible(), tray->isInTray(), tray->icon().toolTip()};
            if (passBody) passBody();
        };
        tray = std::make_unique<TrayMode>(&window, *status, menu, *testButton, *trayButton, timer,
                                          hooks);
    }

    ~TrayModeTest() override {
        menu.hide();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* about = qobject_cast<AboutWindow*>(widget)) delete about;
        }
    }

    void ShowCentred() {
        window.show();
        WriteWindowState(&window, WindowState::Centred);
    }

    // Runs whatever the minimise or show left queued.
    static void Settle() { QTest::qWait(20); }

    QAction* Item(const char* name) { return menu.findChild<QAction*>(QString::fromUtf8(name)); }

    QPoint CentredPlace() const {
        const QRect screen = window.screen()->geometry();
        const QSize outer = window.frameGeometry().size();
        return {screen.x() + (screen.width() - outer.width()) / 2,
                screen.y() + (screen.height() - outer.height()) / 2};
    }

    struct Seen {
        bool windowVisible = false;
        bool inTray = false;
        QString tooltip;
    };

    QWidget window;
    QPushButton* testButton;
    QPushButton* trayButton;
    StatusLine* status;
    RunTimer timer;
    QMenu menu;
    std::vector<std::string> calls;
    Seen atStart, atPass;
    std::function<void()> passBody;
    std::unique_ptr<TrayMode> tray;
};

TEST_F(TrayModeTest, MinimisingByAnyMeansHidesIntoTheTrayWithTheStatusAsTooltip) {
    const struct {
        const char* means;
        std::function<void(QWidget&)> minimise;
        bool hiddenInsideTheMinimise;
    } cases[] = {
        {"program write", [](QWidget& w) { w.setWindowState(Qt::WindowMinimized); }, true},
        // What the title-bar button or the taskbar lead to: the window system's report.
        {"window system",
         [](QWidget& w) { w.windowHandle()->setWindowStates(Qt::WindowMinimized); }, false},
        // These show the window again after the state change.
        {"showMinimized", [](QWidget& w) { w.showMinimized(); }, false},
        {"window state write", [](QWidget& w) { WriteWindowState(&w, WindowState::Minimised); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.means);
        ShowCentred();
        c.minimise(window);
        if (c.hiddenInsideTheMinimise) {
            EXPECT_FALSE(window.isVisible());
        }
        Settle();
        EXPECT_FALSE(window.isVisible());
        ASSERT_TRUE(tray->isInTray());
        EXPECT_EQ(tray->icon().toolTip(), kIdleText) << "the 62-byte idle text is shown whole";
        EXPECT_EQ(tray->icon().systemIcon().icon().cacheKey(), window.windowIcon().cacheKey());
        EXPECT_TRUE(calls.empty()) << "tray mode does not touch the run";
        tray->LeaveTray();
    }
}

TEST_F(TrayModeTest, TooltipFollowsTheStatusLineWhileTheIconIsShown) {
    ShowCentred();
    status->write(QStringLiteral("before"));
    EXPECT_FALSE(tray->icon().isShown());

    tray->EnterTray();
    EXPECT_EQ(tray->icon().toolTip(), QStringLiteral("before"));
    status->write(kTickText);
    EXPECT_EQ(tray->icon().toolTip(), kTickText);
    status->write(kIdleText + QStringLiteral("多余的字"));
    EXPECT_EQ(tray->icon().toolTip(), kIdleText);

    tray->LeaveTray();
    status->write(kStopText);
    EXPECT_FALSE(tray->icon().isShown()) << "a status write brought the icon back";
}

TEST_F(TrayModeTest, LeftClickOrShowBringsTheWindowBackCentredAndRemovesTheIcon) {
    const struct {
        const char* means;
        std::function<void()> act;
    } cases[] = {
        {"tray event 1", [this] { tray->TrayEvent(1); }},
        {"left click on the icon",
         [this] { emit tray->icon().systemIcon().activated(QSystemTrayIcon::Trigger); }},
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
        EXPECT_EQ(window.pos(), CentredPlace());
        EXPECT_FALSE(tray->icon().isShown());
        Settle();
        EXPECT_TRUE(window.isVisible()) << "the restore led back into the tray";
    }
}

TEST_F(TrayModeTest, RightClickOpensTheMenuAtThePointerAndLeavesTheWindowHidden) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    const QPoint pointer(600, 400);
    QCursor::setPos(pointer);
    ASSERT_EQ(QCursor::pos(), pointer);

    emit tray->icon().systemIcon().activated(QSystemTrayIcon::Context);
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.geometry().topLeft(), QPoint(600 - menu.width() - 5, 395));
    EXPECT_EQ(menu.geometry().right(), 600 - 5 - 1) << "the right edge is 5 pixels left";
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
    menu.hide();

    tray->TrayEvent(3);
    EXPECT_TRUE(menu.isVisible()) << "tray event 3 opens the menu as the right click does";
}

TEST_F(TrayModeTest, DoubleClickAndOtherCodesDoNothing) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    for (int code : {2, 0, 4, -1, 0x8064}) {
        tray->TrayEvent(code);
        Settle();
        EXPECT_FALSE(window.isVisible()) << "code " << code;
        EXPECT_TRUE(tray->isInTray()) << "code " << code;
        EXPECT_FALSE(menu.isVisible()) << "code " << code;
    }
    emit tray->icon().systemIcon().activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(menu.isVisible());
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
    EXPECT_FALSE(testButton->isEnabled());
    EXPECT_EQ(trayButton->text(), QStringLiteral("停止一键挂机"));
    Settle();
    EXPECT_FALSE(window.isVisible());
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
    EXPECT_TRUE(testButton->isEnabled());
    EXPECT_EQ(trayButton->text(), QStringLiteral("一键托盘挂机"));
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

TEST_F(TrayModeTest, TrayButtonDecidesByTheRunTimerNotByItsCaption) {
    ShowCentred();
    timer.setDisabled(false);  // a run is active, whatever the caption says
    trayButton->click();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_TRUE(window.isVisible());

    calls.clear();
    trayButton->setText(QStringLiteral("停止一键挂机"));
    trayButton->click();  // the timer is disabled again: a start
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
    EXPECT_FALSE(testButton->isEnabled());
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
    EXPECT_EQ(trayButton->text(), QStringLiteral("一键托盘挂机"));
}

// Quitting cannot be undone inside a process, so the quit runs in a fresh one. The scenario
// returns the empty text on success, else what went wrong.
[[noreturn]] void ExitWith(const std::string& failure) {
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

class TrayQuitTest : public TrayModeTest {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // "退出" in the middle of a tray run's pass, from the application's own event loop.
    std::string QuitDuringAPass() {
        WaitResult waited = WaitResult::Elapsed;
        QElapsedTimer sinceQuit;
        passBody = [&] {
            QTimer::singleShot(200, &window, [&] {
                sinceQuit.start();
                Item("退出")->trigger();
            });
            waited = PumpedWait(60'000);
            if (waited == WaitResult::Quitting) return;
            calls.push_back("request after the wait");
        };
        ShowCentred();
        QTimer::singleShot(0, &window, [this] { trayButton->click(); });
        const int code = QApplication::exec();

        if (!sinceQuit.isValid()) return "退出 was never chosen";
        if (code != 0) return "the event loop ended with code " + std::to_string(code);
        if (sinceQuit.elapsed() > 1000) return "the program took over a second to end";
        if (!IsQuitting()) return "the program is not marked as quitting";
        if (waited != WaitResult::Quitting) return "the pass's wait did not stop";
        if (calls != std::vector<std::string>{"startRun", "refreshPass"}) {
            return "the run went on after 退出";
        }
        if (tray->icon().isShown()) return "the icon is still shown";
        return {};
    }
};

TEST_F(TrayQuitTest, QuitRemovesTheIconAndEndsTheProgramWithCodeZeroDuringAPass) {
    EXPECT_EXIT(ExitWith(QuitDuringAPass()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lumtrell
