// The program itself, started as child processes on the X display with a tray host: one
// program per data folder (a second start shows the first one's window and ends), what a
// killed or stopped program leaves behind, the signals that end it as its own quit does, and
// what its command line answers without a display.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include "ChildProcess.h"
#include "OtherUserSocket.h"
#include "TestSite.h"
#include "TrayHost.h"
#include "config/SettingsFile.h"

namespace lumtrell {
namespace {

using test::ChildRun;
using test::RecordedLoadsOf;
using test::RunProcess;
using test::Succeeded;
using test::VisibleWindowsOf;
using test::Xdotool;

// The width of a window as the X server has it; 0 when it cannot be read.
int WidthOf(const QByteArray& window) {
    const ChildRun run =
        Xdotool({QStringLiteral("getwindowgeometry"), QString::fromLatin1(window)});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)"))
            .match(QString::fromLatin1(run.output));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// What of the process is in view: its main window (the one wide window), and the number of
// its viewable windows (a docked tray icon is one too).
struct InView {
    bool mainWindow = false;
    qsizetype windows = 0;
};

std::optional<InView> InViewOf(qint64 pid) {
    const auto windows = VisibleWindowsOf(pid);
    if (!windows) return std::nullopt;
    InView view;
    view.windows = windows->size();
    for (const QByteArray& window : *windows)
        view.mainWindow = view.mainWindow || WidthOf(window) > 200;
    return view;
}

// Waits until what is in view of the process satisfies `wanted`.
bool WaitForView(qint64 pid, const std::function<bool(const InView&)>& wanted,
                 int timeoutMs = 30'000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const auto view = InViewOf(pid);
        if (view && wanted(*view)) return true;
        QTest::qWait(100);
    }
    return false;
}

bool MainWindowShown(const InView& view) { return view.mainWindow; }
// In the tray: the docked icon is its only viewable window.
bool InTray(const InView& view) { return !view.mainWindow && view.windows == 1; }

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_TRAY_HOST(); }

    void TearDown() override {
        for (auto& program : programs) {
            if (program->state() == QProcess::NotRunning) continue;
            ::kill(pid_t(program->processId()), SIGCONT);
            program->kill();
            program->waitForFinished(10'000);
        }
    }

    // The program on `dataDir`; the X display, the tray host and the sandbox setting come
    // from the test's own environment. Its output is kept for the test to read.
    QProcess& Start(const QString& dataDir, QStringList arguments = {},
                    const QByteArray& loggingRules = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                           QStringLiteral("--disable-gpu"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        for (auto set = setVariables.cbegin(); set != setVariables.cend(); ++set) {
            environment.insert(set.key(), set.value());
        }
        for (const QString& name : unsetVariables) environment.remove(name);
        if (!loggingRules.isEmpty()) {
            environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                               QString::fromLatin1(loggingRules));
        }
        auto& program = *programs.emplace_back(std::make_unique<QProcess>());
        program.setProcessEnvironment(environment);
        if (fileLimit > 0 || runAs > 0) {
            program.setChildProcessModifier([limit = fileLimit, uid = runAs] {
                rlimit files{};
                if (limit > 0 && ::getrlimit(RLIMIT_NOFILE, &files) == 0) {
                    files.rlim_cur = limit;
                    ::setrlimit(RLIMIT_NOFILE, &files);
                }
                if (uid > 0 &&
                    (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) {
                    ::_exit(126);
                }
            });
        }
        program.start(programPath, QStringList{QStringLiteral("--data-dir"), dataDir} + arguments);
        EXPECT_TRUE(program.waitForStarted(10'000));
        return program;
    }

    // Waits until the program has ended by itself, at most timeoutMs; how long that took,
    // or nothing when it did not end.
    static std::optional<qint64> WaitForEnd(QProcess& program, int timeoutMs = 10'000) {
        QElapsedTimer clock;
        clock.start();
        if (!program.waitForFinished(timeoutMs)) return std::nullopt;
        return clock.elapsed();
    }

    // A settings file whose first site logs `user` in and whose second site is far enough
    // behind that a pass is still in its wait after the first when the test ends it.
    QByteArray WriteSettings(const QString& dataDir, const QString& user) {
        Settings values;
        values.siteUris[0].text = site.address(QStringLiteral("/login?user=") + user);
        values.siteUris[1].text = site.address(QStringLiteral("/echo?slot=2"));
        values.refreshMinutes = 10;
        values.siteIntervalSeconds = 30;
        EXPECT_TRUE(SaveSettingsFile(SettingsPath(dataDir), values));
        return ReadSettings(dataDir);
    }

    static QByteArray ReadSettings(const QString& dataDir) {
        QFile file(SettingsPath(dataDir));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no settings file)");
    }

    // What the site was asked, other than the icon the engine asks for by itself.
    int PageRequests() const { return site.pageRequestCount(); }

    test::TestSite site;
    std::vector<std::unique_ptr<QProcess>> programs;
    // What Start() changes in the test's environment for the program.
    QMap<QString, QString> setVariables;
    QStringList unsetVariables;
    // The program's limit of open files (the soft one), when not 0.
    rlim_t fileLimit = 0;
    // The user the program runs as, when not 0 (the test must run as root).
    uid_t runAs = 0;
    QString programPath = QStringLiteral(LUMTRELL_PROGRAM);
};

// The name the socket had in the temporary folder before it was the user's alone: a digest
// of the data folder's canonical path.
QString UnownedSocketName(const QString& dataDir) {
    const QByteArray digest =
        QCryptographicHash::hash(QFileInfo(dataDir).canonicalFilePath().toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QStringLiteral("lumtrell-") + QString::fromLatin1(digest);
}

// The program's socket: the one socket file in any of the folders; empty when there is none.
QString SocketIn(const QStringList& folders) {
    for (const QString& folder : folders) {
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::System | QDir::Files)) {
            struct stat status {};
            if (::lstat(QFile::encodeName(entry.filePath()).constData(), &status) == 0 &&
                S_ISSOCK(status.st_mode)) {
                return entry.filePath();
            }
        }
    }
    return {};
}

TEST_F(ProgramTest, ASecondStartShowsTheWindowOfTheFirstAndEnds) {
    QTemporaryDir dir;
    QProcess& first = Start(dir.path(), {QStringLiteral("--tray")});
    ASSERT_TRUE(WaitForView(first.processId(), InTray)) << "the first program is not in the tray";

    QProcess& second = Start(dir.path());
    const auto tookMs = WaitForEnd(second);
    ASSERT_TRUE(tookMs) << "the second start still runs";
    RecordProperty("second_start_ms", int(*tookMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_LT(*tookMs, 2000) << "the second start took " << *tookMs << " ms";
    EXPECT_TRUE(WaitForView(first.processId(), MainWindowShown, 5000))
        << "the first program's window did not come out of the tray";
    EXPECT_TRUE(WaitForView(
        first.processId(), [](const InView& v) { return v.windows == 1; }, 5000))
        << "the tray icon stayed";

    // With the window already in view, another start ends the same way and leaves it there.
    QProcess& third = Start(dir.path());
    ASSERT_TRUE(WaitForEnd(third));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    const auto view = InViewOf(first.processId());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->mainWindow);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(first));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(ProgramTest, ProgramsOnDifferentDataFoldersRunSideBySide) {
    QTemporaryDir one;
    QTemporaryDir two;
    QProcess& first = Start(one.path());
    QProcess& second = Start(two.path());
    EXPECT_TRUE(WaitForView(first.processId(), MainWindowShown));
    EXPECT_TRUE(WaitForView(second.processId(), MainWindowShown));
    QTest::qWait(1000);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
    for (QProcess* program : {&first, &second}) {
        ::kill(pid_t(program->processId()), SIGTERM);
        ASSERT_TRUE(WaitForEnd(*program));
        EXPECT_EQ(program->exitCode(), 0);
    }
}

// A killed program leaves its lock file: the next start takes the folder over. A stopped one
// (alive, but answering nothing) keeps it: the next start says so and ends with an error
// instead of opening the same data a second time.
TEST_F(ProgramTest, ALockOfAKilledProgramIsTakenOverAndOneOfAStoppedProgramKept) {
    QTemporaryDir dir;
    QProcess& killed = Start(dir.path());
    ASSERT_TRUE(WaitForView(killed.processId(), MainWindowShown));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10'000));
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lumtrell.lock"))))
        << "the killed program left no lock file: nothing was tested";

    QProcess& next = Start(dir.path());
    EXPECT_TRUE(WaitForView(next.processId(), MainWindowShown))
        << "the lock of the killed program blocked the next start: "
        << next.readAllStandardError().toStdString();
    ASSERT_EQ(next.state(), QProcess::Running);

    ASSERT_EQ(::kill(pid_t(next.processId()), SIGSTOP), 0);
    QProcess& blocked = Start(dir.path());
    const auto tookMs = WaitForEnd(blocked);
    ::kill(pid_t(next.processId()), SIGCONT);
    ASSERT_TRUE(tookMs) << "the start on a stopped program's folder still runs";
    EXPECT_NE(blocked.exitCode(), 0);
    EXPECT_LT(*tookMs, 5000);
    const QByteArray errors = blocked.readAllStandardError();
    EXPECT_TRUE(errors.contains("does not answer") && errors.contains("lumtrell.lock"))
        << errors.toStdString();

    // The stopped program goes on where it was, and still answers later starts.
    QProcess& later = Start(dir.path());
    ASSERT_TRUE(WaitForEnd(later));
    EXPECT_EQ(later.exitCode(), 0);
    ::kill(pid_t(next.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(next));
    EXPECT_EQ(next.exitCode(), 0);
}

// SIGTERM, SIGINT and SIGHUP once a login has loaded, in the middle of a pass: the program
// ends with code 0 at once, makes no further request, saves nothing, and the next start sends
// the login cookie. Each run checks the login of the run before, under another name.
TEST_F(ProgramTest, ASignalEndsTheProgramAsItsQuitDoesAndTheLoginIsKept) {
    ASSERT_TRUE(site.start());
    QTemporaryDir dir;
    const struct {
        int signal;
        const char* name;
    } runs[] = {{SIGTERM, "SIGTERM"},
                {SIGINT, "SIGINT"},
                {SIGHUP, "SIGHUP"},
                {SIGTERM, "SIGTERM"},
                {SIGTERM, "SIGTERM"}};
    QByteArray previousUser;
    int slowestMs = 0;
    for (size_t run = 0; run < std::size(runs); ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + ", " + runs[run].name);
        const QByteArray user = "user" + QByteArray::number(int(run));
        const QByteArray settings = WriteSettings(dir.path(), QString::fromLatin1(user));
        site.clear();
        QProcess& program = Start(dir.path(), {QStringLiteral("--tray")});
        const auto login = site.waitForPath("/login", 60'000);
        ASSERT_TRUE(login) << "the --tray run made no pass";
        if (!previousUser.isEmpty()) {
            EXPECT_EQ(login->cookie("remember"), previousUser) << "the last run's login is lost";
        }
        // The login page has loaded (the record says so) and the pass waits before site 2.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return RecordedLoadsOf(dir.path(), QStringLiteral("站点1")) > int(run); }, 30'000))
            << "the login page did not finish loading";
        const int requestsBefore = PageRequests();

        ASSERT_EQ(::kill(pid_t(program.processId()), runs[run].signal), 0);
        const auto tookMs = WaitForEnd(program);
        ASSERT_TRUE(tookMs) << "the program is still running";
        slowestMs = std::max(slowestMs, int(*tookMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_LT(*tookMs, 3000);
        EXPECT_EQ(PageRequests(), requestsBefore) << "a request after the signal";
        EXPECT_TRUE(site.requestsTo("/echo").empty()) << "the pass went on after the signal";
        EXPECT_EQ(ReadSettings(dir.path()), settings) << "the signal saved the settings";
        const QByteArray errors = program.readAllStandardError();
        EXPECT_FALSE(errors.contains("qt.webenginecontext")) << errors.toStdString();
        previousUser = user;
    }
    RecordProperty("slowest_signal_to_exit_ms", slowestMs);

    // The engine's set-up is printed when the user's logging rules ask for it.
    site.clear();
    QProcess& asked =
        Start(dir.path(), {QStringLiteral("--tray")}, "qt.webenginecontext.info=true");
    const auto login = site.waitForPath("/login", 60'000);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->cookie("remember"), previousUser);
    ::kill(pid_t(asked.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(asked));
    EXPECT_EQ(asked.exitCode(), 0);
    EXPECT_TRUE(asked.readAllStandardError().contains("qt.webenginecontext"))
        << "the user's logging rule did not win";
}

// The day's results outlive the program: a rule signed in before a SIGTERM is not sent again
// by the next start's first pass, which knows it from the data folder.
TEST_F(ProgramTest, ARestartKeepsTheDaysSignInAndSendsItNoMore) {
    ASSERT_TRUE(site.start());
    site.setCannedAnswer("/sign", {200, "text/html; charset=utf-8",
                                   QStringLiteral("<title>提示</title><p>签到成功！</p>").toUtf8()});
    QTemporaryDir dir;
    Settings values;
    values.siteUris[0].text = site.address(QStringLiteral("/echo?slot=1"));
    values.refreshMinutes = 10;
    values.siteIntervalSeconds = 1;
    values.rules.push_back(RuleSetting{SettingText(QStringLiteral("G@1#") + site.address(QStringLiteral("/sign"))), {}});
    ASSERT_TRUE(SaveSettingsFile(SettingsPath(dir.path()), values));
    const QString results = QDir(dir.path()).filePath(QStringLiteral("signin-results.ini"));
    const auto kept = [&] {
        QFile file(results);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    QProcess& first = Start(dir.path(), {QStringLiteral("--tray")});
    ASSERT_TRUE(site.waitForPath("/sign", 60'000)) << "the first start did not sign in";
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept().contains("verdict=signed-in"); }, 30'000)) << kept().toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(first));

    QProcess& second = Start(dir.path(), {QStringLiteral("--tray")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return RecordedLoadsOf(dir.path(), QStringLiteral("站点1")) >= 2; }, 60'000))
        << "the second start made no pass";
    // The site pause after the page, and the sign-in it would have made.
    QTest::qWait(3000);
    EXPECT_EQ(site.requestsTo("/sign").size(), 1u) << "the day's sign-in was sent again";
    EXPECT_TRUE(kept().contains("verdict=signed-in")) << kept().toStdString();
    ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(second));
}

// The texts follow the desktop's language, unless the settings file's language= or the
// command line names one: the run record, written in the program's language, shows which.
TEST_F(ProgramTest, TheDesktopsLanguageTheSettingOrTheOptionPicksTheTexts) {
    ASSERT_TRUE(site.start());
    const struct {
        const char* lang;
        const char* setting;
        QStringList options;
        bool english;
    } runs[] = {
        {"en_US.UTF-8", "", {}, true},
        {"zh_CN.UTF-8", "", {}, false},
        {"C.UTF-8", "", {}, false},
        {"zh_CN.UTF-8", "en", {}, true},
        {"en_US.UTF-8", "en", {QStringLiteral("--language"), QStringLiteral("zh")}, false},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string("LANG=") + run.lang + " language=" + run.setting + " " +
                     run.options.join(' ').toStdString());
        QTemporaryDir dir;
        Settings values;
        values.siteUris[0].text = site.address(QStringLiteral("/echo?slot=1"));
        if (*run.setting) values.own.insert(QStringLiteral("language"), SettingText(run.setting));
        ASSERT_TRUE(SaveSettingsFile(SettingsPath(dir.path()), values));
        setVariables.insert(QStringLiteral("LANG"), QString::fromLatin1(run.lang));
        QProcess& program = Start(dir.path(), QStringList{QStringLiteral("--tray")} + run.options);

        // The first pass's refresh of site 1 is the record's first line.
        QString fields;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFile log(dir.filePath(QStringLiteral("lumtrell-record.log")));
                if (!log.open(QIODevice::ReadOnly)) return false;
                fields = QString::fromUtf8(log.readLine());
                return fields.endsWith(u'\n');
            },
            60'000))
            << "no pass was recorded";
        EXPECT_EQ(fields.section(u'\t', 1, 1).toStdString(), run.english ? "Site 1" : "站点1")
            << fields.toStdString();
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(WaitForEnd(program));
    }
}

// A data folder that another user made where everyone may write (say under /tmp), with the
// record log a link to a file of the user's: the program does not start on it, not even
// with --tray and a site to load. It says why on standard error and in a message box, and
// ends with exit code 4 once the box is closed; the link's target is unchanged, the site is
// never asked, and nothing is made in the folder.
TEST_F(ProgramTest, ADataFolderThatOthersControlIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a folder of another user";
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(data));
    WriteSettings(data, QStringLiteral("victim"));
    const QString target = dir.filePath(QStringLiteral("bashrc"));
    const QByteArray rc("export PATH=$PATH:$HOME/bin\n");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(rc) == rc.size());
    }
    const QByteArray log = QFile::encodeName(data + QStringLiteral("/lumtrell-record.log"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), log.constData()), 0);
    ASSERT_EQ(::lchown(log.constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(QFile::encodeName(data).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);
    const QStringList before = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QProcess& program = Start(data, {QStringLiteral("--tray")});
    ASSERT_TRUE(WaitForView(program.processId(), [](const InView& view) { return view.windows == 1; }))
        << "no message box";
    const auto box =
        VisibleWindowsOf(program.processId(), QStringLiteral("--name"), QStringLiteral("^Lumtrell$"));
    ASSERT_TRUE(box && box->size() == 1) << "the one window is not the message box";
    QTest::qWait(1000);
    EXPECT_EQ(program.state(), QProcess::Running) << "the program ended before the box was read";
    // Without a window manager nothing promises it the keyboard: the test gives it.
    ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("windowfocus"), QString::fromLatin1(box->front())})));
    QTest::qWait(300);
    ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("key"), QStringLiteral("Escape")})));
    ASSERT_TRUE(WaitForEnd(program)) << "closing the box did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 4);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("the data folder ") + data +
                                QStringLiteral(" belongs to nobody (uid 65534)")))
        << errors.toStdString();

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), rc) << "the program wrote through the link";
    EXPECT_EQ(PageRequests(), 0) << "the program ran on the folder";
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before)
        << "the program made something in the folder";
}

