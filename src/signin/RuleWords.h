#pragma once
// The words a sign-in rule that needs the user is told in, the same in the tray's message and
// in a push: which rule of which site, what happened, and what the user can do.

#include <QString>

#include "signin/Verdict.h"

namespace lumtrell {

// "签到规则2（站点3）", or with the site's name "签到规则2（水区）".
QString RuleNameText(int rule, int site);

// A rule that turned signed out or checked, or used the day's tries (verdict: its last one).
// word is how the verdict is said (by default its word; a push adds the reason).
QString NeedsUserText(int rule, int site, Verdict verdict, const QString& word = QString());

}  // namespace lumtrell
