// The real program, started as a child process with --tray against the loopback test site,
// ended through its tray menu in the middle of a pass: the user's own way out, clicked on
// the docked icon through the X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "ChildProcess.h"
#include "TestSite.h"
#include "TrayHost.h"
#include "config/SettingsFile.h"

namespace lumtrell {
namespace {

using test::Succeeded;
using test::VisibleWindowsOf;
using test::Xdotool;

// Waits until the child has `count` viewable windows; their ids.
std::optional<QList<QByteArray>> WaitForVisibleWindows(qint64 pid, qsizetype count,
                                                       int timeoutMs = 30'000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const auto windows = VisibleWindowsOf(pid);
        if (windows && windows->size() == count) return windows;
        QTest::qWait(100);
    }
    return std::nullopt;
}

// Waits until the child has a viewable window of that title, or none when `shown` is false.
bool WaitForWindowOf(qint64 pid, const QString& title, bool shown) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15'000) {
        const auto windows = VisibleWindowsOf(pid, QStringLiteral("--name"),
                                              QLatin1Char('^') + title + QLatin1Char('$'));
        if (!windows) return false;  // xdotool itself failed
        if (windows->isEmpty() != shown) return true;
        QTest::qWait(100);
    }
    return false;
}

class TrayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_TRAY_HOST();
        ASSERT_TRUE(site.start());
        Settings values;
        values.siteUris[0].text = site.address(QStringLiteral("/login?user=quitter"));
        values.siteUris[1].text = site.address(QStringLiteral("/echo?slot=2"));
        values.siteUris[2].text = site.address(QStringLiteral("/echo?slot=3"));
        values.refreshMinutes = 10;
        // Long enough that the quit always falls in the wait after the first site.
        values.siteIntervalSeconds = 30;
        ASSERT_TRUE(SaveSettingsFile(SettingsPath(dir.path()), values));
        QFile file(SettingsPath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        settingsBefore = file.readAll();
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10'000);
        }
    }

    // lumtrell --tray with its data in the test's folder; the X display, the tray host and
    // the sandbox setting come from the test's own environment.
    void StartProgram() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                           QStringLiteral("--disable-gpu"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(LUMTRELL_PROGRAM),
                      {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--tray")});
        ASSERT_TRUE(program.waitForStarted(10'000));
    }

    // Opens the tray menu on the child's icon and chooses its item number `item` (1 "显示",
    // 2 "关于", 3 "开机自动托盘挂机", 4 "退出") with the keyboard, as the user may.
    void ChooseFromTrayMenu(int item) {
        // With the main window in the tray, the docked icon is the child's only viewable
        // window; clicked where the X server has it now, as the tray may still move it.
        // A click that comes while the tray is still taking the icon in is lost: try again.
        bool menuShown = false;
        for (int attempt = 0; attempt < 3 && !menuShown; ++attempt) {
            const auto icon = WaitForVisibleWindows(program.processId(), 1);
            ASSERT_TRUE(icon) << "no icon of the program in the tray";
            ASSERT_TRUE(Succeeded(
                Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                         QString::fromLatin1(icon->front()), QStringLiteral("8"),
                         QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("3")})));
            menuShown = WaitForVisibleWindows(program.processId(), 2, 5000).has_value();
        }
        ASSERT_TRUE(menuShown) << "no tray menu";
        QStringList keys{QStringLiteral("key")};
        for (int i = 0; i < item; ++i) keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        ASSERT_TRUE(Succeeded(Xdotool(keys)));
    }

    // What the site was asked, other than the icon the engine asks for by itself.
    int PageRequests() const { return site.pageRequestCount(); }

    test::TestSite site;
    QTemporaryDir dir;
    QByteArray settingsBefore;
    QProcess program;
};

TEST_F(TrayProgramTest, QuitFromTheTrayMenuDuringAPassEndsTheProgramAndKeepsItsCookies) {
    StartProgram();
    // The pass has loaded the login page, which set the login cookie, and waits before the
    // next site.
    ASSERT_TRUE(site.waitForPath("/login", 60'000)) << "the --tray run made no pass";
    QTest::qWait(2000);
    const int requestsBefore = PageRequests();
    ChooseFromTrayMenu(4);
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    ASSERT_TRUE(program.waitForFinished(10'000)) << "the program is still running";
    const qint64 tookMs = sinceQuit.elapsed();
    RecordProperty("quit_to_exit_ms", int(tookMs));

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The goal is a second; 3 s leave room for a loaded test machine (it takes well under
    // 100 ms here).
    EXPECT_LT(tookMs, 3000) << "the program took " << tookMs << " ms to end";
    EXPECT_EQ(PageRequests(), requestsBefore) << "a request after 退出";
    EXPECT_TRUE(site.requestsTo("/echo").empty()) << "the pass went on after 退出";
    QFile file(SettingsPath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), settingsBefore) << "退出 saved the settings";

    // The next program run sends the cookie the login page set in the first one.
    site.clear();
    StartProgram();
    const auto login = site.waitForRequest(
        [](const test::RecordedRequest& r) { return r.path == "/login"; }, 60'000);
    ASSERT_TRUE(login) << "the second run made no pass";
    EXPECT_EQ(login->cookie("remember"), "quitter");

    // The About window is the only window shown while the main window is in the tray;
    // closing it leaves the program running.
    ChooseFromTrayMenu(2);
    ASSERT_TRUE(WaitForWindowOf(program.processId(), QStringLiteral("关于"), true));
    // Without a window manager nothing promises it the keyboard: the test gives it.
    const auto about =
        VisibleWindowsOf(program.processId(), QStringLiteral("--name"), QStringLiteral("^关于$"));
    ASSERT_TRUE(about && about->size() == 1);
    ASSERT_TRUE(
        Succeeded(Xdotool({QStringLiteral("windowfocus"), QString::fromLatin1(about->front())})));
    QTest::qWait(300);
    ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("key"), QStringLiteral("Escape")})));
    ASSERT_TRUE(WaitForWindowOf(program.processId(), QStringLiteral("关于"), false))
        << "Esc did not close the About window";
    QTest::qWait(1500);
    ASSERT_EQ(program.state(), QProcess::Running) << "closing the About window ended the program";

    ChooseFromTrayMenu(4);
    ASSERT_TRUE(program.waitForFinished(10'000)) << "the program is still running";
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace lumtrell
