/*
 * Wraps a precise QTimer whose timeouts are passed on as tick. The countdown restarts only when
 * the clamped period really changes.
 */
#include "cycle/RunTimer.h"

#include <algorithm>

namespace lumtrell {

RunTimer::RunTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RunTimer::tick);
}

void RunTimer::setPeriod(int milliseconds) {
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == period_) return;
    period_ = milliseconds;
    timer_.stop();
    if (period_ > 0) timer_.start(period_);
}

}  // namespace lumtrell
