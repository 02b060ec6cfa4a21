#pragma once

#include <array>

class QLineEdit;
class QPushButton;

namespace lumtrell {

class BrowserBoxApi;
class KeptSlider;
class RunTimer;
class StatusLine;

// The main window's controls that a run reads and writes. Slot N of each array is site
// slot N + 1.
struct RunControls {
    static constexpr int kSlots = 8;
    std::array<QLineEdit*, kSlots> addresses{};
    std::array<QPushButton*, kSlots> jumps{};
    std::array<BrowserBoxApi*, kSlots> boxes{};
    KeptSlider* refreshInterval = nullptr;  // minutes
    KeptSlider* siteInterval = nullptr;     // seconds
    QPushButton* saveButton = nullptr;
    QPushButton* addRuleButton = nullptr;
    QPushButton* deleteRuleButton = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* trayButton = nullptr;
    RunTimer* timer = nullptr;
    StatusLine* status = nullptr;
};

// The pause after each site of a pass and each sign-in rule: the site interval slider's
// kept value in seconds, as milliseconds.
int SiteIntervalMs(const KeptSlider& siteInterval);

// The lock set of a run, visited in one order by both routines: for each slot its address
// box, jump button and browser box (disabled and silent), then both sliders, the save
// button and the two sign-in list buttons. Every write is made, even when the control
// already has that state. The tabs, the sign-in list, the About button and the two run
// buttons are not touched.
void LockRunControls(const RunControls& controls);
void UnlockRunControls(const RunControls& controls);

}  // namespace lumtrell
