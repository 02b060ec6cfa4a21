#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include "config/OwnFile.h"
#include "cycle/Quitting.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace lumtrell {

namespace {

// What a later start sends, and what the running program answers once its window is shown.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";

// How long a later start waits before it tries again to reach a program that has taken the
// lock but is not listening yet, or has just ended.
constexpr int kRetryMs = 50;

// The lock file names this program's process and host: it is made for the user alone,
// whatever the umask (QLockFile makes it 0666 less the umask).
class PrivateFilesMade {
public:
#ifdef Q_OS_UNIX
    PrivateFilesMade() : old_(::umask(S_IRWXG | S_IRWXO)) {}
    ~PrivateFilesMade() { ::umask(old_); }

private:
    mode_t old_;
#endif
};

bool TryLock(QLockFile& lock) {
    [[maybe_unused]] PrivateFilesMade privately;
    return lock.tryLock(0);
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), dataDir_(dataDir) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() const {
    return QDir(dataDir_).filePath(QString::fromLatin1(kLockFileName));
}

QString SingleInstance::ServerNameFor(const QString& dataDir) {
    QString path = QFileInfo(dataDir).canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toLower();  // one folder, however the user spelt it
#endif
    const QByteArray digest =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("lumtrell-") + QString::fromLatin1(digest);
}

SingleInstance::Claim SingleInstance::TryClaim(int answerTimeoutMs) {
    problem_.clear();
    // A link in the lock file's place is not the program's lock: it is left as it is, and
    // not followed to whatever it points to.
    if (const QString why = OwnFileProblem(lockFilePath()); !why.isEmpty()) {
        problem_ = QStringLiteral("the lock file %1 %2")
                       .arg(QDir::toNativeSeparators(lockFilePath()), why);
        return Claim::Failed;
    }
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // A lock is never stale by its age: the program holds it for as long as it runs. It is
    // stale when the process it names is gone (or is another program by now), which QLockFile
    // checks for itself.
    lock_->setStaleLockTime(0);
    if (TryLock(*lock_)) return Claim::Taken;
    if (lock_->error() != QLockFile::LockFailedError) {
        problem_ = QStringLiteral("cannot make the lock file %1").arg(lockFilePath());
        return Claim::Failed;
    }
    // A lock file without a process in it (the program died while writing it) would block
    // every start. Removing it fails while a running program holds it open.
    qint64 pid = 0;
    QString host;
    QString name;
    if (!lock_->getLockInfo(&pid, &host, &name) && lock_->removeStaleLockFile() &&
        TryLock(*lock_)) {
        return Claim::Taken;
    }
    return AskToShow(answerTimeoutMs);
}

SingleInstance::Claim SingleInstance::AskToShow(int answerTimeoutMs) {
    const QString name = ServerNameFor(dataDir_);
    const QDeadlineTimer deadline(answerTimeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kShowRequest);
            socket.flush();
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            if (socket.canReadLine() && socket.readLine() == kShownAnswer) return Claim::Shown;
        }
        // Not listening yet, or ending: the program that held the lock may be gone now.
        if (TryLock(*lock_)) return Claim::Taken;
        if (deadline.remainingTime() < kRetryMs) break;
        QThread::msleep(kRetryMs);
    }
    qint64 pid = 0;
    QString host;
    QString app;
    const QString holder = lock_->getLockInfo(&pid, &host, &app)
                               ? QStringLiteral(" (process %1 on %2)").arg(pid).arg(host)
                               : QString();
    problem_ = QStringLiteral(
                   "another Lumtrell%1 holds the data folder %2 but does not answer; end it, "
                   "or, if no Lumtrell runs, remove %3")
                   .arg(holder, QDir::toNativeSeparators(dataDir_),
                        QDir::toNativeSeparators(lockFilePath()));
    return Claim::NoAnswer;
}

bool SingleInstance::Listen() {
    const QString name = ServerNameFor(dataDir_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A program that died left its socket behind; the lock says that it is ours now.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        problem_ = QStringLiteral("cannot listen on %1: %2").arg(name, server_->errorString());
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    // A line is a few bytes; anything longer is not a start of this program.
                    if (socket->bytesAvailable() > 64) socket->abort();
                    return;
                }
                const QByteArray request = socket->readLine();
                // A program that is ending has no window to show: the later start finds the
                // lock free once it is gone, and takes over.
                if (request == kShowRequest && !IsQuitting()) {
                    emit showRequested();
                    socket->write(kShownAnswer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

}  // namespace lumtrell