// Another user made sockets first under the names the program's socket has in the temporary
// folder, the old one and the one with the user's id, and answers whatever connects as if it
// were the program. The program still starts, and a second start still reaches it: with the
// runtime folder, and without one.
TEST_F(ProgramTest, AnotherUsersSocketUnderTheNameKeepsNoStartOut) {
    if (!test::OtherUserSocket::canRun()) GTEST_SKIP() << "another user's socket needs root";
    // The program runs as an ordinary user: root could remove the other user's socket. It
    // runs from a copy that user can reach, whatever folder the build is in.
    runAs = test::OtherUserSocket::kUid - 1;
    const auto own = [this](const QString& path) {
        return ::chown(QFile::encodeName(path).constData(), runAs, runAs) == 0;
    };
    struct stat temporaryRoot {};
    if (::stat(QFile::encodeName(QDir::tempPath()).constData(), &temporaryRoot) != 0 ||
        (temporaryRoot.st_mode & S_IXOTH) == 0) {
        GTEST_SKIP() << "other users cannot reach the temporary folder "
                     << QDir::tempPath().toStdString();
    }
    QTemporaryDir copy;
    programPath = copy.filePath(QStringLiteral("lumtrell"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMTRELL_PROGRAM), programPath));
    ASSERT_EQ(::chmod(QFile::encodeName(copy.path()).constData(), 0755), 0);
    QTemporaryDir temporary;
    ASSERT_TRUE(test::MakeShared(temporary.path()));
    QTemporaryDir runtime;
    QTemporaryDir home;
    ASSERT_TRUE(own(runtime.path()) && own(home.path()));
    for (const bool withRuntimeFolder : {false, true}) {
        SCOPED_TRACE(withRuntimeFolder ? "a runtime folder" : "no runtime folder");
        QTemporaryDir dir;
        ASSERT_TRUE(own(dir.path()));
        const QString name = UnownedSocketName(dir.path());
        QString withUid = name;
        withUid.insert(int(qstrlen("lumtrell-")), QString::number(runAs) + "-");
        test::OtherUserSocket other({temporary.filePath(name), temporary.filePath(withUid)});
        ASSERT_TRUE(other.ready());
        setVariables = {{QStringLiteral("TMPDIR"), temporary.path()},
                        {QStringLiteral("HOME"), home.path()}};
        unsetVariables.clear();
        if (withRuntimeFolder) {
            setVariables.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        } else {
            unsetVariables = {QStringLiteral("XDG_RUNTIME_DIR")};
        }

        QProcess& first = Start(dir.path(), {QStringLiteral("--tray")});
        ASSERT_TRUE(WaitForView(first.processId(), InTray))
            << "the first program is not in the tray: "
            << first.readAllStandardError().toStdString();
        QProcess& second = Start(dir.path());
        const auto tookMs = WaitForEnd(second);
        ASSERT_TRUE(tookMs) << "the second start still runs";
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(WaitForView(first.processId(), MainWindowShown, 5000))
            << "the second start did not reach the first program: "
            << first.readAllStandardError().toStdString();
        ::kill(pid_t(first.processId()), SIGTERM);
        ASSERT_TRUE(WaitForEnd(first));
        EXPECT_EQ(first.exitCode(), 0);
    }
}

