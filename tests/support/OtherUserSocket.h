#pragma once
// Local sockets of another user (nobody, uid 65534): a child process that drops to that user,
// listens at the given paths and answers "shown\n" to whatever connects, as a program that
// pretends to be the running Lumtrell would. Root only (the child must change its user).

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstring>
#include <vector>

namespace lumtrell::test {

class OtherUserSocket {
public:
    static constexpr uid_t kUid = 65534;

    static bool canRun() { return ::geteuid() == 0; }

    // Listens at each path as the other user; false when any could not be made.
    explicit OtherUserSocket(const QStringList& paths) {
        std::vector<QByteArray> files;
        for (const QString& path : paths) files.push_back(QFile::encodeName(path));
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            // Only what is safe after fork() in a threaded process from here on.
            if (::setgid(kUid) != 0 || ::setuid(kUid) != 0) ::_exit(10);
            std::vector<pollfd> listening;
            for (const QByteArray& file : files) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, file.constData(), sizeof address.sun_path - 1);
                if (fd < 0 ||
                    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                    ::chmod(file.constData(), 0777) != 0 || ::listen(fd, 64) != 0) {
                    ::_exit(11);
                }
                listening.push_back({fd, POLLIN, 0});
            }
            (void)!::write(ready[1], "r", 1);
            for (;;) {
                if (::poll(listening.data(), listening.size(), -1) <= 0) continue;
                for (pollfd& socket : listening) {
                    if (!(socket.revents & POLLIN)) continue;
                    const int connection = ::accept(socket.fd, nullptr, nullptr);
                    if (connection < 0) continue;
                    (void)!::write(connection, "shown\n", 6);
                    ::close(connection);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }

    ~OtherUserSocket() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    OtherUserSocket(const OtherUserSocket&) = delete;
    OtherUserSocket& operator=(const OtherUserSocket&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A folder like /tmp: everyone may make files in it, and only the owner of a file may remove
// or rename it.
inline bool MakeShared(const QString& folder) {
    return ::chmod(QFile::encodeName(folder).constData(), 01777) == 0;
}

}  // namespace lumtrell::test
