#pragma once

#include <QString>
#include <array>
#include <optional>

#include "app/RunAssembly.h"
#include "config/SiteSlots.h"
#include "signin/Verdict.h"
#include "tray/MessageGate.h"

class QObject;
class QTabWidget;

namespace lumtrell {

class BrowserBox;
class RecordTab;
class RunClock;
class SignInRuleModel;
class StatusLine;
class TrayMode;
struct RunEvent;

// The run record in the window: its tab after the others, the site tabs' marks (and when
// each site last looked signed in), the status line's word when the log file cannot be
// written, and, while the window is in the tray, a message when a rule needs the user or
// when something goes wrong that was right before (as TrayWeightOf weighs it). A click on a
// rule's message shows its site's tab, the page in view, so that the user can log in or
// pass the check there.
RecordTab* ShowRecordIn(QTabWidget& tabs, const std::array<BrowserBox*, kSiteCount>& boxes, const RunParts& run,
                        TrayMode& tray, StatusLine& status, SignInRuleModel& rules, RunClock& clock,
                        QObject* owner);


// How much a turn for the worse matters as a tray message: a site that fails or looks signed
// out, a rule that got an error or a signed-out page, are lesser messages. A rule that sent
// nothing (no element of its variable's name on the page, an address that was refused) is
// a matter for the run record alone: no message.
std::optional<MessageWeight> TrayWeightOf(const RunEvent& event);

}  // namespace lumtrell