// A client of the same user opens 10,000 connections to the program's socket and holds them
// without a word. The program runs with the soft limit of open files of a desktop session
// (1,024), which so many connections would exhaust. A second start is still answered.
TEST_F(ProgramTest, ThousandsOfIdleConnectionsKeepNoStartOut) {
    constexpr int kConnections = 10'000;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max < rlim_t(kConnections + 200) && ::geteuid() == 0)
        files.rlim_max = kConnections + 200;
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, kConnections + 200);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0) << std::strerror(errno);
    if (files.rlim_cur < rlim_t(kConnections + 200)) {
        GTEST_SKIP() << "the test may open only " << files.rlim_cur << " files";
    }

    QTemporaryDir runtime;
    QTemporaryDir temporary;
    QTemporaryDir dir;
    setVariables = {{QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()},
                    {QStringLiteral("TMPDIR"), temporary.path()}};
    fileLimit = 1024;
    QProcess& first = Start(dir.path(), {QStringLiteral("--tray")});
    ASSERT_TRUE(WaitForView(first.processId(), InTray)) << "the first program is not in the tray";
    const QString path = SocketIn({runtime.path(), temporary.path()});
    ASSERT_FALSE(path.isEmpty()) << "no socket";

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    std::vector<int> held;
    QElapsedTimer clock;
    clock.start();
    while (int(held.size()) < kConnections && clock.elapsed() < 60'000) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            held.push_back(fd);
            continue;
        }
        // The queue of connections not yet taken is full: the program takes them in its time.
        const int error = errno;
        ::close(fd);
        ASSERT_TRUE(error == EAGAIN || error == ECONNREFUSED || error == ENOENT)
            << std::strerror(error);
        ::usleep(200);
    }
    RecordProperty("connections_held", int(held.size()));
    RecordProperty("connections_ms", int(clock.elapsed()));
    EXPECT_EQ(int(held.size()), kConnections);

    QProcess& second = Start(dir.path());
    const auto tookMs = WaitForEnd(second);
    ASSERT_TRUE(tookMs) << "the second start still runs";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitForView(first.processId(), MainWindowShown, 5000))
        << "the first program's window did not come out of the tray";
    for (const int fd : held) ::close(fd);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(first));
    EXPECT_EQ(first.exitCode(), 0);
}

