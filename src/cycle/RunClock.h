#pragma once

#include <QDateTime>
#include <QtGlobal>

#include "cycle/PumpedWait.h"

namespace lumtrell {

// The time as a run sees it: the date and time of its stamps, a steady count for its
// budgets, and its pauses. The program uses SystemClock(); tests put a virtual clock in
// its place, so that a pass of many seconds runs in milliseconds.
class RunClock {
public:
    virtual ~RunClock() = default;

    // The local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds since some fixed point; never goes back.
    virtual qint64 elapsedMs() const = 0;
    // A pumped wait (see PumpedWait): events are dispatched meanwhile; `wake` may end it
    // early; Quitting once the program begins to quit.
    [[nodiscard]] virtual WaitResult Wait(qint64 milliseconds, WakeUp* wake = nullptr) = 0;
};

// The real clock: the system's time and PumpedWait.
RunClock& SystemClock();

}  // namespace lumtrell
