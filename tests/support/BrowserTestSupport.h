#pragma once
// Shared pieces of the browser box tests: one test site and one browser profile for the
// whole run, waiting helpers that keep the event loop going, and a watcher that notices
// every dialog that opens.

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include <ostream>

#include "TestSite.h"
#include "browser/BrowserBox.h"
#include "browser/BrowserProfile.h"

namespace lumtrell {
// Load states by name in test messages.
void PrintTo(BrowserBoxApi::LoadState state, std::ostream* out);
}  // namespace lumtrell

namespace lumtrell::test {

TestSite& SharedSite();
BrowserProfile& SharedProfile();

// A new empty data folder that lasts until the process ends: the engine writes the last of
// a profile's files after the profile is gone, so the folder must outlive it.
QString NewDataDir();

// A shown box of the size the main window gives it, using the shared profile.
std::unique_ptr<BrowserBox> MakeBox(BrowserProfile& profile = SharedProfile());

// Runs the event loop until cond holds or the time is up; whether cond held.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 20000);
// Runs the event loop for the given time.
void Pump(int ms);
// Waits until the box's last navigation has finished (loaded or failed).
bool WaitForLoad(const BrowserBox& box, int timeoutMs = 20000);

// Every request the shared site receives while it exists, as "path?query" with its arrival
// time in milliseconds since the log began (elapsed() reads the same clock).
class ArrivalLog {
public:
    using Arrival = std::pair<QByteArray, qint64>;
    ArrivalLog();
    ~ArrivalLog();
    ArrivalLog(const ArrivalLog&) = delete;
    ArrivalLog& operator=(const ArrivalLog&) = delete;

    std::vector<Arrival> all() const;
    qint64 elapsed() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    mutable std::mutex mutex_;
    std::vector<Arrival> arrivals_;
};

// Notices every dialog that opens while it exists, records "<class>|<title>" for it and
// answers it (by default it rejects it, as a user closing it would).
class DialogWatcher : public QObject {
public:
    DialogWatcher();
    QStringList seen;
    std::function<void(QDialog*)> answer = [](QDialog* dialog) { dialog->reject(); };

private:
    void scan();
    QTimer timer_;
};

}  // namespace lumtrell::test
