#include "signin/SignInPass.h"

#include <QByteArray>
#include <optional>

#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "signin/PageField.h"
#include "signin/SignInRule.h"
#include "signin/ValueEncoding.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

enum class RuleEnd { Done, Quitting };

bool Stopped(const SignInInputs& inputs) { return inputs.stopped && inputs.stopped(); }

void Report(const SignInInputs& inputs, SignInReport report) {
    if (inputs.report) inputs.report(report);
}

SignInReport ReportOf(int number, const SignInRule& rule, SignInReport::Sent sent) {
    SignInReport report;
    report.number = number;
    report.method = FromGb18030(rule.method);
    report.site = rule.site;
    report.sent = sent;
    return report;
}

RuleEnd CarryOut(const SignInInputs& inputs, BrowserBoxApi* box, const SignInRule& rule,
                 int number, RunClock& clock) {
    if (box == nullptr) return RuleEnd::Done;
    if (rule.method != "G" && rule.method != "P") {
        Report(inputs, ReportOf(number, rule, SignInReport::Sent::OtherMethod));
        return RuleEnd::Done;
    }
    std::optional<PageField> field;
    if (rule.hasVariable) {
        field = LookupPageField(*box, FromGb18030(rule.variable), clock, inputs.pageBudgetMs);
        if (field->outcome == Outcome::Quitting) return RuleEnd::Quitting;
    }
    // The lookup waits: a stop may have come meanwhile.
    if (Stopped(inputs)) return RuleEnd::Done;
    const bool ready = field && field->outcome == Outcome::Done;
    if (rule.method == "G") {
        // A page that was not ready gives no address to load.
        if (field && !ready) {
            SignInReport report = ReportOf(number, rule, SignInReport::Sent::PageNotReady);
            report.address = FromGb18030(rule.target);
            report.variableMissing = true;
            Report(inputs, report);
            return RuleEnd::Done;
        }
        const QByteArray target =
            ready ? FillGetTarget(rule.target, PlaceholderOf(rule), field->value) : rule.target;
        SignInReport report = ReportOf(number, rule, SignInReport::Sent::Sent);
        report.address = FromGb18030(target);
        Report(inputs, report);
        box->navigate(FromGb18030(target));
    } else {
        // A page that was not ready leaves the placeholder in the data.
        const QByteArray body =
            ready ? FillPostData(rule.postData, PlaceholderOf(rule), field->value) : rule.postData;
        SignInReport report = ReportOf(number, rule, SignInReport::Sent::Sent);
        report.address = FromGb18030(rule.address);
        report.variableMissing = field && !ready;
        Report(inputs, report);
        box->navigatePost(FromGb18030(rule.address), body, QByteArray(kSignInPostHeader));
    }
    return RuleEnd::Done;
}

}  // namespace

WaitResult SignInPass(const SignInInputs& inputs, RunClock& clock) {
    const int count = inputs.ruleCount();
    for (int i = 0; i < count; ++i) {
        if (IsQuitting()) return WaitResult::Quitting;
        if (Stopped(inputs)) return WaitResult::Elapsed;
        // An item changed or deleted during an earlier pause is read as it is now. The
        // rule is the item's text as shown, in GB18030: an item loaded from the settings
        // file also carries the bytes it was read from, but those are UTF-8 when the file
        // starts with a UTF-8 byte-order mark and say nothing of their encoding, while
        // GB18030 has bytes for every character the text can hold.
        const SignInRule rule = ParseSignInRule(ToGb18030(inputs.ruleText(i)));
        if (!IsSlot(rule.site)) {
            Report(inputs, ReportOf(i + 1, rule, SignInReport::Sent::SiteOutOfRange));
            continue;
        }
        if (CarryOut(inputs, inputs.boxes[rule.site - 1], rule, i + 1, clock) ==
            RuleEnd::Quitting) {
            return WaitResult::Quitting;
        }
        if (clock.wait(SiteIntervalMs(inputs.siteIntervalSeconds())) == WaitResult::Quitting) {
            return WaitResult::Quitting;
        }
    }
    return WaitResult::Elapsed;
}

}  // namespace lumtrell
