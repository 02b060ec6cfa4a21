// The data folder's lock and the request a later start sends, within one test process: the
// later start asks from a thread of its own while the event loop answers for the first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <future>
#include <optional>

#include "OtherUserSocket.h"
#include "app/SingleInstance.h"

namespace lumtrell {
namespace {

using Claim = SingleInstance::Claim;

// TryClaim() of a later start on `dir`, run on a thread while the test's event loop runs; its
// outcome and how long it took.
struct LaterStart {
    Claim claim = Claim::Failed;
    qint64 tookMs = -1;
    QString problem;
};

LaterStart ClaimFromAnotherThread(const QString& dir, int timeoutMs = 2000,
                                  const std::function<void()>& meanwhile = {}) {
    auto result = std::async(std::launch::async, [dir, timeoutMs] {
        QElapsedTimer clock;
        clock.start();
        SingleInstance later(dir);
        LaterStart start;
        start.claim = later.TryClaim(timeoutMs);
        start.tookMs = clock.elapsed();
        start.problem = later.problem();
        return start;
    });
    if (meanwhile) meanwhile();
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        QTest::qWait(10);
    }
    return result.get();
}

// The pid of a process that has ended.
qint64 DeadPid() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished(10'000);
    return process.processId() ? process.processId() : 999'999;
}

// Sets an environment variable (or removes it, for a null value) for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A connection made the plain way, as any process could; -1 when it could not be made. The
// event loop runs while the queue of connections not yet taken is full.
int Connect(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray file = QFile::encodeName(path);
    std::strncpy(address.sun_path, file.constData(), sizeof address.sun_path - 1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN) return -1;
        QTest::qWait(5);
    }
    return -1;
}

// Whether the other end still holds a connection open (it has sent nothing either).
bool StillOpen(int fd) {
    pollfd state{fd, POLLIN, 0};
    if (::poll(&state, 1, 0) == 0) return true;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

int CountOpen(const std::vector<int>& fds) {
    return int(std::count_if(fds.begin(), fds.end(), StillOpen));
}

// The mode bits of a file, without following a link.
mode_t ModeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                      : mode_t(-1);
}

TEST(SingleInstanceTest, ServerNamesFollowTheFolderNotItsSpelling) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath("a/sub")) && QDir().mkpath(root.filePath("b")));
    ASSERT_TRUE(QFile::link(root.filePath("a"), root.filePath("link")));
    const QString a = SingleInstance::ServerNameFor(root.filePath("a"));

    EXPECT_EQ(SingleInstance::ServerNameFor(root.filePath("a/sub/..")), a);
    EXPECT_EQ(SingleInstance::ServerNameFor(root.filePath("link")), a) << "a link to the folder";
    EXPECT_EQ(SingleInstance::ServerNameFor(root.filePath("a") + "/"), a);
    EXPECT_NE(SingleInstance::ServerNameFor(root.filePath("b")), a);
    EXPECT_NE(SingleInstance::ServerNameFor(root.filePath("a/sub")), a);

    // A deep folder still makes a short name (a Unix socket path holds about 100 bytes).
    const QString deep = root.filePath(QString(40, 'x') + "/" + QString(200, 'y') + "/数据");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString name = SingleInstance::ServerNameFor(deep);
    EXPECT_LE(name.size(), 48);
    EXPECT_FALSE(name.contains('/'));
    SingleInstance instance(deep);
    ASSERT_EQ(instance.TryClaim(), Claim::Taken);
    EXPECT_TRUE(instance.Listen()) << instance.problem().toStdString();
}

TEST(SingleInstanceTest, ALaterStartIsAnsweredAndTheWindowAskedFor) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.TryClaim(), Claim::Taken);
    ASSERT_TRUE(first.Listen()) << first.problem().toStdString();
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    for (int start = 1; start <= 3; ++start) {
        const LaterStart later = ClaimFromAnotherThread(dir.path());
        EXPECT_EQ(later.claim, Claim::Shown) << later.problem.toStdString();
        EXPECT_LT(later.tookMs, 1000);
        EXPECT_EQ(shown.count(), start);
    }

    // Another folder is another program's.
    QTemporaryDir other;
    EXPECT_EQ(ClaimFromAnotherThread(other.path()).claim, Claim::Taken);
    EXPECT_EQ(shown.count(), 3);
}

