// The data folder's lock and the request a later start sends, within one test process: the
// later start asks from a thread of its own while the event loop answers for the first.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>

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

TEST(SingleInstanceTest, AFolderThatTakesNoLockFileIsReported) {
    QTemporaryDir dir;
    SingleInstance missing(dir.filePath("no/such/folder"));
    EXPECT_EQ(missing.TryClaim(), Claim::Failed);
    EXPECT_FALSE(missing.problem().isEmpty());
}

}  // namespace
}  // namespace lumtrell