// Run as root with the engine's sandbox on, the engine would end the program at the first page
// load, saying nothing. The program says at start why pages cannot load and how to run it, on
// standard error and in a box beside its window, and runs on with empty boxes: the --tray pass
// loads nothing, a second start brings the window out, and the program ends as ever.
TEST_F(ProgramTest, AsRootWithTheSandboxOnTheProgramSaysWhyPagesCannotLoad) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs as root only";
    ASSERT_TRUE(site.start());
    QTemporaryDir dir;
    const QByteArray settings = WriteSettings(dir.path(), QStringLiteral("root"));
    unsetVariables = {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")};
    QProcess& program = Start(dir.path(), {QStringLiteral("--tray")});

    const ChildRun search = [&program] {
        ChildRun run;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30'000 && program.state() == QProcess::Running) {
            run = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--pid"), QString::number(program.processId()),
                           QStringLiteral("--name"), QStringLiteral("网页无法加载")});
            if (run.finished && run.exitCode == 0) break;
            QTest::qWait(200);
        }
        return run;
    }();
    EXPECT_EQ(search.exitCode, 0) << "no box says why pages cannot load";
    // Long enough for the pass to have loaded its first site.
    QTest::qWait(5000);
    ASSERT_EQ(program.state(), QProcess::Running)
        << "the program ended with " << program.exitCode() << ": "
        << program.readAllStandardError().toStdString();
    EXPECT_EQ(PageRequests(), 0);

    // The box closes as any does; the window waits in the tray.
    const QByteArray box = search.output.trimmed().split('\n').value(0);
    ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("windowfocus"), QString::fromLatin1(box)})));
    ASSERT_TRUE(Succeeded(Xdotool({QStringLiteral("key"), QStringLiteral("Escape")})));
    ASSERT_TRUE(WaitForView(program.processId(), InTray, 5000)) << "the box stayed";

    QProcess& second = Start(dir.path());
    ASSERT_TRUE(WaitForEnd(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitForView(program.processId(), MainWindowShown, 5000));

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(WaitForEnd(program));
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray errors = program.readAllStandardError();
    EXPECT_TRUE(errors.contains("root") && errors.contains("QTWEBENGINE_DISABLE_SANDBOX=1") &&
                errors.contains("ordinary user"))
        << errors.toStdString();
    EXPECT_EQ(ReadSettings(dir.path()), settings);
}

