/*
 * Decides whether a tray message shows: one that needs the user always does and starts a hold,
 * during which lesser ones are dropped.
 */
#include "tray/MessageGate.h"

#include "cycle/RunClock.h"

namespace lumtrell {

bool MessageGate::Admit(MessageWeight weight) {
    const qint64 now = clock_.elapsedMs();
    if (weight == MessageWeight::NeedsUser) {
        needsUserSince_ = now;
        return true;
    }
    // A NeedsUser message at 1000 ms drops a lesser one at 30000 ms (29000 < 60000) but admits one
    // at 70000 ms.
    if (needsUserSince_ && now - *needsUserSince_ < kNeedsUserHoldMs) return false;
    // A lesser message that shows replaces the held one, so the hold ends with it.
    needsUserSince_.reset();
    return true;
}

}  // namespace lumtrell
