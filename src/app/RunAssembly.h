#pragma once
// The run and what serves it, assembled once for the window: the run control on the run
// timer, the run record and its gatherer, the sign-in schedule and pass, the wake watch and
// the notifier. Every part is a child of the owner, so that it goes with the window.

#include <QString>
#include <array>
#include <functional>

#include "config/SiteSlots.h"
#include "cycle/RunClock.h"

class QObject;
class QPushButton;
class QWidget;

namespace lumtrell {

class BrowserBox;
class Notifier;
class RunControl;
class RunGatherer;
class RunRecord;
class RunTimer;
class SettingsController;
class SignInRuleModel;
class SignInSchedule;
class StatusLine;
class TrayMode;

// What the run reads and writes: the settings value (the addresses and intervals, read
// afresh when needed), the boxes, the rules, the status line; and the controls that start it.
struct RunWiring {
    QString dataDir;
    std::array<BrowserBox*, kSiteCount> boxes{};
    const SettingsController* settings = nullptr;
    std::function<void(bool locked)> lockControls;
    // Its message, and the day's tally after it, which follows the rules' progress.
    StatusLine* status = nullptr;
    SignInRuleModel* rules = nullptr;
    RunTimer* timer = nullptr;
    RunClock* clock = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* signInNowButton = nullptr;
};

struct RunParts {
    RunRecord* record = nullptr;
    RunGatherer* gatherer = nullptr;
    RunControl* run = nullptr;
    SignInSchedule* schedule = nullptr;
};

RunParts AssembleRun(QObject* owner, const RunWiring& wiring);

// The notifier of the run's record, verdicts and schedule.
Notifier* AssembleNotifier(QObject* owner, const RunParts& parts, SignInRuleModel& rules, RunClock& clock);

// Tray mode for the window: the one-click tray button, the icon's clicks and the tray menu
// (its 立即签到 clicks the window's button; the start with the desktop for this program and
// data folder). A tray host that ended while the window was in it is noticed at the run
// timer's next tick at the latest (a pass notices it too), and 退出 asks mayQuit first
// (unsaved changes). The tray's messages are held apart on `clock`.
TrayMode* AssembleTray(QWidget& window, StatusLine& status, RunControl& run, RunTimer& timer, RunClock& clock,
                       QPushButton& trayButton, QPushButton& signInNowButton, const QString& dataDir,
                       std::function<bool()> mayQuit);

}  // namespace lumtrell