// A running program that does not answer (hung, or stopped) keeps its folder: the later
// start gives up after its time with a reason that names the lock file.
TEST(SingleInstanceTest, AHolderThatDoesNotAnswerKeepsTheFolder) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.TryClaim(), Claim::Taken);  // and no Listen()

    const LaterStart later = ClaimFromAnotherThread(dir.path(), 500);
    EXPECT_EQ(later.claim, Claim::NoAnswer);
    EXPECT_GE(later.tookMs, 450);
    EXPECT_LT(later.tookMs, 1500);
    EXPECT_TRUE(later.problem.contains(QDir::toNativeSeparators(first.lockFilePath())))
        << later.problem.toStdString();

    // A listener that reads the request but never answers is no answer either.
    QLocalServer silent;
    QLocalServer::removeServer(SingleInstance::SocketPathFor(dir.path()));
    ASSERT_TRUE(silent.listen(SingleInstance::SocketPathFor(dir.path())));
    EXPECT_EQ(ClaimFromAnotherThread(dir.path(), 500).claim, Claim::NoAnswer);
}

// The program that held the folder ends while a later start waits for it: the later start
// takes the folder over instead of giving up.
TEST(SingleInstanceTest, AFolderFreedDuringTheWaitIsTakenOver) {
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_EQ(first->TryClaim(), Claim::Taken);
    const LaterStart later = ClaimFromAnotherThread(dir.path(), 2000, [&first] {
        QTest::qWait(300);
        first.reset();
    });
    EXPECT_EQ(later.claim, Claim::Taken) << later.problem.toStdString();
    EXPECT_LT(later.tookMs, 1500);
}

// What a program that died leaves behind: a lock file naming a process that is gone, one
// it did not finish writing, and its socket. None of it keeps the next start out.
TEST(SingleInstanceTest, WhatADeadProgramLeftDoesNotBlock) {
    const struct {
        const char* what;
        QByteArray lockFile;
    } cases[] = {
        {"a process that is gone",
         QByteArray::number(DeadPid()) + "\nlumtrell\n" + QSysInfo::machineHostName().toUtf8() +
             "\n" + QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n"},
        {"an empty lock file", ""},
        {"a lock file cut short", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        {
            QFile lock(QDir(dir.path()).filePath(SingleInstance::kLockFileName));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(c.lockFile);
        }
        // The dead program's socket, still on disk.
        QFile socket(SingleInstance::SocketPathFor(dir.path()));
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        socket.close();

        QElapsedTimer clock;
        clock.start();
        SingleInstance next(dir.path());
        EXPECT_EQ(next.TryClaim(), Claim::Taken) << next.problem().toStdString();
        EXPECT_LT(clock.elapsed(), 500) << "waited for the dead program to answer";
        EXPECT_TRUE(next.Listen()) << next.problem().toStdString();
        EXPECT_EQ(ClaimFromAnotherThread(dir.path()).claim, Claim::Shown);
    }
}

// The socket is the user's: in the runtime folder when that is the user's own, else in the
// temporary folder with the user's id in its name; the socket file admits the user alone.
TEST(SingleInstanceTest, TheSocketLivesWhereOnlyTheUserCanMakeIt) {
    QTemporaryDir temporary;
    const ScopedVariable tmp("TMPDIR", QFile::encodeName(temporary.path()));
    QTemporaryDir runtime;
    const QString inTemporary =
        temporary.path() + "/lumtrell-" + QString::number(::geteuid()) + "-";
    const struct {
        const char* what;
        mode_t runtimeMode;  // 0: no runtime folder
        QString expectedStart;
    } cases[] = {
        {"a runtime folder of the user's own", 0700, runtime.path() + "/lumtrell-"},
        {"a runtime folder others may write to", 0777, inTemporary},
        {"a runtime folder its group may write to", 0770, inTemporary},
        {"no runtime folder", 0, inTemporary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(),
                          c.runtimeMode ? c.runtimeMode : 0700),
                  0);
        const ScopedVariable xdg("XDG_RUNTIME_DIR",
                                 c.runtimeMode ? QFile::encodeName(runtime.path()) : QByteArray());
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        ASSERT_EQ(first.TryClaim(), Claim::Taken);
        ASSERT_TRUE(first.Listen()) << first.problem().toStdString();
        EXPECT_TRUE(first.socketPath().startsWith(c.expectedStart))
            << first.socketPath().toStdString();
        EXPECT_EQ(first.socketPath(), SingleInstance::SocketPathFor(dir.path()));
        EXPECT_EQ(ModeOf(first.socketPath()) & 077, 0u) << "others may reach the socket";
        EXPECT_EQ(ClaimFromAnotherThread(dir.path()).claim, Claim::Shown);
    }
}

// Another user took the socket's name first (and answers whatever connects, as if it were
// the program): the program listens in a folder of its own, names it in the data folder, and
// a later start finds it there. Nothing of it is left once the program ends.
TEST(SingleInstanceTest, AnotherUsersSocketUnderTheNameKeepsNoStartOut) {
    if (!test::OtherUserSocket::canRun()) GTEST_SKIP() << "another user's socket needs root";
    QTemporaryDir temporary;
    ASSERT_TRUE(test::MakeShared(temporary.path()));
    const ScopedVariable tmp("TMPDIR", QFile::encodeName(temporary.path()));
    const ScopedVariable xdg("XDG_RUNTIME_DIR", QByteArray());
    QTemporaryDir dir;
    const QString usual = SingleInstance::SocketPathFor(dir.path());
    const QString unnamed = temporary.path() + "/" + SingleInstance::ServerNameFor(dir.path());
    test::OtherUserSocket other({usual, unnamed});
    ASSERT_TRUE(other.ready());

    auto first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_EQ(first->TryClaim(), Claim::Taken);
    ASSERT_TRUE(first->Listen()) << first->problem().toStdString();
    const QString own = first->socketPath();
    EXPECT_NE(own, usual);
    EXPECT_EQ(ModeOf(QFileInfo(own).path()), mode_t(0700)) << "the socket's own folder";
    const QString record = dir.filePath(SingleInstance::kSocketRecordName);
    EXPECT_EQ(ModeOf(record), mode_t(0600));
    QSignalSpy shown(first.get(), &SingleInstance::showRequested);

    for (int start = 1; start <= 2; ++start) {
        const LaterStart later = ClaimFromAnotherThread(dir.path());
        EXPECT_EQ(later.claim, Claim::Shown) << later.problem.toStdString();
        EXPECT_EQ(shown.count(), start) << "the other user's answer was taken for the program's";
    }

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(own).path()));
    SingleInstance next(dir.path());
    EXPECT_EQ(next.TryClaim(), Claim::Taken) << next.problem().toStdString();
}

