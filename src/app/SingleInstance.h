#pragma once
// One program per data folder. Two programs on one data folder would share the browser
// profile folder, which the engine cannot share, and overwrite each other's settings. The
// first program takes a lock file in the data folder and listens on a local socket named
// after the folder; a later start finds the lock held, asks the running program through the
// socket to show its window, and ends.
//
// A lock file left by a program that died (killed, crashed) does not count: it names a
// process that is gone, and the next start takes it over. The socket a dead program leaves
// is removed before listening.
//
// The socket is the user's alone. It lives in the user's runtime folder ($XDG_RUNTIME_DIR)
// when there is one, else in the temporary folder under a name with the user's id in it.
// Should another user hold that name, the program listens in a folder of its own made in
// the temporary folder, and names that socket in a file in the data folder, where a later
// start looks next. Either end talks only to a process of the same user. The running
// program keeps at most kMaxConnections connections open, ends one that has not sent its
// request within kIdleMs, and listens again when the socket stops listening (Qt closes it
// when a connection cannot be taken, as when the process runs out of file descriptors).
// That is noticed the moment Qt lets go of the socket, and looked for every kListenCheckMs
// besides: a program waiting for its next pass is not woken for it more often.

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QEvent;
class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTimer;

namespace lumtrell {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Taken,     // this program holds the data folder now; Listen() next
        Shown,     // another program holds it and has shown its window
        NoAnswer,  // another program holds it but did not answer in time
        Failed,    // the lock file could not be made (no such folder, no permission)
        Held,      // TryHold: another program holds it, and was not asked for anything
    };

    // dataDir must exist.
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the data folder, or asks the program that holds it to show its window and waits
    // at most answerTimeoutMs for its answer. Blocks; needs no event loop.
    Claim TryClaim(int answerTimeoutMs = kAnswerTimeoutMs);

    // Takes the data folder as TryClaim does, but asks a program that holds it for nothing:
    // Taken, Held or Failed. For work on the data folder that must not run beside the program
    // (an import into its settings file).
    Claim TryHold();

    // After Taken: answers later starts on the socket (showRequested() for each); false
    // when the socket cannot be had. The answers come from the event loop.
    bool Listen();

    // Why the last TryClaim() or Listen() failed, for the user.
    QString problem() const { return problem_; }
    QString lockFilePath() const;

    // The local socket's name for a data folder: a digest of its canonical path, so that
    // two folders never share one and a long path still makes a short name; the same
    // folder reached through a link or with dots in its path gives the same name.
    static QString ServerNameFor(const QString& dataDir);

    // Where the program on dataDir listens first: ServerNameFor() in $XDG_RUNTIME_DIR when it
    // is a folder of the user's that nobody else may write to (and the path fits a socket
    // address), else "lumtrell-<uid>-<digest>" in the temporary folder.
    static QString SocketPathFor(const QString& dataDir);

    // Where the socket is listening now; empty when it is not.
    QString socketPath() const;

    // How often the socket is looked at besides (kListenCheckMs); a test shortens it.
    void setListenCheckMs(int ms);
    // How long a connection may stay open without its request (kIdleMs), for the
    // connections taken from now on; a test shortens it.
    void setIdleMs(int ms) { idleMs_ = ms; }

    static constexpr int kAnswerTimeoutMs = 2000;
    static constexpr int kMaxConnections = 16;
    static constexpr int kIdleMs = 2000;
    static constexpr int kListenCheckMs = 5 * 60'000;
    // While the socket cannot be opened again, it is tried this often.
    static constexpr int kRelistenRetryMs = 2'000;
    static constexpr auto kLockFileName = "lumtrell.lock";
    // Names the socket while it is not at SocketPathFor() (see above).
    static constexpr auto kSocketRecordName = "lumtrell.socket-path";

signals:
    // A later start asked for the window.
    void showRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Taken, Failed, or nothing when a live program holds the lock.
    std::optional<Claim> TakeLock();
    Claim AskToShow(int answerTimeoutMs);
    QString socketRecordPath() const;
    QString RecordedSocketPath() const;
    bool WriteSocketRecord(const QString& socketPath);
    bool ListenSomewhere();
    // Listens at path; why not, or empty when it does.
    QString ListenAt(const QString& path);
    void TakeConnections();
    void ReadRequest(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    void ListenAgainIfClosed();
    void CloseServer();

    QString dataDir_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QTimer* listenCheck_ = nullptr;
    int listenCheckMs_ = kListenCheckMs;
    int idleMs_ = kIdleMs;
    // The connections open now, the oldest first.
    QList<QLocalSocket*> open_;
    // The folder of the program's own made for the socket, and whether the socket record is
    // written.
    QString ownFolder_;
    bool recordWritten_ = false;
    QString problem_;
};

}  // namespace lumtrell
