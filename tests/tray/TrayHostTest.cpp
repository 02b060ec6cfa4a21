// Tray mode against a real notification area: an XEmbed tray host on the X display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>

#include "TrayHost.h"
#include "TrayModeFixture.h"
#include "about/AboutWindow.h"
#include "tray/TrayIcon.h"

namespace lumtrell {
namespace {

// Waits until the tray holds `count` of the program's icons.
bool WaitForDockedIcons(qsizetype count) {
    return QTest::qWaitFor([count] { return DockedIcons().size() == count; }, 5000);
}

QIcon Filled(Qt::GlobalColor colour) {
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(TrayIconHostTest, SettingTheIconTwiceDocksOneIconAndRemovingUndocksIt) {
    REQUIRE_TRAY_HOST();
    ASSERT_TRUE(DockedIcons().isEmpty());
    TrayIcon icon;
    icon.SetTrayIcon(Filled(Qt::red), QStringLiteral("first"));
    ASSERT_TRUE(WaitForDockedIcons(1));
    EXPECT_FALSE(icon.systemIcon().geometry().isEmpty()) << "the tray gave the icon no place";

    icon.SetTrayIcon(Filled(Qt::blue), QStringLiteral("second"));
    QTest::qWait(200);
    EXPECT_EQ(DockedIcons().size(), 1);
    EXPECT_EQ(icon.toolTip(), QStringLiteral("second"));

    icon.SetTrayIcon();
    EXPECT_TRUE(WaitForDockedIcons(0));
    icon.SetTrayIcon();  // none shown: nothing
    EXPECT_TRUE(DockedIcons().isEmpty());
}

// The tip the tray shows for the icon holds the status line, values from the settings file
// and pages' titles among them: markup in it is shown as its characters.
TEST(TrayIconHostTest, TheTipShowsMarkupAsItsCharacters) {
    REQUIRE_TRAY_HOST();
    TrayIcon icon;
    const QString tip = QStringLiteral("notify=<b><u>BOLD</u></b>\u3000a &amp; b");
    icon.SetTrayIcon(Filled(Qt::red), tip);
    ASSERT_TRUE(WaitForDockedIcons(1));
    QWidget* docked = DockedIcons().front();
    const QPoint at = docked->rect().center();
    QHelpEvent asked(QEvent::ToolTip, at, docked->mapToGlobal(at));
    QApplication::sendEvent(docked, &asked);
    QLabel* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible())
                shown = qobject_cast<QLabel*>(widget);
        }
        return shown != nullptr;
    }, 5000)) << "no tip shown";
    // Markup drawn as markup is narrower than its characters.
    EXPECT_GE(shown->sizeHint().width(), shown->fontMetrics().horizontalAdvance(tip));
    QToolTip::hideText();
    icon.SetTrayIcon();
    EXPECT_TRUE(WaitForDockedIcons(0));
}

class TrayModeHostTest : public TrayModeFixture {
protected:
    void SetUp() override { REQUIRE_TRAY_HOST(); }

    // Clicks the docked icon with the pointer on it, as the user does.
    void ClickDockedIcon(Qt::MouseButton button) {
        const QList<QWidget*> docked = DockedIcons();
        ASSERT_EQ(docked.size(), 1);
        const QPoint local = docked.front()->rect().center();
        pointer = docked.front()->mapToGlobal(local);
        QCursor::setPos(pointer);
        ASSERT_TRUE(QTest::qWaitFor([this] { return QCursor::pos() == pointer; }, 2000));
        QTest::mouseClick(docked.front(), button, Qt::NoModifier, local);
    }

    QPoint pointer;
};

TEST_F(TrayModeHostTest, RightClickOnTheIconOpensTheMenuAndLeftClickShowsTheWindow) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(WaitForDockedIcons(1));
    EXPECT_EQ(tray->icon().toolTip(), kIdleText);

    ClickDockedIcon(Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return tray->menu().isVisible(); }, 2000));
    const QRect atPointer(TrayMenuPosition(pointer, tray->menu().size()), tray->menu().size());
    if (tray->menu().screen()->geometry().contains(atPointer)) {
        EXPECT_EQ(tray->menu().geometry(), atPointer);
    }  // else the menu moved itself onto the screen, as menus do
    EXPECT_FALSE(window.isVisible());
    tray->menu().hide();

    ClickDockedIcon(Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isVisible(); }, 2000));
    EXPECT_EQ(window.pos(), CentredPlace());
    EXPECT_FALSE(tray->isInTray());
    EXPECT_TRUE(WaitForDockedIcons(0));
    QTest::qWait(300);
    EXPECT_TRUE(window.isVisible()) << "the window went back into the tray";
}

