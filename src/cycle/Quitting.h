#pragma once

#include <QObject>

namespace lumtrell {

// The program's quitting state. Quitting in Qt ends every running event loop at once, so
// a pumped wait cannot hold a quit back until its time is up. Instead the program says
// that it has begun to quit: every pending wait then returns at once and tells its caller,
// and the caller stops before it makes another request. Everything here runs on the
// user-interface thread.

// Marks the program as quitting and wakes every pending wait. Later calls change nothing.
// The main window's close and the tray menu's "退出" call it before they quit.
void BeginQuitting();

// True from the first BeginQuitting on, for the rest of the process.
bool IsQuitting();

// Forgets that the program began to quit, so that one test process can try quitting
// several times. A real program that began to quit never goes back.
void ResetQuittingForTests();

// Announces the start of quitting to whatever waits on it (the pumped waits connect to
// began()). One instance per process.
class QuitNotifier : public QObject {
    Q_OBJECT
public:
    static QuitNotifier& instance();

signals:
    // Emitted once, by the first BeginQuitting.
    void began();

private:
    QuitNotifier() = default;
};

}  // namespace lumtrell
