#pragma once
// The sign-in pass: at the end of a refresh pass, every rule of the sign-in list is carried
// out in its site's browser box.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "browser/BrowserBoxApi.h"
#include "browser/BrowserRequest.h"
#include "config/Slots.h"
#include "cycle/RunClock.h"
#include "signin/SignInRule.h"
#include "signin/PageField.h"
#include "signin/Verdict.h"

namespace lumtrell {

// The one header a sign-in post carries.
inline constexpr char kSignInPostHeader[] =
    "Content-Type: application/x-www-form-urlencoded;charset=utf-8";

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
};

// Carries out the rules of the list that are due, in list order.
//
// Each rule was taken apart from its text's GB18030 bytes (ParseRuleText). A rule uses the
// box of its site, boxes[site - 1]:
//  - "G": loads the target; with a variable, only when the page field lookup finds the
//    box's page ready and an element of that name on it, with every "{variable}" (any
//    ASCII case) replaced by the value encoded as an address component (FillGetTarget: a
//    placeholder that opens the target takes the value as read, and the address so made
//    is opened only when it is an http or https address, IsWebAddress);
//  - "P": posts the post data to the address with kSignInPostHeader; with a variable, only
//    when the page is ready and has an element of that name, the placeholder replaced by
//    the value form-encoded (FillPostData);
//  - any other method makes no request.
// The rule's own bytes are sent as written.
// A rule reads its variable from its site's own page: when an earlier rule of the pass has
// sent the box elsewhere, the box loads the site's address (siteAddress; without one, the
// page the box showed before that rule) again first, once that rule's answer has come
// (within the page budget). With no such page the rule's page counts as not ready. A box
// that never showed a page, or whose last load failed, loads the site's address first too.
// A rule's box takes no user input from the start of the rule to the end of the pause after
// it (BoxInUse); the other boxes are left as they are.
// Every rule whose site is 1 to 8 is followed by a pause of the site interval; a rule whose
// site is not 1 to 8 names no box, makes no request and no pause. Requests are not
// awaited: the next rule's lookup waits for whatever the box then loads.
//
// Returns Quitting, at once and without any further request, when the program begins to
// quit during one of its waits. Once `stopped` says so, no further request is made and the
// pass returns Elapsed.
WaitResult SignInPass(const SignInInputs& inputs, RunClock& clock = SystemClock());

}  // namespace lumtrell
