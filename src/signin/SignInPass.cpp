#include "signin/SignInPass.h"

#include <QByteArray>

#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "signin/PageField.h"
#include "signin/SignInRule.h"
#include "signin/TextRoutines.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

enum class RuleEnd { Done, Quitting };

// The rule's text with the variable's value in place of every placeholder, or nothing
// when the page was not ready; quitting ends the pass.
struct Filled {
    Outcome outcome;
    QByteArray text;
};

Filled FillIn(BrowserBoxApi& box, const SignInRule& rule, const QByteArray& text,
              RunClock& clock) {
    const PageField field = LookupPageField(box, FromGb18030(rule.variable), clock);
    if (field.outcome != Outcome::Done) return {field.outcome, text};
    return {Outcome::Done, ReplaceAllIgnoreCase(text, PlaceholderOf(rule), ToGb18030(field.value))};
}

RuleEnd CarryOut(BrowserBoxApi* box, const SignInRule& rule, RunClock& clock) {
    if (box == nullptr) return RuleEnd::Done;
    if (rule.method == "G") {
        QByteArray target = rule.target;
        if (rule.hasVariable) {
            const Filled filled = FillIn(*box, rule, target, clock);
            if (filled.outcome == Outcome::Quitting) return RuleEnd::Quitting;
            if (filled.outcome != Outcome::Done) return RuleEnd::Done;
            target = filled.text;
        }
        box->navigate(FromGb18030(target));
    } else if (rule.method == "P") {
        QByteArray body = rule.postData;
        if (rule.hasVariable) {
            const Filled filled = FillIn(*box, rule, body, clock);
            if (filled.outcome == Outcome::Quitting) return RuleEnd::Quitting;
            // A page that was not ready leaves the placeholder in the data.
            body = filled.text;
        }
        box->navigatePost(FromGb18030(rule.address), body, QByteArray(kSignInPostHeader));
    }
    return RuleEnd::Done;
}

}  // namespace

WaitResult SignInPass(const SignInInputs& inputs, RunClock& clock) {
    const int count = inputs.ruleCount();
    for (int i = 0; i < count; ++i) {
        if (IsQuitting()) return WaitResult::Quitting;
        // An item changed or deleted during an earlier pause is read as it is now. The
        // rule is the item's text as shown, in GB18030: an item loaded from the settings
        // file also carries the bytes it was read from, but those are UTF-8 when the file
        // starts with a UTF-8 byte-order mark and say nothing of their encoding, while
        // GB18030 has bytes for every character the text can hold.
        const SignInRule rule = ParseSignInRule(ToGb18030(inputs.ruleText(i)));
        if (!IsSlot(rule.site)) continue;
        if (CarryOut(inputs.boxes[rule.site - 1], rule, clock) == RuleEnd::Quitting) {
            return WaitResult::Quitting;
        }
        if (clock.wait(SiteIntervalMs(inputs.siteIntervalSeconds())) == WaitResult::Quitting) {
            return WaitResult::Quitting;
        }
    }
    return WaitResult::Elapsed;
}

}  // namespace lumtrell
