#pragma once
// Requests from outside to end the program: on Unix the signals a shell, a service manager
// or a closing terminal send (SIGTERM, SIGINT, SIGHUP), on every platform the end of the
// user's session (QGuiApplication::commitDataRequest; on Windows the end-session messages
// arrive as that too). Each becomes requested() on the event loop, where the program ends
// as its own quit does, and closes the browser profile so that every cookie is written.
//
// A signal handler may do next to nothing: it writes the signal's number to one end of a
// socket pair, and a socket notifier on the other end hands it to the event loop.

#include <QObject>

class QSocketNotifier;

namespace lumtrell {

class ShutdownRequests : public QObject {
    Q_OBJECT
public:
    // Needs the application object. One per process: the handlers are the process's own.
    // Until it is made (and after it is gone) the signals have their default effect.
    explicit ShutdownRequests(QObject* parent = nullptr);
    ~ShutdownRequests() override;

    ShutdownRequests(const ShutdownRequests&) = delete;
    ShutdownRequests& operator=(const ShutdownRequests&) = delete;

    // Whether the signals are caught (Unix, and the socket pair could be made).
    bool catchesSignals() const { return notifier_ != nullptr; }

signals:
    // what: "SIGTERM", "SIGINT", "SIGHUP" or "session end". Emitted for every request; the
    // program's quit ignores all after the first.
    void requested(const QString& what);

private:
    void ReadSignals();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace lumtrell