// A process of another user that reaches the socket (root can; so can anyone where the file
// system ignores the socket file's mode) is not answered and shows no window.
TEST(SingleInstanceTest, AnotherUserIsNotAnswered) {
    if (!test::OtherUserSocket::canRun()) GTEST_SKIP() << "another user's process needs root";
    QTemporaryDir temporary;
    ASSERT_TRUE(test::MakeShared(temporary.path()));
    const ScopedVariable tmp("TMPDIR", QFile::encodeName(temporary.path()));
    const ScopedVariable xdg("XDG_RUNTIME_DIR", QByteArray());
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.TryClaim(), Claim::Taken);
    ASSERT_TRUE(first.Listen()) << first.problem().toStdString();
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    const QByteArray path = QFile::encodeName(first.socketPath());
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);

    // The other user's process: 0 when it was answered, 1 when it was not, 2 when it could
    // not connect at all.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(test::OtherUserSocket::kUid) != 0 ||
            ::setuid(test::OtherUserSocket::kUid) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        (void)!::write(fd, "show\n", 5);
        pollfd wait{fd, POLLIN, 0};
        char answer[16] = {};
        if (::poll(&wait, 1, 1500) == 1 && ::read(fd, answer, sizeof answer) > 0) ::_exit(0);
        ::_exit(1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 10'000) QTest::qWait(10);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: answered, 2: could not connect";
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(ClaimFromAnotherThread(dir.path()).claim, Claim::Shown)
        << "the user is still answered";
}

