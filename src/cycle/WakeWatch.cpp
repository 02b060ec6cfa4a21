/*
 * Watches for sleep by comparing, on a repeating look timer, how far the wall clock moved against
 * the steady clock. It reports a wake with resumed, and with passDue after a single-shot settle
 * timer. A wake found while offline sets a flag, which NetworkChanged clears when the network
 * comes up. The free functions load QNetworkInformation's reachability backend once and answer
 * from it.
 */
#include "cycle/WakeWatch.h"

#include <QNetworkInformation>
#include <QTimer>

namespace lumtrell {

WakeWatch::WakeWatch(RunClock& clock, std::function<bool()> online, QObject* parent)
    : QObject(parent),
      clock_(clock),
      online_(std::move(online)),
      lookTimer_(new QTimer(this)),
      settleTimer_(new QTimer(this)),
      lastWall_(clock.now()),
      lastSteadyMs_(clock.elapsedMs()) {
    lookTimer_->setInterval(kLookEveryMs);
    connect(lookTimer_, &QTimer::timeout, this, &WakeWatch::Look);
    settleTimer_->setSingleShot(true);
    connect(settleTimer_, &QTimer::timeout, this, &WakeWatch::passDue);
}

void WakeWatch::start() { lookTimer_->start(); }

void WakeWatch::Look() {
    const QDateTime wall = clock_.now();
    const qint64 steadyMs = clock_.elapsedMs();
    const qint64 wallMs = lastWall_.msecsTo(wall);
    // Wall advance minus steady advance. A wall advance of 7,215,000 ms against a steady advance
    // of 15,000 ms gives 7,200,000 ahead, which is a wake; an ordinary look gives about 0.
    const qint64 aheadMs = wallMs - (steadyMs - lastSteadyMs_);
    // Stored before the early return, so each look compares only with the one before it.
    lastWall_ = wall;
    lastSteadyMs_ = steadyMs;
    if (aheadMs <= kSleepJumpMs) return;
    emit resumed();
    if (!online_ || online_()) {
        PassSoon();
    } else {
        waitingForNetwork_ = true;
    }
}

void WakeWatch::NetworkChanged(bool online) {
    if (!online || !waitingForNetwork_) return;
    waitingForNetwork_ = false;
    PassSoon();
}

// start restarts a running settle timer, so several wakes or network-up notices within settleMs
// give a single passDue.
void WakeWatch::PassSoon() { settleTimer_->start(settleMs_); }

namespace {

QNetworkInformation* Reachability() {
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return loaded ? QNetworkInformation::instance() : nullptr;
}

bool IsOnline(QNetworkInformation::Reachability reachability) {
    // Unknown: the system does not say; a site-local network may still reach a forum
    // behind a proxy, so only "disconnected" and "local" count as down.
    return reachability != QNetworkInformation::Reachability::Disconnected &&
           reachability != QNetworkInformation::Reachability::Local;
}

}  // namespace

bool NetworkReachable() {
    QNetworkInformation* information = Reachability();
    return information == nullptr || IsOnline(information->reachability());
}

void WatchNetwork(QObject* context, std::function<void(bool online)> changed) {
    QNetworkInformation* information = Reachability();
    if (information == nullptr) return;
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, context,
                     [changed = std::move(changed)](QNetworkInformation::Reachability reachability) {
                         changed(IsOnline(reachability));
                     });
}

}  // namespace lumtrell
