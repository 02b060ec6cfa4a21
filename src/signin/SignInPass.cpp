#include "signin/SignInPass.h"

#include <QByteArray>
#include <QUrl>
#include <array>
#include <optional>

#include "browser/BrowserRequest.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "signin/PageField.h"
#include "signin/PageLookup.h"
#include "signin/SignInRule.h"
#include "signin/ValueEncoding.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

enum class RuleEnd { Done, Quitting };

// Where a slot's box stands in the pass: whether a rule of the pass has sent it elsewhere,
// and which page it showed before that.
struct SlotInPass {
    bool sentElsewhere = false;
    bool loadedAfresh = false;  // the pass loaded the site's page once already
    QUrl pageBefore;
};

bool Stopped(const SignInInputs& inputs) { return inputs.stopped && inputs.stopped(); }

void Report(const SignInInputs& inputs, SignInReport report) {
    if (inputs.report) inputs.report(report);
}

SignInReport ReportOf(int number, const ParsedRule& rule, SignInReport::Sent sent,
                      const SignInInputs& inputs) {
    SignInReport report;
    report.number = number;
    if (size_t(number - 1) < inputs.patterns.size()) report.patterns = inputs.patterns[size_t(number - 1)];
    report.method = rule.method;
    report.site = rule.site;
    report.sent = sent;
    report.variable = rule.hasVariable ? rule.variable : QString();
    return report;
}

enum class Reload { Done, NoPage, Quitting };

// Loads the site's own page in the box again, after the answer under way there has come.
Reload ReloadSitePage(const SignInInputs& inputs, BrowserBoxApi& box, int site,
                      const SlotInPass& slot, RunClock& clock) {
    const qint64 endMs = clock.elapsedMs() + inputs.pageBudgetMs;
    while (box.loadState() == BrowserBoxApi::LoadState::Loading && clock.elapsedMs() < endMs) {
        if (clock.Wait(kAttachRetryMs) == WaitResult::Quitting) return Reload::Quitting;
    }
    QString address = inputs.siteAddress ? inputs.siteAddress(site) : QString();
    if (address.trimmed().isEmpty()) address = slot.pageBefore.toString();
    if (address.trimmed().isEmpty()) return Reload::NoPage;
    if (inputs.reloading) inputs.reloading(site, address);
    box.Navigate(address);
    return Reload::Done;
}

