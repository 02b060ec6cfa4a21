/*
 * Holds one process-wide quitting flag; the first BeginQuitting sets it and emits began(), and
 * later calls return early.
 */
#include "cycle/Quitting.h"

namespace lumtrell {

namespace {
bool quitting = false;
}  // namespace

void BeginQuitting() {
    if (quitting) return;
    quitting = true;
    emit QuitNotifier::instance().began();
}

bool IsQuitting() { return quitting; }

void ResetQuittingForTests() { quitting = false; }

QuitNotifier& QuitNotifier::instance() {
    static QuitNotifier notifier;
    return notifier;
}

}  // namespace lumtrell
