#pragma once
// Notices that the computer slept and says when a run's next pass is due because of it: a
// morning wake signs in once the network is up instead of a whole refresh interval later.
//
// Sleep shows as the wall clock moving ahead of the run's steady clock, which stands still
// while the computer sleeps. The watch looks every kLookEveryMs; a wall clock ahead by more
// than kSleepJumpMs since the last look means a wake (a clock set forward by hand counts
// too, and costs one early pass). The pass is due kSettleMs after the wake when the network
// is up, else kSettleMs after it comes up.

#include <QDateTime>
#include <QObject>
#include <functional>

#include "cycle/RunClock.h"

class QTimer;

namespace lumtrell {

class WakeWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookEveryMs = 15'000;
    static constexpr qint64 kSleepJumpMs = 60'000;
    static constexpr int kSettleMs = 5'000;

    // The clock must outlive the watch. online says whether the network is up (see
    // NetworkReachable); the watch asks it once a wake is noticed.
    WakeWatch(RunClock& clock, std::function<bool()> online, QObject* parent = nullptr);

    // Looks every kLookEveryMs from now on.
    void start();
    // Compares the clocks with the last look.
    void Look();
    // The network came up (true) or went down.
    void NetworkChanged(bool online);

    int settleMs() const { return settleMs_; }
    void setSettleMs(int ms) { settleMs_ = ms; }
    bool isWaitingForNetwork() const { return waitingForNetwork_; }

signals:
    // The computer woke from sleep.
    void resumed();
    // A pass is due after a wake: the network is up.
    void passDue();

private:
    void PassSoon();

    RunClock& clock_;
    std::function<bool()> online_;
    QTimer* lookTimer_;
    QTimer* settleTimer_;
    QDateTime lastWall_;
    qint64 lastSteadyMs_ = 0;
    int settleMs_ = kSettleMs;
    bool waitingForNetwork_ = false;
};

// Whether the network is up as the system reports it (QNetworkInformation); true where the
// system reports nothing. changed is called with each change the system reports.
bool NetworkReachable();
void WatchNetwork(QObject* context, std::function<void(bool online)> changed);

}  // namespace lumtrell
