#pragma once

#include <QString>
#include <array>

#include "app/RunAssembly.h"
#include "config/SiteSlots.h"
#include "signin/Verdict.h"

class QObject;
class QTabWidget;

namespace lumtrell {

class BrowserBox;
class RecordTab;
class RunClock;
class SignInRuleModel;
class StatusLine;
class TrayMode;

// The run record in the window: its tab after the others, the site tabs' marks (and when
// each site last looked signed in), the status line's word when the log file cannot be
// written, and, while the window is in the tray, a message when something goes wrong that
// was right before. A click on a rule's message shows its site's tab, the page in view, so
// that the user can log in or pass the check there.
RecordTab* ShowRecordIn(QTabWidget& tabs, const std::array<BrowserBox*, kSiteCount>& boxes, const RunParts& run,
                        TrayMode& tray, StatusLine& status, SignInRuleModel& rules, RunClock& clock,
                        QObject* owner);

// The tray's message for a rule that needs the user (signed out, a check) or has used the
// day's tries.
QString TrayNeedsUserText(int rule, int site, Verdict verdict);

}  // namespace lumtrell
