#pragma once

#include <QtGlobal>
#include <functional>

namespace lumtrell {

// How a pumped wait ended.
enum class WaitResult {
    Elapsed,   // the time is up (or the wait was woken early, see WakeUp)
    Quitting,  // the program has begun to quit: the caller makes no further request
};

// Lets whoever answers a question end the one wait that is waiting for it, before its time
// is up: a page script's answer ends the wait for that answer and no other. The wait
// fills it in while it runs; a call when no wait runs does nothing.
struct WakeUp {
    void operator()() const {
        if (fire) fire();
    }
    std::function<void()> fire;
};

// Pauses the caller for `milliseconds` without freezing the user interface: a nested event
// loop dispatches every event that arrives (clicks, painting, timer ticks, tray events)
// until a single deadline fixed at the call passes, however many events come. Handlers
// that run meanwhile may start nested waits of their own; each has its own deadline, and
// an outer wait cannot end before the inner ones that it dispatched.
//
// A wait of 0 or less returns at once without dispatching anything. The process uses no
// processor time while it waits for nothing: the loop blocks until the deadline's timer or
// an event. With `wake`, a handler may end the wait early by calling it.
//
// Returns Quitting, at once, when the program begins to quit during the wait or has
// already begun before it (see Quitting.h), and also when something ends every event loop
// without going through BeginQuitting (QCoreApplication::quit); in that case the wait
// marks the program as quitting itself. Needs a QCoreApplication on this thread.
[[nodiscard]] WaitResult PumpedWait(qint64 milliseconds, WakeUp* wake = nullptr);

}  // namespace lumtrell
