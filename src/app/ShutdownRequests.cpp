/*
 * Turns the end of the user's session and, on Unix, SIGTERM, SIGINT and SIGHUP into requested() on
 * the event loop. The constructor makes a non-blocking socket pair in file-scope storage and
 * installs one handler for all three signals, keeping the actions it replaces. The handler writes
 * one byte per signal, and ReadSignals empties the other end when the notifier fires. The
 * destructor puts the old actions back and closes the pair, so a later instance can set them up
 * again.
 */
#include "app/ShutdownRequests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#endif

namespace lumtrell {

#ifdef Q_OS_UNIX
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the notifier. -1 when not made.
int signalPipe[2] = {-1, -1};
// Filled by the constructor's sigaction calls, in kSignals order, so the destructor can restore
// each signal's earlier action.
struct sigaction previousActions[std::size(kSignals)];

extern "C" void OnShutdownSignal(int signal) {
    // write() may change errno, and the code the signal interrupted may still read it.
    const int savedErrno = errno;
    // Only one byte is sent; the three signals caught here have numbers that fit in it.
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: when the pipe is full, enough requests are waiting already.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &number, 1);
    errno = savedErrno;
}

QString SignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return QStringLiteral("SIGTERM");
        case SIGINT:
            return QStringLiteral("SIGINT");
        case SIGHUP:
            return QStringLiteral("SIGHUP");
        default:
            return QStringLiteral("signal %1").arg(signal);
    }
}

}  // namespace
#endif

ShutdownRequests::ShutdownRequests(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Direct: the session manager is valid only during the call.
        connect(
            app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { emit requested(QStringLiteral("session end")); },
            Qt::DirectConnection);
    }
#ifdef Q_OS_UNIX
    if (signalPipe[0] != -1) return;  // another instance catches them already
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShutdownRequests::ReadSignals);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = OnShutdownSignal;
        sigemptyset(&action.sa_mask);
        // Calls the signal cuts short start again, so that no caller sees EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &previousActions[i]);
    }
#endif
}

ShutdownRequests::~ShutdownRequests() {
#ifdef Q_OS_UNIX
    // Without a notifier, this instance neither installed handlers nor made the pair; closing it
    // would break the instance that owns it.
    if (notifier_ == nullptr) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    // Back to -1, so the check in the constructor lets a later instance make its own pair.
    signalPipe[0] = signalPipe[1] = -1;
#endif
}

void ShutdownRequests::ReadSignals() {
#ifdef Q_OS_UNIX
    unsigned char numbers[16];
    for (;;) {
        const ssize_t count = ::read(signalPipe[1], numbers, sizeof numbers);
        // The socket is non-blocking, so read returns -1 once the pair is empty instead of
        // waiting.
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) emit requested(SignalName(numbers[i]));
    }
#endif
}

}  // namespace lumtrell
