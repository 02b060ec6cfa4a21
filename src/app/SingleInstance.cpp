#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "app/SingleInstanceWire.h"
#include "config/OwnFile.h"
#include "cycle/Quitting.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace lumtrell {

namespace {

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

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(descriptor), &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#else
    // A named pipe made with QLocalServer::UserAccessOption admits the user alone.
    Q_UNUSED(descriptor);
    return true;
#endif
}

#ifdef Q_OS_UNIX
// Whether something stands at `path` that another user owns: this user cannot remove it.
bool HeldByAnotherUser(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return false;
    return status.st_uid != ::geteuid();
}

// The runtime folder, when it is the user's own and no one else may write to it.
QString UsableRuntimeFolder() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (!folder.startsWith('/')) return {};
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return {};
    }
    return QDir::cleanPath(QFile::decodeName(folder));
}
#endif

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), dataDir_(dataDir) {}

SingleInstance::~SingleInstance() {
    // Before the lock goes with the members: a later start that takes the folder over finds
    // no record of this program's socket.
    CloseServer();
}

QString SingleInstance::lockFilePath() const {
    return QDir(dataDir_).filePath(QString::fromLatin1(kLockFileName));
}

QString SingleInstance::socketRecordPath() const {
    return QDir(dataDir_).filePath(QString::fromLatin1(kSocketRecordName));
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

QString SingleInstance::SocketPathFor(const QString& dataDir) {
    const QString name = ServerNameFor(dataDir);
#ifdef Q_OS_UNIX
    const QString runtime = UsableRuntimeFolder();
    if (!runtime.isEmpty()) {
        const QString path = runtime + QLatin1Char('/') + name;
        if (QFile::encodeName(path).size() <= kMaxSocketPathBytes) return path;
    }
    // The temporary folder is everyone's: the user's id keeps two users' names apart.
    QString own = name;
    own.insert(int(qstrlen("lumtrell-")), QString::number(::geteuid()) + QLatin1Char('-'));
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + own;
#else
    return name;  // a named pipe
#endif
}

QString SingleInstance::socketPath() const {
    return server_ != nullptr && server_->isListening() ? server_->fullServerName() : QString();
}

SingleInstance::Claim SingleInstance::TryClaim(int answerTimeoutMs) {
    if (const std::optional<Claim> claim = TakeLock()) return *claim;
    return AskToShow(answerTimeoutMs);
}

SingleInstance::Claim SingleInstance::TryHold() {
    if (const std::optional<Claim> claim = TakeLock()) return *claim;
    problem_ = QStringLiteral("a running Lumtrell holds the data folder %1")
                   .arg(QDir::toNativeSeparators(dataDir_));
    return Claim::Held;
}

std::optional<SingleInstance::Claim> SingleInstance::TakeLock() {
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
    return std::nullopt;
}

namespace {

// Asks the program listening at `path` to show its window; whether it answered that it did.
bool AskAt(const QString& path, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return false;
    // Another user's process under the name is no Lumtrell of this user, whatever it answers.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(kShowRequest);
    socket.flush();
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return socket.canReadLine() && socket.readLine() == kShownAnswer;
}

}  // namespace

QString SingleInstance::RecordedSocketPath() const {
#ifdef Q_OS_UNIX
    // Written by this user's program, in this user's data folder: anything else is no record.
    const int fd = ::open(QFile::encodeName(socketRecordPath()).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat status {};
    char content[2 * kMaxSocketPathBytes];
    ssize_t size = -1;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
        size = ::read(fd, content, sizeof content);
    }
    ::close(fd);
    return size > 0 ? ReadSocketRecord(QByteArrayView(content, size)) : QString();
#else
    return {};
#endif
}

SingleInstance::Claim SingleInstance::AskToShow(int answerTimeoutMs) {
    const QDeadlineTimer deadline(answerTimeoutMs);
    for (;;) {
        const QString usual = SocketPathFor(dataDir_);
        if (AskAt(usual, deadline)) return Claim::Shown;
        const QString recorded = RecordedSocketPath();
        if (!recorded.isEmpty() && recorded != usual && AskAt(recorded, deadline)) {
            return Claim::Shown;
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
    if (server_ == nullptr) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::TakeConnections);
        // Qt closes the socket when a connection cannot be taken (no file descriptor left,
        // and the like) and says nothing; closing lets go of the server's socket notifier,
        // a child of the server, and that is the moment to look.
        server_->installEventFilter(this);
    }
    const bool listening = ListenSomewhere();
    // Should that moment pass unseen, a look now and then finds the socket closed all the
    // same; a program that waits for its next pass is woken for it rarely.
    if (listenCheck_ == nullptr) {
        listenCheck_ = new QTimer(this);
        connect(listenCheck_, &QTimer::timeout, this, &SingleInstance::ListenAgainIfClosed);
    }
    listenCheck_->start(listening ? listenCheckMs_ : std::min(listenCheckMs_, kRelistenRetryMs));
    return listening;
}

void SingleInstance::setListenCheckMs(int ms) {
    listenCheckMs_ = ms;
    if (listenCheck_ != nullptr && listenCheck_->isActive()) listenCheck_->start(ms);
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event) {
    // Looked at once the event is handled: the child is still being let go of here.
    if (watched == server_ && event->type() == QEvent::ChildRemoved) {
        QMetaObject::invokeMethod(this, &SingleInstance::ListenAgainIfClosed, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void SingleInstance::ListenAgainIfClosed() {
    if (server_ == nullptr || listenCheck_ == nullptr) return;  // closed for good
    if (server_->isListening()) return;
    // Tried again soon while it fails (the descriptors may still be used up), then rarely.
    listenCheck_->start(ListenSomewhere() ? listenCheckMs_
                                          : std::min(listenCheckMs_, kRelistenRetryMs));
}

QString SingleInstance::ListenAt(const QString& path) {
#ifdef Q_OS_UNIX
    // Someone else's file under the name cannot be removed, and is not listened through.
    if (HeldByAnotherUser(path)) return QStringLiteral("another user holds the name");
#endif
    // A program that died left its socket behind; the lock says that it is ours now.
    QLocalServer::removeServer(path);
    return server_->listen(path) ? QString() : server_->errorString();
}

bool SingleInstance::ListenSomewhere() {
    const QString usual = SocketPathFor(dataDir_);
    const QString whyNot = ListenAt(usual);
    if (whyNot.isEmpty()) {
        // A record left by an earlier program (killed while it listened elsewhere) is gone.
        if (recordWritten_ || QFileInfo::exists(socketRecordPath())) {
            QFile::remove(socketRecordPath());
            recordWritten_ = false;
        }
        return true;
    }
#ifdef Q_OS_UNIX
    // A folder of the program's own in the temporary folder, named in the data folder.
    if (ownFolder_.isEmpty() || !QFileInfo(ownFolder_).isDir()) {
        QByteArray pattern = QFile::encodeName(QDir::cleanPath(QDir::tempPath()) +
                                               QStringLiteral("/lumtrell-XXXXXX"));
        ownFolder_ = ::mkdtemp(pattern.data()) != nullptr ? QFile::decodeName(pattern) : QString();
    }
    if (!ownFolder_.isEmpty()) {
        const QString path = ownFolder_ + QStringLiteral("/socket");
        if (ListenAt(path).isEmpty()) {
            if (WriteSocketRecord(path)) return true;
            problem_ = QStringLiteral("cannot name the socket %1 in %2")
                           .arg(path, QDir::toNativeSeparators(socketRecordPath()));
            return false;
        }
    }
#endif
    problem_ = QStringLiteral("cannot listen on %1: %2").arg(usual, whyNot);
    return false;
}

bool SingleInstance::WriteSocketRecord(const QString& socketPath) {
#ifdef Q_OS_UNIX
    const QByteArray content = SocketRecordFor(socketPath);
    if (ReadSocketRecord(content) != socketPath) return false;  // a path too long to name
    const int fd = ::open(QFile::encodeName(socketRecordPath()).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat status {};
    bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                   status.st_uid == ::geteuid() && ::ftruncate(fd, 0) == 0 &&
                   ::write(fd, content.constData(), size_t(content.size())) == content.size();
    written = ::close(fd) == 0 && written;
    recordWritten_ = recordWritten_ || written;
    return written;
#else
    Q_UNUSED(socketPath);
    return false;
#endif
}

void SingleInstance::TakeConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A later start sends its request at once and is answered within moments: the
        // oldest connection, one that has sent nothing, makes room for the new one.
        if (open_.size() >= kMaxConnections) Drop(open_.first());
        open_.append(socket);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, this, [this, socket] { Drop(socket); });
        idle->start(idleMs_);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    }
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
    // One byte past the request shows whether anything follows it.
    switch (ReadShowRequest(socket->peek(qint64(qstrlen(kShowRequest)) + 1))) {
        case RequestRead::Incomplete:
            return;
        case RequestRead::Refused:
            Drop(socket);
            return;
        case RequestRead::Show:
            break;
    }
    socket->readAll();
    // A program that is ending has no window to show: the later start finds the lock free
    // once it is gone, and takes over.
    if (!IsQuitting()) {
        emit showRequested();
        socket->write(kShownAnswer);
        socket->flush();
    }
    socket->disconnectFromServer();
}

void SingleInstance::Drop(QLocalSocket* socket) {
    if (!open_.removeOne(socket)) return;  // dropped already
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::CloseServer() {
    delete listenCheck_;
    listenCheck_ = nullptr;
    if (server_ != nullptr) server_->removeEventFilter(this);
    while (!open_.isEmpty()) Drop(open_.first());
    // Closing removes the socket file.
    delete server_;
    server_ = nullptr;
    if (recordWritten_) QFile::remove(socketRecordPath());
    recordWritten_ = false;
    if (!ownFolder_.isEmpty()) QDir().rmdir(ownFolder_);
    ownFolder_.clear();
}

}  // namespace lumtrell
