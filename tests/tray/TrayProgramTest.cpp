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

#include "TestSite.h"
#include "TrayHost.h"
#include "config/SettingsFile.h"

namespace lumtrell {
namespace {

// Runs xdotool with these arguments; its standard output, or nothing when it failed.
std::optional<QByteArray> Xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(15'000) || xdotool.exitCode() != 0) return std::nullopt;
    return xdotool.readAllStandardOutput();
}

// The centre of the child's icon docked in the tray: its only viewable window while the
// main window is hidden in the tray.
std::optional<QPoint> DockedIconOf(qint64 pid) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30'000) {
        const auto found =
            Xdotool({QStringLiteral("search"), QStringLiteral("--all"),
                     QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                     QStringLiteral("--class"), QStringLiteral("lumtrell")});
        const QList<QByteArray> ids = found ? found->trimmed().split('\n') : QList<QByteArray>();
        if (ids.size() == 1 && !ids.front().isEmpty()) {
            const auto shell = Xdotool({QStringLiteral("getwindowgeometry"),
                                        QStringLiteral("--shell"), QString::fromLatin1(ids[0])});
            if (!shell) return std::nullopt;
            QMap<QByteArray, int> geometry;
            for (const QByteArray& line : shell->split('\n')) {
                const qsizetype equals = line.indexOf('=');
                if (equals > 0) geometry[line.left(equals)] = line.mid(equals + 1).toInt();
            }
            return QPoint(geometry["X"] + geometry["WIDTH"] / 2,
                          geometry["Y"] + geometry["HEIGHT"] / 2);
        }
        QTest::qWait(100);
    }
    return std::nullopt;
}

// Waits until the child has a viewable window of that title (or none when `shown` is false).
bool WaitForWindowOf(qint64 pid, const QString& title, bool shown) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15'000) {
        const auto found =
            Xdotool({QStringLiteral("search"), QStringLiteral("--all"),
                     QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                     QStringLiteral("--name"), QLatin1Char('^') + title + '$'});
        // xdotool fails when it finds nothing.
        if (found.has_value() == shown) return true;
        QTest::qWait(100);
    }
    return false;
}

class TrayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_TRAY_HOST();
        ASSERT_TRUE(site.start());
        SettingsToSave values;
        values.siteUris[0].text = site.address(QStringLiteral("/login?user=quitter"));
        values.siteUris[1].text = site.address(QStringLiteral("/echo?slot=2"));
        values.siteUris[2].text = site.address(QStringLiteral("/echo?slot=3"));
        values.reloadInterval = 10;
        values.siteInterval = 5;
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
    // 2 "关于", 3 "退出") with the keyboard, as the user may.
    void ChooseFromTrayMenu(int item) {
        const std::optional<QPoint> icon = DockedIconOf(program.processId());
        ASSERT_TRUE(icon) << "no icon of the program in the tray";
        ASSERT_TRUE(
            Xdotool({QStringLiteral("mousemove"), QString::number(icon->x()),
                     QString::number(icon->y()), QStringLiteral("click"), QStringLiteral("3")}));
        QTest::qWait(500);
        QStringList keys{QStringLiteral("key")};
        for (int i = 0; i < item; ++i) keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        ASSERT_TRUE(Xdotool(keys));
    }

    int RequestsTo(const char* pathAndQuery) const {
        int count = 0;
        for (const test::RecordedRequest& request : site.requests()) {
            count += (request.path + '?' + request.query) == pathAndQuery;
        }
        return count;
    }

    test::TestSite site;
    QTemporaryDir dir;
    QByteArray settingsBefore;
    QProcess program;
};

TEST_F(TrayProgramTest, QuitFromTheTrayMenuDuringAPassEndsTheProgramAndKeepsItsCookies) {
    StartProgram();
    // The pass has loaded the login page and the second site, and waits five seconds before
    // the third.
    ASSERT_TRUE(site.waitForRequest(
        [](const test::RecordedRequest& r) { return r.query == "slot=2"; }, 60'000))
        << "the --tray run made no pass";
    const int requestsBefore = int(site.requests().size());
    ChooseFromTrayMenu(3);
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    ASSERT_TRUE(program.waitForFinished(10'000)) << "the program is still running";
    const qint64 tookMs = sinceQuit.elapsed();
    RecordProperty("quit_to_exit_ms", int(tookMs));

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // A second, with room for a loaded test machine (it takes well under 100 ms here).
    EXPECT_LT(tookMs, 3000) << "the program took " << tookMs << " ms to end";
    QTest::qWait(6000);  // past the moment the third site was due
    EXPECT_EQ(RequestsTo("/echo?slot=3"), 0) << "the pass went on after 退出";
    EXPECT_EQ(int(site.requests().size()), requestsBefore) << "a request after 退出";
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
        Xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--pid"), QString::number(program.processId()),
                 QStringLiteral("--name"), QStringLiteral("^关于$")});
    ASSERT_TRUE(about);
    ASSERT_TRUE(Xdotool({QStringLiteral("windowfocus"), QString::fromLatin1(about->trimmed())}));
    QTest::qWait(300);
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(WaitForWindowOf(program.processId(), QStringLiteral("关于"), false))
        << "Esc did not close the About window";
    QTest::qWait(1500);
    ASSERT_EQ(program.state(), QProcess::Running) << "closing the About window ended the program";

    ChooseFromTrayMenu(3);
    ASSERT_TRUE(program.waitForFinished(10'000)) << "the program is still running";
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace lumtrell
