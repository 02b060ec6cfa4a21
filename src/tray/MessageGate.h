#pragma once

#include <QtGlobal>
#include <optional>

namespace lumtrell {

class RunClock;

// How much a tray message matters.
enum class MessageWeight {
    Lesser,     // something went wrong on a site (it fails, it looks signed out)
    NeedsUser,  // a sign-in rule waits for the user: a login, a check, the day's tries used
};

// Which tray messages are shown. The platform shows one message at a time, a new one in
// place of the last: a message that needs the user stays for kNeedsUserHoldMs, during which a
// lesser one is dropped (the run record keeps it) and only another one that needs the user
// takes its place. A lesser message is replaced by any other.
class MessageGate {
public:
    static constexpr qint64 kNeedsUserHoldMs = 60'000;

    // The clock must outlive the gate.
    explicit MessageGate(const RunClock& clock) : clock_(clock) {}

    // Whether a message of that weight is shown now; one that is shown counts from now on.
    bool Admit(MessageWeight weight);
    // The message shown is gone (the icon was removed with it, or the user clicked it).
    void Cleared() { needsUserSince_.reset(); }

private:
    const RunClock& clock_;
    std::optional<qint64> needsUserSince_;  // the steady time a message that needs the user came
};

}  // namespace lumtrell
