/*
 * Locks or unlocks, in one pass, the main window controls a run must keep fixed, and turns the
 * site interval slider's seconds into the run's pause in milliseconds.
 */
#include "cycle/RunControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "browser/BrowserBoxApi.h"
#include "controls/KeptSlider.h"

namespace lumtrell {

namespace {

// Lock and unlock both go through here, so they touch the same controls. Each pointer is used
// unchecked and must be set first.
void WriteLockSet(const RunControls& c, bool locked) {
    for (int i = 0; i < RunControls::kSlots; ++i) {
        c.addresses[i]->setDisabled(locked);
        c.jumps[i]->setDisabled(locked);
        c.boxes[i]->setBoxDisabled(locked);
        c.boxes[i]->setSilent(locked);
    }
    c.refreshInterval->widget()->setDisabled(locked);
    c.siteInterval->widget()->setDisabled(locked);
    c.saveButton->setDisabled(locked);
    c.addRuleButton->setDisabled(locked);
    c.deleteRuleButton->setDisabled(locked);
}

}  // namespace

int SiteIntervalMs(const KeptSlider& siteInterval) {
    // The kept value is 0 to 32767, so the product fits an int.
    return siteInterval.position() * 1000;
}

void LockRunControls(const RunControls& controls) { WriteLockSet(controls, true); }
void UnlockRunControls(const RunControls& controls) { WriteLockSet(controls, false); }

}  // namespace lumtrell
