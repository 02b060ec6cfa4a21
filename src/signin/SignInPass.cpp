#include "signin/SignInPass.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <array>
#include <optional>

#include "browser/BrowserRequest.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "signin/PageField.h"
#include "signin/PageLookup.h"
#include "signin/PageScripts.h"
#include "signin/SignInRule.h"
#include "signin/ValueEncoding.h"

namespace lumtrell {

namespace {

enum class RuleEnd { Done, Quitting };

// Where a slot's box stands in the pass: whether a rule of the pass has sent it elsewhere,
// and which page it showed before that.
struct SlotInPass {
    bool sentElsewhere = false;
    bool loadedAfresh = false;  // the pass loaded the site's page once already
    QUrl pageBefore;
    // The charset of the site's page, once a rule of the pass has read it (empty: not yet).
    QString charset;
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

enum class Reload { Done, NoPage, Quitting, Stopped };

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

bool IsAscii(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The charset the rule sends in: its site page's, as that page's own form would send
// (nothing: the program quits). The page the value was read from tells it. A rule without
// a value needs one only for text beyond ASCII: it asks the page the box shows, or, once a
// rule of the pass has sent the box elsewhere, takes the site page's as read before.
std::optional<QString> CharsetToSend(const SignInInputs& inputs, BrowserBoxApi& box,
                                     const ParsedRule& parsed,
                                     const std::optional<PageField>& field, SlotInPass& slot,
                                     RunClock& clock) {
    if (field) {
        if (field->outcome == Outcome::Done) slot.charset = field->charset;
        return field->charset;
    }
    const SignInRule& rule = parsed.bytes;
    if (IsAscii(parsed.isGet() ? rule.target : rule.address + rule.postData)) return QString();
    if (slot.sentElsewhere && !slot.charset.isEmpty()) return slot.charset;
    const PageCharset read = ReadPageCharset(box, clock, inputs.pageBudgetMs);
    if (read.outcome == Outcome::Quitting) return std::nullopt;
    if (!slot.sentElsewhere) slot.charset = read.charset;
    return read.charset;
}

// Before a rule reads its variables: the site's own page is loaded again when an earlier rule
// sent the box elsewhere, when the box never showed it (立即签到 before any pass) or its last
// load of it failed, and once per site for a pass that asks for fresh pages.
Reload PrepareSitePage(const SignInInputs& inputs, BrowserBoxApi& box, const ParsedRule& parsed,
                       SlotInPass& slot, RunClock& clock) {
    const BrowserBoxApi::LoadState state = box.loadState();
    const bool siteHasAddress = inputs.siteAddress && !inputs.siteAddress(parsed.site).trimmed().isEmpty();
    const bool noPageYet = !box.hasLoadedPage() &&
                           (state == BrowserBoxApi::LoadState::Empty || state == BrowserBoxApi::LoadState::Failed) &&
                           siteHasAddress;
    const bool afresh = inputs.freshPage && !slot.loadedAfresh && siteHasAddress;
    if (!slot.sentElsewhere && !noPageYet && !afresh) return Reload::Done;
    if (Stopped(inputs)) return Reload::Stopped;
    const Reload reload = ReloadSitePage(inputs, box, parsed.site, slot, clock);
    if (reload == Reload::Done) slot.sentElsewhere = false;
    if (reload != Reload::Quitting) slot.loadedAfresh = true;
    return reload;
}

QString NewAnswerKey() {
    return QStringLiteral("__lumtrellAnswer") +
           QString::number(QRandomGenerator::global()->generate64(), 16);
}

// A script request: every placeholder read from the site's page, then sent from the page's
// own world and its answer awaited; the box stays on the site's page.
RuleEnd CarryOutScript(const SignInInputs& inputs, BrowserBoxApi& box, const ParsedRule& parsed,
                       int number, SlotInPass& slot, RunClock& clock) {
    const QStringList names = ScriptPlaceholders(parsed);
    SignInReport report = ReportOf(number, parsed, SignInReport::Sent::Sent, inputs);
    report.address = parsed.isGet() ? parsed.target : parsed.address;
    report.variable = names.isEmpty() ? QString() : names.first();
    QMap<QString, QString> values;
    if (!names.isEmpty()) {
        const Reload reload = PrepareSitePage(inputs, box, parsed, slot, clock);
        if (reload == Reload::Quitting) return RuleEnd::Quitting;
        if (reload == Reload::Stopped) return RuleEnd::Done;
        for (const QString& name : names) {
            PageField field;
            if (reload != Reload::NoPage) {
                field = LookupPageField(box, name, clock, inputs.pageBudgetMs);
                if (field.outcome == Outcome::Quitting) return RuleEnd::Quitting;
            }
            if (field.outcome != Outcome::Done || !field.found) {
                report.sent = field.outcome == Outcome::Done ? SignInReport::Sent::FieldMissing
                                                             : SignInReport::Sent::PageNotReady;
                report.variable = name;
                report.variableMissing = true;
                if (!Stopped(inputs)) Report(inputs, report);
                return RuleEnd::Done;
            }
            values.insert(name, field.value);
            if (report.filledValue.isEmpty()) report.filledValue = field.value;
        }
    }
    if (Stopped(inputs)) return RuleEnd::Done;
    const QString address = parsed.isGet() ? parsed.target : parsed.address;
    const ScriptRequest request =
        BuildScriptRequest(parsed.method, address, parsed.postData, parsed.isPost(), *parsed.script, values);
    // A script request goes only to the web, whatever the page gave.
    if (!IsWebAddress(request.address)) {
        report.sent = SignInReport::Sent::AddressRefused;
        Report(inputs, report);
        return RuleEnd::Done;
    }
    report.opened = request.address;
    report.charset = QStringLiteral("UTF-8");
    Report(inputs, report);
    const QString key = NewAnswerKey();
    const ScriptAnswer started =
        AwaitPageScript(box, ScriptRequestScript(request, key, inputs.scriptAnswerMs), clock);
    if (started.outcome == Outcome::Quitting) return RuleEnd::Quitting;
    std::optional<ScriptRequestAnswer> answer;
    if (started.outcome == Outcome::Done && started.value.toString() == QLatin1String("sent")) {
        const qint64 endMs = clock.elapsedMs() + inputs.scriptAnswerMs + kScriptAnswerMs;
        while (!answer && clock.elapsedMs() < endMs) {
            if (clock.Wait(kScriptPollMs) == WaitResult::Quitting) return RuleEnd::Quitting;
            const ScriptAnswer polled = AwaitPageScript(box, ScriptAnswerScript(key), clock);
            if (polled.outcome == Outcome::Quitting) return RuleEnd::Quitting;
            // The page went elsewhere meanwhile: its answer is gone with it.
            if (polled.outcome == Outcome::Done && !polled.value.isValid()) break;
            if (polled.outcome == Outcome::Done) answer = ScriptAnswerFrom(polled.value, request.address);
        }
    }
    if (inputs.scriptAnswered) {
        if (answer) {
            inputs.scriptAnswered(number, parsed.site, answer->outcome, answer->facts);
        } else {
            LoadOutcome none;
            none.requested = QUrl(request.address);
            none.final = none.requested;
            none.errorText = QCoreApplication::translate("lumtrell::SignInPass", "脚本请求没有回答");
            inputs.scriptAnswered(number, parsed.site, none, std::nullopt);
        }
    }
    return RuleEnd::Done;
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
    if (parsed.script) return CarryOutScript(inputs, *box, parsed, number, slot, clock);
    std::optional<PageField> field;
    if (rule.hasVariable) {
        const Reload reload = PrepareSitePage(inputs, *box, parsed, slot, clock);
        if (reload == Reload::Quitting) return RuleEnd::Quitting;
        if (reload == Reload::Stopped) return RuleEnd::Done;
        if (reload == Reload::NoPage) {
            field = PageField{};
        } else {
            field = LookupPageField(*box, parsed.variable, clock, inputs.pageBudgetMs);
            if (field->outcome == Outcome::Quitting) return RuleEnd::Quitting;
        }
    }
    const std::optional<QString> charset = CharsetToSend(inputs, *box, parsed, field, slot, clock);
    if (!charset) return RuleEnd::Quitting;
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
    report.charset = *charset;
    if (parsed.isGet()) {
        const QString target = AddressToSend(
            ready ? FillGetTarget(rule.target, PlaceholderOf(rule), field->value, *charset)
                  : rule.target,
            *charset);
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
        const QByteArray body = PostDataToSend(
            ready ? FillPostData(rule.postData, PlaceholderOf(rule), field->value, *charset)
                  : rule.postData,
            *charset);
        report.opened = AddressToSend(rule.address, *charset);
        Report(inputs, report);
        box->NavigatePost(report.opened, body, QByteArray(kSignInPostHeader));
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
