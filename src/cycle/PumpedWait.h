#pragma once

#include <QtGlobal>
#include <optional>

namespace lumtrell {

// How a pumped wait ended.
enum class WaitResult {
    Elapsed,   // the time is up
    Quitting,  // the program has begun to quit: the caller makes no further request
};

// Wait units; any other value is its own multiplier (unit 7 counts in steps of 7 ms).
namespace WaitUnit {
inline constexpr int Milliseconds = 0;
inline constexpr int Seconds = 1;
inline constexpr int Minutes = 2;
inline constexpr int Hours = 3;
}  // namespace WaitUnit

// Milliseconds per unit of the given WaitUnit.
qint64 WaitUnitMultiplier(int unit);

// The length of a wait in milliseconds; std::nullopt means practically endless (the wait
// then ends only when the program quits). An omitted delay with the unit 0 or omitted is
// the endless wait; any other omitted delay counts as 0. The length is delay × multiplier
// in double precision, truncated toward zero; anything at or below zero is 0 (the wait
// returns at once), and anything of 3.24 × 10^14 ms (about 10,000 years) or more is
// practically endless too, so no product can overflow.
std::optional<qint64> WaitMilliseconds(std::optional<int> delay, std::optional<int> unit);

// Pauses the caller for WaitMilliseconds(delay, unit) without freezing the user interface:
// a nested event loop dispatches every event that arrives (clicks, painting, timer ticks,
// tray events) until a single deadline fixed at the call passes, however many events come.
// Handlers that run meanwhile may start nested waits of their own; each has its own
// deadline, and an outer wait cannot end before the inner ones that it dispatched.
//
// A wait of 0 returns at once without dispatching anything. The process uses no processor
// time while it waits for nothing: the loop blocks until the deadline's timer or an event.
//
// Returns Quitting, at once, when the program begins to quit during the wait or has
// already begun before it (see Quitting.h), and also when something ends every event loop
// without going through BeginQuitting (QCoreApplication::quit); in that case the wait
// marks the program as quitting itself. Needs a QCoreApplication on this thread.
[[nodiscard]] WaitResult PumpedWait(std::optional<int> delay = std::nullopt,
                                    std::optional<int> unit = std::nullopt);

}  // namespace lumtrell
