#pragma once
// The site tabs' 录制签到 buttons: a press arms a recording on the slot's page
// (RuleRecorder); the user's next click on the site's own sign-in button makes the request
// a rule is proposed from (AddRecordedRule). A second press or Esc cancels; one recording
// runs at a time.

#include <QString>
#include <array>
#include <functional>

#include "config/SiteSlots.h"

class QPushButton;
class QWidget;

namespace lumtrell {

class BrowserBox;
class SignInRuleModel;

struct RecordButtons {
    // The owner's 录制N buttons where left empty.
    std::array<QPushButton*, kSiteCount> buttons{};
    std::array<BrowserBox*, kSiteCount> boxes{};
    SignInRuleModel* rules = nullptr;
    std::function<void(const QString&)> writeStatus;
    // Whether a run holds the boxes (nothing is recorded then).
    std::function<bool()> locked;
};

void ConnectRecordButtons(const RecordButtons& controls, QWidget* owner);

}  // namespace lumtrell