// The --tray start on a real display: the click comes right after the window is shown,
// before the window system has finished mapping it.
TEST_F(TrayModeHostTest, TrayButtonRightAfterShowLeavesOnlyTheIcon) {
    ShowCentred();
    tray->TrayButtonClicked();
    ASSERT_TRUE(WaitForDockedIcons(1));
    QTest::qWait(300);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.windowHandle() && window.windowHandle()->isVisible());
    EXPECT_EQ(tray->icon().toolTip(), kStartText);
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass"}));
}

// Clicks the docked icon through the X server itself (xdotool, Debian package xdotool), so
// that the click meets whatever the program does with window input, modal blocking included.
void XClickDockedIcon(int button) {
    // A click soon after the one before, at the same place, would be the second half of a
    // double click: let the double-click time pass first.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    const QList<QWidget*> docked = DockedIcons();
    ASSERT_EQ(docked.size(), 1);
    // Relative to the icon's window where the X server has it now: the tray may still be
    // moving it (a tray that grows with its icons moves them), before the program learns of it.
    const QPoint at = docked.front()->rect().center();
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--window"),
                   QString::number(docked.front()->winId()), QString::number(at.x()),
                   QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
    ASSERT_TRUE(xdotool.waitForFinished(10'000)) << "cannot run xdotool (Debian package xdotool)";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// The About window blocks input to the program's other windows, but not to the icon: its
// clicks still arrive while the About window is open, as a run relies on them.
TEST_F(TrayModeHostTest, TheIconAnswersWhileTheAboutWindowIsOpen) {
    ShowCentred();
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(WaitForDockedIcons(1));
    AboutWindow* about = OpenAboutWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    ASSERT_EQ(QApplication::activeModalWidget(), about);

    XClickDockedIcon(3);
    EXPECT_TRUE(QTest::qWaitFor([this] { return tray->menu().isVisible(); }, 3000)) << "no menu";
    tray->menu().hide();
    XClickDockedIcon(1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.isVisible(); }, 3000)) << "not shown";
    EXPECT_FALSE(tray->isInTray());
    EXPECT_EQ(QApplication::activeModalWidget(), about) << "the About window is still modal";
}

// A tray run on the real tray: the tooltip follows each status text, a click on the icon
// shows the window, and the tray button then stops the run with the window staying shown.
TEST_F(TrayModeHostTest, ATrayRunFollowsTheStatusAndStopsFromTheShownWindow) {
    ShowCentred();
    trayButton->click();
    ASSERT_TRUE(WaitForDockedIcons(1));
    EXPECT_EQ(tray->icon().systemIcon().toolTip(), kStartText);
    status->Write(kTickText);  // what each tick writes
    EXPECT_EQ(tray->icon().systemIcon().toolTip(), kTickText);

    XClickDockedIcon(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isVisible(); }, 3000));
    calls.clear();
    trayButton->click();
    EXPECT_EQ(calls, std::vector<std::string>{"stopRun"});
    EXPECT_TRUE(WaitForDockedIcons(0));
    QTest::qWait(300);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->isInTray());
}

// The tray host goes away and comes back: meanwhile the window is minimised as any other,
// where the user can reach it, and the run goes on the same.
TEST_F(TrayModeHostTest, WithoutATrayHostTheWindowStaysReachable) {
    if (!TrayHost::StopHost()) GTEST_SKIP() << "the display's tray host is not this run's own";
    struct Restart {
        ~Restart() { TrayHost::StartHost(); }
    } restart;  // also when an assertion ends the test early

    ShowCentred();
    trayButton->click();
    QTest::qWait(300);
    EXPECT_EQ(calls, (std::vector<std::string>{"startRun", "refreshPass"}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->isInTray());
    EXPECT_TRUE(DockedIcons().isEmpty());
    trayButton->click();  // stopped
    window.setWindowState(Qt::WindowNoState);

    window.setWindowState(Qt::WindowMinimized);
    QTest::qWait(300);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->isInTray());

    window.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(TrayHost::StartHost()) << TrayHost::problem().toStdString();
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(WaitForDockedIcons(1));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->isInTray());
}

class TrayQuitHostTest : public TrayQuitFixture {
protected:
    void SetUp() override {
        REQUIRE_TRAY_HOST();
        TrayQuitFixture::SetUp();
    }

    std::string QuitDuringAPassWithTheIconDocked() {
        bool dockedBeforeQuit = false;
        beforeQuit = [&] { dockedBeforeQuit = WaitForDockedIcons(1); };
        std::string failure = QuitDuringAPass();
        if (!failure.empty()) return failure;
        if (!dockedBeforeQuit) return "the icon was not docked before 退出";
        if (!DockedIcons().isEmpty()) return "the icon is still docked";
        return {};
    }
};

TEST_F(TrayQuitHostTest, QuitUndocksTheIconAndEndsTheProgramWithCodeZero) {
    EXPECT_EXIT(ExitWith(QuitDuringAPassWithTheIconDocked()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lumtrell
