// The real program, started as a child process with --tray against the loopback test site,
// ended through its tray menu in the middle of a pass: the user's own way out, clicked on
// the docked icon through the X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <vector>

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

    // The tray menu's items, in order; during a run every one takes the keyboard.
    enum MenuItem { kShow = 1, kSignInNow, kPause, kAbout, kAutostart, kQuit };

    // Opens the tray menu on the child's icon and chooses its item `item` with the keyboard,
    // as the user may.
    void ChooseFromTrayMenu(MenuItem item) {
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return test::RecordedLoadsOf(dir.path(), QStringLiteral("站点1")) >= 1; }, 30'000))
        << "the login page did not finish loading";
    const int requestsBefore = PageRequests();
    ChooseFromTrayMenu(kQuit);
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
    ChooseFromTrayMenu(kAbout);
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
    // A quit ends the program in well under 100 ms (above): one would show within 500 ms.
    QTest::qWait(500);
    ASSERT_EQ(program.state(), QProcess::Running) << "closing the About window ended the program";

    ChooseFromTrayMenu(kQuit);
    ASSERT_TRUE(program.waitForFinished(10'000)) << "the program is still running";
    EXPECT_EQ(program.exitCode(), 0);
}

// Where the X server has the window (its inside's top left), or nothing.
std::optional<QPoint> WindowPlaceOf(const QByteArray& window) {
    const test::ChildRun run = Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                        QString::fromLatin1(window)});
    if (!Succeeded(run)) return std::nullopt;
    QPoint place(-1, -1);
    for (const QByteArray& line : run.output.split('\n')) {
        if (line.startsWith("X=")) place.setX(line.mid(2).toInt());
        if (line.startsWith("Y=")) place.setY(line.mid(2).toInt());
    }
    return place;
}

// A window manager for the test when the display has none and openbox is at hand: minimising
// needs one. Ended with the test.
class WindowManager {
public:
    WindowManager() {
        running_ = Managed();
        if (running_ || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return;
        openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        running_ = openbox_.waitForStarted(5000);
        // Ready once it has announced itself on the root window.
        QElapsedTimer since;
        since.start();
        while (running_ && !Managed() && since.elapsed() < 5000) QTest::qWait(100);
    }
    ~WindowManager() {
        if (openbox_.state() == QProcess::NotRunning) return;
        openbox_.terminate();
        if (!openbox_.waitForFinished(5000)) openbox_.kill();
    }
    bool running() const { return running_; }

private:
    // Whether a window manager has announced itself on the display.
    static bool Managed() {
        const test::ChildRun check = test::RunProcess(
            QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return Succeeded(check) && check.output.contains("window id");
    }

    bool running_ = false;
    QProcess openbox_;
};

// The window keeps its place through every trip to the tray and back (the tray button,
// minimising, the menu's 显示, the icon), and across starts; and after a --tray start the
// first click on the icon shows the window.
TEST_F(TrayProgramTest, TheWindowKeepsItsPlaceThroughTheTrayAndAcrossStartsAndTheFirstClickShowsIt) {
    WindowManager manager;
    const auto mainWindow = [this]() -> QByteArray {
        const auto shown = VisibleWindowsOf(program.processId(), QStringLiteral("--name"),
                                            QStringLiteral("^Lumtrell v"));
        return shown && shown->size() == 1 ? shown->front() : QByteArray();
    };
    const auto waitShown = [&](bool shown) {
        return QTest::qWaitFor([&] { return mainWindow().isEmpty() != shown; }, 15'000);
    };
    const auto clickIcon = [this] {
        const auto icon = WaitForVisibleWindows(program.processId(), 1);
        ASSERT_TRUE(icon) << "no icon of the program in the tray";
        ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                       QString::fromLatin1(icon->front()), QStringLiteral("8"),
                                       QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("1")})));
    };

    StartProgram();
    ASSERT_TRUE(WaitForVisibleWindows(program.processId(), 1)) << "no icon after --tray";
    QTest::qWait(1500);  // the start as the autostart entry has it, the icon settled
    clickIcon();
    ASSERT_TRUE(waitShown(true)) << "the first click on the icon did not show the window";
    QTest::qWait(1000);
    ASSERT_FALSE(mainWindow().isEmpty()) << "the window went back into the tray";

    ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("windowmove"), QString::fromLatin1(mainWindow()),
                                   QStringLiteral("100"), QStringLiteral("150")})));
    QTest::qWait(500);
    const std::optional<QPoint> place = WindowPlaceOf(mainWindow());
    ASSERT_TRUE(place);
    RecordProperty("window_manager", manager.running() ? "yes" : "no");

    // A run going on (the --tray one, or one the button started): the button stops it and
    // the next click goes into the tray.
    const auto trayButton = [&] {
        for (int click = 0; click < 2 && !mainWindow().isEmpty(); ++click) {
            ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                           QString::fromLatin1(mainWindow()), QStringLiteral("469"),
                                           QStringLiteral("344"), QStringLiteral("click"),
                                           QStringLiteral("1")})));
            // Gone into the tray, or 1.5 s for the click to take effect.
            QElapsedTimer since;
            since.start();
            while (since.elapsed() < 1500 && !mainWindow().isEmpty()) QTest::qWait(100);
        }
    };
    struct Trip {
        const char* name;
        std::function<void()> in;
        std::function<void()> back;
    };
    std::vector<Trip> trips = {{"tray button, back by the icon", trayButton, clickIcon}};
    if (manager.running()) {
        const auto minimise = [&] {
            ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("windowminimize"), QString::fromLatin1(mainWindow())})));
        };
        trips.push_back({"minimised, back by the icon", minimise, clickIcon});
        trips.push_back({"minimised, back by 显示", minimise, [this] { ChooseFromTrayMenu(kShow); }});
    }
    for (const Trip& trip : trips) {
        SCOPED_TRACE(trip.name);
        trip.in();
        ASSERT_TRUE(waitShown(false)) << "the window did not go into the tray";
        QTest::qWait(500);
        trip.back();
        ASSERT_TRUE(waitShown(true));
        QTest::qWait(800);
        ASSERT_FALSE(mainWindow().isEmpty()) << "the window went back into the tray";
        EXPECT_EQ(WindowPlaceOf(mainWindow()), place);
    }

    // Into the tray once more, ended there, started again with --tray: one click shows the
    // window where it was.
    trayButton();
    ASSERT_TRUE(waitShown(false));
    QTest::qWait(500);
    ChooseFromTrayMenu(kQuit);
    ASSERT_TRUE(program.waitForFinished(10'000));
    StartProgram();
    ASSERT_TRUE(WaitForVisibleWindows(program.processId(), 1));
    QTest::qWait(1500);
    clickIcon();
    ASSERT_TRUE(waitShown(true)) << "the first click after the second start did not show the window";
    QTest::qWait(800);
    ASSERT_FALSE(mainWindow().isEmpty());
    EXPECT_EQ(WindowPlaceOf(mainWindow()), place) << "across starts";
    program.terminate();  // ends as 退出 does
    EXPECT_TRUE(program.waitForFinished(10'000));
}

}  // namespace
}  // namespace lumtrell