// Connections that send nothing, or what no start sends, do not use up the program: at most
// kMaxConnections stay open, idle ones end after the idle time, one that sends anything but
// a beginning of the request ends at once, and a later start is answered all the while.
TEST(SingleInstanceTest, IdleAndStrangeConnectionsAreEnded) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    // Well above the 300 ms the checks below give a connection, well below kIdleMs.
    constexpr int kIdleMs = 1000;
    first.setIdleMs(kIdleMs);
    ASSERT_EQ(first.TryClaim(), Claim::Taken);
    ASSERT_TRUE(first.Listen()) << first.problem().toStdString();
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    const struct {
        const char* what;
        QByteArray sent;
        bool endedAtOnce;
    } strange[] = {
        {"other bytes", "hello", true},
        {"a request of another program", "GET / HTTP/1.0\r\n\r\n", true},
        {"more after the request", "show\nshow\n", true},
        {"the request without its line end, and more", "showx", true},
        {"a beginning of the request", "sho", false},
    };
    for (const auto& c : strange) {
        SCOPED_TRACE(c.what);
        const int fd = Connect(first.socketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.sent.constData(), size_t(c.sent.size())), c.sent.size());
        QTest::qWait(300);
        EXPECT_EQ(!StillOpen(fd), c.endedAtOnce);
        char answer[16];
        EXPECT_LE(::recv(fd, answer, sizeof answer, MSG_DONTWAIT), 0) << "answered";
        ::close(fd);
    }
    EXPECT_EQ(shown.count(), 0);

    std::vector<int> idle;
    for (int i = 0; i < 60; ++i) {
        const int fd = Connect(first.socketPath());
        if (fd >= 0) idle.push_back(fd);
        if (i % 10 == 0) QTest::qWait(20);
    }
    ASSERT_EQ(idle.size(), 60u);
    QTest::qWait(300);
    EXPECT_LE(CountOpen(idle), SingleInstance::kMaxConnections);
    const LaterStart later = ClaimFromAnotherThread(dir.path());
    EXPECT_EQ(later.claim, Claim::Shown) << later.problem.toStdString();
    EXPECT_EQ(shown.count(), 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return CountOpen(idle) == 0; }, kIdleMs + 5000))
        << CountOpen(idle) << " idle connections were kept";
    for (const int fd : idle) ::close(fd);
}

// Qt closes the socket when it cannot take a connection (no file descriptor left, and the
// like): the program listens again, and later starts still find it. It notices at once, long
// before its look now and then; and should that moment pass unseen, the look finds it.
TEST(SingleInstanceTest, TheSocketIsOpenedAgainWhenItStopsListening) {
    const struct {
        const char* how;
        int checkMs;
        bool momentSeen;
    } cases[] = {
        {"at once", SingleInstance::kListenCheckMs, true},
        {"by the look", 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        first.setListenCheckMs(c.checkMs);
        ASSERT_EQ(first.TryClaim(), Claim::Taken);
        ASSERT_TRUE(first.Listen()) << first.problem().toStdString();
        auto* server = first.findChild<QLocalServer*>();
        ASSERT_NE(server, nullptr);
        if (!c.momentSeen) server->removeEventFilter(&first);
        for (int time = 1; time <= 2; ++time) {
            server->close();
            const LaterStart later = ClaimFromAnotherThread(dir.path());
            EXPECT_EQ(later.claim, Claim::Shown) << later.problem.toStdString();
        }
    }
}

// The shortest period of the timers the instance and everything it holds have running;
// nothing when none runs.
std::optional<int> ShortestTimerMs(QObject& root) {
    std::optional<int> shortest;
    QList<QObject*> objects{&root};
    objects << root.findChildren<QObject*>();
    for (QObject* object : objects) {
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
            shortest = std::min(shortest.value_or(timer.interval), timer.interval);
        }
    }
    return shortest;
}

// A program that waits for its next pass is not woken for the socket: while no later start
// is being answered, nothing of it runs more often than once a minute; after the socket was
// opened again neither.
TEST(SingleInstanceTest, AListeningProgramIsNotWokenForTheSocket) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.TryClaim(), Claim::Taken);
    ASSERT_TRUE(first.Listen()) << first.problem().toStdString();
    EXPECT_GE(ShortestTimerMs(first).value_or(INT_MAX), 60'000) << "listening";

    first.findChild<QLocalServer*>()->close();
    ASSERT_EQ(ClaimFromAnotherThread(dir.path()).claim, Claim::Shown);
    // The answered start's connection goes, and its time limit with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.findChildren<QLocalSocket*>().isEmpty(); }, 10'000));
    EXPECT_GE(ShortestTimerMs(first).value_or(INT_MAX), 60'000) << "listening again";
}

TEST(SingleInstanceTest, AFolderThatTakesNoLockFileIsReported) {
    QTemporaryDir dir;
    SingleInstance missing(dir.filePath("no/such/folder"));
    EXPECT_EQ(missing.TryClaim(), Claim::Failed);
    EXPECT_FALSE(missing.problem().isEmpty());
}

}  // namespace
}  // namespace lumtrell