RuleEnd CarryOut(const SignInInputs& inputs, BrowserBoxApi* box, const ParsedRule& parsed,
                 int number, SlotInPass& slot, RunClock& clock) {
    if (box == nullptr) return RuleEnd::Done;
    // What the rule sends are its own bytes.
    const SignInRule& rule = parsed.bytes;
    if (!parsed.isGet() && !parsed.isPost()) {
        Report(inputs, ReportOf(number, parsed, SignInReport::Sent::OtherMethod, inputs));
        return RuleEnd::Done;
    }
    // A variable that names nothing never gets a value: no page is read for it.
    if (rule.hasVariable && LookupName(parsed.variable).isEmpty()) {
        SignInReport report = ReportOf(number, parsed, SignInReport::Sent::FieldMissing, inputs);
        report.address = parsed.isGet() ? parsed.target : parsed.address;
        report.variableMissing = true;
        Report(inputs, report);
        return RuleEnd::Done;
    }
    std::optional<PageField> field;
    if (rule.hasVariable) {
        // The variable comes from the site's page, not from an earlier rule's answer.
        Reload reload = Reload::Done;
        // A box that never showed its site's page (立即签到 before any pass), or whose last
        // load of it failed, loads it first.
        const BrowserBoxApi::LoadState state = box->loadState();
        const bool siteHasAddress = inputs.siteAddress && !inputs.siteAddress(parsed.site).trimmed().isEmpty();
        const bool noPageYet = !box->hasLoadedPage() &&
                               (state == BrowserBoxApi::LoadState::Empty || state == BrowserBoxApi::LoadState::Failed) &&
                               siteHasAddress;
        const bool afresh = inputs.freshPage && !slot.loadedAfresh && siteHasAddress;
        if (slot.sentElsewhere || noPageYet || afresh) {
            if (Stopped(inputs)) return RuleEnd::Done;
            reload = ReloadSitePage(inputs, *box, parsed.site, slot, clock);
            if (reload == Reload::Quitting) return RuleEnd::Quitting;
            if (reload == Reload::Done) slot.sentElsewhere = false;
            slot.loadedAfresh = true;
        }
        if (reload == Reload::NoPage) {
            field = PageField{};
        } else {
            field = LookupPageField(*box, parsed.variable, clock, inputs.pageBudgetMs);
            if (field->outcome == Outcome::Quitting) return RuleEnd::Quitting;
        }
    }
    // The lookup waits: a stop may have come meanwhile.
    if (Stopped(inputs)) return RuleEnd::Done;
    const bool ready = field && field->outcome == Outcome::Done;
    if (ready && !field->found) {
        // A ready page without the element: there is no value to send.
        SignInReport report = ReportOf(number, parsed, SignInReport::Sent::FieldMissing, inputs);
        report.address = parsed.isGet() ? parsed.target : parsed.address;
        report.variableMissing = true;
        Report(inputs, report);
        return RuleEnd::Done;
    }
    SignInReport report = ReportOf(number, parsed, SignInReport::Sent::Sent, inputs);
    report.address = parsed.isGet() ? parsed.target : parsed.address;
    if (ready) report.filledValue = field->value;
    if (!slot.sentElsewhere) slot.pageBefore = box->hasLoadedPage() ? box->currentUrl() : QUrl();
    // A page that was not ready gives no value: nothing is sent rather than the
    // placeholder as written.
    if (field && !ready) {
        report.sent = SignInReport::Sent::PageNotReady;
        report.variableMissing = true;
        Report(inputs, report);
        return RuleEnd::Done;
    }
    if (parsed.isGet()) {
        const QString target =
            ready ? FromGb18030(FillGetTarget(rule.target, PlaceholderOf(rule), field->value))
                  : parsed.target;
        // An address that the page gave opens only the web, never a script or a file.
        if (ready && PlaceholderOpens(rule.target, PlaceholderOf(rule)) && !IsWebAddress(target)) {
            report.sent = SignInReport::Sent::AddressRefused;
            Report(inputs, report);
            return RuleEnd::Done;
        }
        report.opened = target;
        Report(inputs, report);
        box->Navigate(target);
    } else {
        const QByteArray body =
            ready ? FillPostData(rule.postData, PlaceholderOf(rule), field->value) : rule.postData;
        report.opened = parsed.address;
        Report(inputs, report);
        box->NavigatePost(parsed.address, body, QByteArray(kSignInPostHeader));
    }
    slot.sentElsewhere = true;
    return RuleEnd::Done;
}

}  // namespace

WaitResult SignInPass(const SignInInputs& inputs, RunClock& clock) {
    // A copy: whatever changes the inputs during a wait, the pass carries out the rules it
    // began with.
    const std::vector<ParsedRule> rules = inputs.rules;
    const int count = int(rules.size());
    std::array<SlotInPass, kSiteCount> slotStates;
    for (int i = 0; i < count; ++i) {
        if (IsQuitting()) return WaitResult::Quitting;
        if (Stopped(inputs)) return WaitResult::Elapsed;
        // The rule was taken apart from its text as shown, in GB18030: a rule loaded from
        // the settings file also carries the bytes it was read from, but those are UTF-8
        // when the file starts with a UTF-8 byte-order mark and say nothing of their
        // encoding, while GB18030 has bytes for every character the text can hold.
        const ParsedRule& rule = rules[size_t(i)];
        if (inputs.due && !inputs.due(i)) continue;
        if (!IsSiteSlot(rule.site)) {
            Report(inputs, ReportOf(i + 1, rule, SignInReport::Sent::SiteOutOfRange, inputs));
            continue;
        }
        // The rule's box takes no input while the rule reads its page and sends, until the
        // site interval after it is over.
        const BoxInUse inUse(inputs.boxes[rule.site - 1]);
        if (CarryOut(inputs, inputs.boxes[rule.site - 1], rule, i + 1, slotStates[rule.site - 1],
                     clock) ==
            RuleEnd::Quitting) {
            return WaitResult::Quitting;
        }
        const qint64 pause = inputs.siteWaitMs ? inputs.siteWaitMs() : SiteIntervalMs(inputs.siteIntervalSeconds());
        if (clock.Wait(pause) == WaitResult::Quitting) {
            return WaitResult::Quitting;
        }
    }
    return WaitResult::Elapsed;
}

}  // namespace lumtrell
