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

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace lumtrell {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Taken,     // this program holds the data folder now; Listen() next
        Shown,     // another program holds it and has shown its window
        NoAnswer,  // another program holds it but did not answer in time
        Failed,    // the lock file could not be made (no such folder, no permission)
    };

    // dataDir must exist.
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the data folder, or asks the program that holds it to show its window and waits
    // at most answerTimeoutMs for its answer. Blocks; needs no event loop.
    Claim TryClaim(int answerTimeoutMs = kAnswerTimeoutMs);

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

    static constexpr int kAnswerTimeoutMs = 2000;
    static constexpr auto kLockFileName = "lumtrell.lock";

signals:
    // A later start asked for the window.
    void showRequested();

private:
    Claim AskToShow(int answerTimeoutMs);

    QString dataDir_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QString problem_;
};

}  // namespace lumtrell