// --version and --help are answered without a display, and without the folder the program
// was started from.
TEST(ProgramCommandLineTest, VersionAndHelpNeedNoDisplayAndNameNoFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    const QString program = QStringLiteral(LUMTRELL_PROGRAM);
    const QByteArray folder = QFile::encodeName(QFileInfo(program).absolutePath());

    for (const char* option : {"--version", "-v"}) {
        const ChildRun version = RunProcess(program, {QString::fromLatin1(option)}, environment);
        EXPECT_TRUE(version.finished) << option;
        EXPECT_EQ(version.exitCode, 0) << option << ": " << version.errors.toStdString();
        EXPECT_EQ(version.output, QByteArray("lumtrell " LUMTRELL_VERSION "\n")) << option;
    }

    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--tray", "--help", "--version"}}) {
        const ChildRun help = RunProcess(program, arguments, environment);
        const std::string what = arguments.join(' ').toStdString();
        EXPECT_TRUE(help.finished) << what;
        EXPECT_EQ(help.exitCode, 0) << what << ": " << help.errors.toStdString();
        EXPECT_TRUE(help.output.startsWith("Usage: lumtrell [options]\n"))
            << help.output.toStdString();
        for (const char* listed : {"--data-dir <dir>", "--tray", "--version", "--help"}) {
            EXPECT_TRUE(help.output.contains(listed)) << what << " lists no " << listed;
        }
        EXPECT_FALSE(help.output.contains(folder)) << help.output.toStdString();
        // Where the data lives and what the exit codes mean.
        for (const char* named :
             {"~/.local/share/Lumtrell", "--data-dir", "Lumtrek配置文件.ini", "Exit codes:",
              "  0  ", "  2  ", "  3  ", "  4  "}) {
            EXPECT_TRUE(help.output.contains(named)) << what << " names no " << named;
        }
    }
}

// A command line that cannot be used is refused before a display is needed, with exit code 2
// and the reason, with or without options for the window system.
TEST(ProgramCommandLineTest, BadOptionsAreRefusedWithoutADisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    const QString program = QStringLiteral(LUMTRELL_PROGRAM);
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "bogus"},
        {{"--tray", "stray"}, "stray"},
        {{"--data-dir"}, "data-dir"},
        {{"--data-dir="}, "data-dir"},
        {{"-platform", "xcb", "--bogus"}, "bogus"},
        {{"-style=fusion", "--bogus"}, "bogus"},
    };
    for (const auto& c : cases) {
        const ChildRun run = RunProcess(program, c.arguments, environment);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.finished) << what;
        EXPECT_EQ(run.exitCode, 2) << what << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.reason)) << what << ": " << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("platform plugin")) << what << ": "
                                                             << run.errors.toStdString();
    }
}

}  // namespace
}  // namespace lumtrell
