#pragma once
// The page scripts of a recording: they run in the page's own world, where the page's
// buttons send their requests, and keep what they see in the page's sessionStorage under a
// key of the recording, so that a form submit or a link, which replaces the page, is still
// read from the page it leads to on the same site.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "signin/RuleProposal.h"

namespace lumtrell {

// Arms the page: from now on a form submit (by a button, requestSubmit or submit()), a
// click on a link, fetch(), XMLHttpRequest and navigator.sendBeacon are noted as they go
// out, each with the page's named values as they stood right before the click (inputs,
// textareas, selects and <meta name content>; never a password input's). The page's own
// requests go on untouched. A form's password fields are left out of what is noted and
// named. Arming a page that is armed already changes nothing. Answers "armed".
QString RecorderArmScript(const QString& key);

// Answers the recording as JSON text: {"requests": [...], "page": [...], "armed": bool}
// with what the key holds ("requests" empty while nothing was seen; "armed" false on a page
// that replaced the armed one); "" when the page holds no recording of the key (another
// site's page, or a page that was never armed).
QString RecorderTakeScript(const QString& key);

// Stops noting and forgets the recording. Answers "off".
QString RecorderDisarmScript(const QString& key);

struct Recording {
    QList<SeenRequest> requests;
    QList<PageValue> page;  // the page's named values before the click
    bool armed = false;     // read from the armed page itself, not one that replaced it
};

// What RecorderTakeScript answered; nothing for "" or an odd answer.
std::optional<Recording> RecordingFrom(const QVariant& answer);

}  // namespace lumtrell
