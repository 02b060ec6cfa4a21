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

SignInReport ReportOf(int number, const ParsedRule& rule, SignInReport::Sent sent) {
    SignInReport report;
    report.number = number;
    report.method = rule.method;
    report.site = rule.site;
    report.sent = sent;
    return report;
}

RuleEnd CarryOut(const SignInInputs& inputs, BrowserBoxApi* box, const ParsedRule& parsed,
                 int number, RunClock& clock) {
    if (box == nullptr) return RuleEnd::Done;
    // What the rule sends are its own bytes.
    const SignInRule& rule = parsed.bytes;
    if (!parsed.isGet() && !parsed.isPost()) {
        Report(inputs, ReportOf(number, parsed, SignInReport::Sent::OtherMethod));
        return RuleEnd::Done;
    }
    std::optional<PageField> field;
    if (rule.hasVariable) {
        field = LookupPageField(*box, parsed.variable, clock, inputs.pageBudgetMs);
        if (field->outcome == Outcome::Quitting) return RuleEnd::Quitting;
    }
    // The lookup waits: a stop may have come meanwhile.
    if (Stopped(inputs)) return RuleEnd::Done;
    const bool ready = field && field->outcome == Outcome::Done;
    if (parsed.isGet()) {
        // A page that was not ready gives no address to load.
        if (field && !ready) {
            SignInReport report = ReportOf(number, parsed, SignInReport::Sent::PageNotReady);
            report.address = parsed.target;
            report.variableMissing = true;
            Report(inputs, report);
            return RuleEnd::Done;
        }
        const QString target =
            ready ? FromGb18030(FillGetTarget(rule.target, PlaceholderOf(rule), field->value))
                  : parsed.target;
        SignInReport report = ReportOf(number, parsed, SignInReport::Sent::Sent);
        report.address = target;
        Report(inputs, report);
        box->Navigate(target);
    } else {
        // A page that was not ready leaves the placeholder in the data.
        const QByteArray body =
            ready ? FillPostData(rule.postData, PlaceholderOf(rule), field->value) : rule.postData;
        SignInReport report = ReportOf(number, parsed, SignInReport::Sent::Sent);
        report.address = parsed.address;
        report.variableMissing = field && !ready;
        Report(inputs, report);
        box->NavigatePost(parsed.address, body, QByteArray(kSignInPostHeader));
    }
    return RuleEnd::Done;
}

}  // namespace

WaitResult SignInPass(const SignInInputs& inputs, RunClock& clock) {
    // A copy: whatever changes the inputs during a wait, the pass carries out the rules it
    // began with.
    const std::vector<ParsedRule> rules = inputs.rules;
    const int count = int(rules.size());
    for (int i = 0; i < count; ++i) {
        if (IsQuitting()) return WaitResult::Quitting;
        if (Stopped(inputs)) return WaitResult::Elapsed;
        // The rule was taken apart from its text as shown, in GB18030: a rule loaded from
        // the settings file also carries the bytes it was read from, but those are UTF-8
        // when the file starts with a UTF-8 byte-order mark and say nothing of their
        // encoding, while GB18030 has bytes for every character the text can hold.
        const ParsedRule& rule = rules[size_t(i)];
        if (!IsSlot(rule.site)) {
            Report(inputs, ReportOf(i + 1, rule, SignInReport::Sent::SiteOutOfRange));
            continue;
        }
        if (CarryOut(inputs, inputs.boxes[rule.site - 1], rule, i + 1, clock) ==
            RuleEnd::Quitting) {
            return WaitResult::Quitting;
        }
        if (clock.Wait(SiteIntervalMs(inputs.siteIntervalSeconds())) == WaitResult::Quitting) {
            return WaitResult::Quitting;
        }
    }
    return WaitResult::Elapsed;
}

}  // namespace lumtrell
