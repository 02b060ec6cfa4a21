#pragma once
// The sign-in pass: at the end of a refresh pass, every rule of the sign-in list is carried
// out in its site's browser box.

#include <QString>
#include <QVariant>
#include <optional>
#include <array>
#include <functional>
#include <vector>

#include "browser/BrowserBoxApi.h"
#include "browser/BrowserRequest.h"
#include "browser/LoadOutcome.h"
#include "config/SiteSlots.h"
#include "cycle/RunClock.h"
#include "signin/SignInRule.h"
#include "signin/PageField.h"
#include "signin/Verdict.h"

namespace lumtrell {

// The one header a sign-in post carries. Like a browser's form post it names no charset:
// the body is in the charset of the site's page, which the site knows as its own.
inline constexpr char kSignInPostHeader[] = "Content-Type: application/x-www-form-urlencoded";

// How long a script request may take before it is given up.
inline constexpr int kScriptRequestMs = 30'000;
// How often the page is asked whether a script request's answer has come.
inline constexpr int kScriptPollMs = 100;

// What became of one rule of a sign-in pass, told before its request is made (or instead of
// it). Never carries the rule's post data.
struct SignInReport {
    enum class Sent {
        Sent,            // the request was made (to `opened`)
        PageNotReady,    // a rule whose page held no value for its variable within the budget
        SiteOutOfRange,  // the site is not 1 to 8
        OtherMethod,     // the method is neither G nor P
        FieldMissing,    // the page was ready but has no element that the variable names
        AddressRefused,  // a "G" rule whose address the page gave is no http or https address
    };
    int number = 0;     // the rule's 1-based place in the list
    QString method;     // as written
    int site = 0;       // as written
    // The address asked for as the rule writes it, its "{variable}" unfilled (a "G" rule's
    // target, a "P" rule's address).
    QString address;
    QString variable;   // the rule's variable as written (empty without one)
    Sent sent = Sent::Sent;
    // The rule has a variable that no element of the page supplied.
    bool variableMissing = false;
    // The rule's own success and failure texts, for the verdict on its answer.
    RulePatterns patterns;
    // What the box was asked to open, the value filled in; and the value as read. For
    // whoever must keep the value out of what it shows: never to be recorded as it is.
    QString opened;
    QString filledValue;
    // The charset the rule was sent in, the page's document.characterSet (empty: not known,
    // or not needed by an ASCII rule; both send UTF-8 beyond ASCII).
    QString charset;
};

// What the sign-in pass is given: the rules as they stood when it began, and what it reads
// afresh at every step.
struct SignInInputs {
    // The rules of the list, in list order.
    std::vector<ParsedRule> rules;
    // The site interval's kept value in seconds.
    std::function<int()> siteIntervalSeconds;
    // The pause after each rule in milliseconds, drawn afresh for each (empty: the site
    // interval, exactly).
    std::function<qint64()> siteWaitMs;
    // Whether the run was stopped meanwhile: asked before every request (empty: never).
    std::function<bool()> stopped;
    // Slot N's browser box at index N - 1.
    std::array<BrowserBoxApi*, kSiteCount> boxes{};
    // Told of every rule once, as it is carried out or passed over (empty: nobody listens).
    std::function<void(const SignInReport&)> report;
    // The address of slot N's site, the page its rules read their variables from (empty:
    // none is given).
    std::function<QString(int slot)> siteAddress;
    // Told right before the pass loads a site's own page again (empty: nobody listens).
    std::function<void(int slot, const QString& address)> reloading;
    // How long a rule's lookup waits for its page to become complete.
    int pageBudgetMs = kPageBudgetMs;
    // Each rule's own success and failure texts, in list order (a rule past the end has
    // none).
    std::vector<RulePatterns> patterns;
    // Whether the rule at the 0-based place is still due (empty: every rule is): a rule
    // that is not is passed over without a report or a pause.
    std::function<bool(int index)> due;
    // Whether the first rule of each site with a variable loads the site's page afresh
    // before it reads it: for a pass that does not follow a refresh pass (立即签到, a retry),
    // whose boxes may show a page the user left, or one that answered earlier.
    bool freshPage = false;
    // Told of a script request rule's answer (its 1-based place, site, how it ended and the
    // facts of its answer page, for AnswerFrom), or that none came in time (empty: nobody
    // listens). A script request makes no load in the box.
    std::function<void(int number, int site, const LoadOutcome& outcome, const std::optional<QVariant>& facts)>
        scriptAnswered;
    // How long a script request's answer is waited for.
    int scriptAnswerMs = kScriptRequestMs;
};

// Carries out the due rules in list order, each in its site's box (boxes[site - 1]), as the
// site page's own form would send the rule's text: "G" loads the target, "P" posts the data
// with kSignInPostHeader; any other method, or a site outside 1 to 8, sends nothing. ASCII
// goes as written; text beyond ASCII, and the value, in the charset of the site's page
// (AddressToSend, PostDataToSend). A rule with a variable reads it from its site's own page
// (loaded afresh when an earlier rule sent the box elsewhere, when the box never showed it,
// and once per site when freshPage) and sends only when the page is ready and holds the
// element; the value is encoded for its place (FillGetTarget, FillPostData), and an address
// the value opens must be a web address (IsWebAddress). Every rule of a site is reported
// once and followed by the site pause; its box takes no input meanwhile. Requests are not
// awaited. A script request rule (ParsedRule::script) is sent from the page's own world
// instead, as the page's fetch() would (ScriptRequestScript): every placeholder is read from
// the site's page first, and the rule sends nothing while one has no value; its answer is
// awaited (scriptAnswerMs) and told to scriptAnswered. Returns Quitting at once when the program quits; after `stopped` no request is
// made.
WaitResult SignInPass(const SignInInputs& inputs, RunClock& clock = SystemClock());

}  // namespace lumtrell
