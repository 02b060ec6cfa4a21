#pragma once
// The page field lookup: the value of a named element on the page that a site's browser
// box shows, once that page has finished loading. Every wait is a pumped wait, so the
// window stays responsive, and every question to the page is one isolated-script round
// trip with a time limit of its own, so a page that does not answer cannot stall a pass.

#include <QString>
#include <QVariant>

#include "browser/BrowserBoxApi.h"
#include "cycle/RunClock.h"
#include "signin/PageLookup.h"

namespace lumtrell {

// How long the lookup waits for a page to become complete.
inline constexpr int kPageBudgetMs = 10'000;
// How long a page has to answer one script.
inline constexpr int kScriptAnswerMs = 1'000;
// The pauses of the wait: after an attach that failed and between checks of a frame,
// between checks of the page's own document, and to let a page without frames settle.
inline constexpr int kAttachRetryMs = 200;
inline constexpr int kPageRecheckMs = 500;
inline constexpr int kSettleMs = 100;

// A question that ends early when the program begins to quit.
enum class Outcome {
    Done,      // answered (or: the page became ready, an attach succeeded)
    Failed,    // no usable answer in time (or: the page did not become ready, no page)
    Quitting,  // the program began to quit: the caller makes no further request
};

struct ScriptAnswer {
    Outcome outcome = Outcome::Failed;
    QVariant value;  // the script's result when Done
};

// Runs the script in the box's isolated world and waits for its answer, dispatching events
// meanwhile, at most timeoutMs. Failed when the time runs out; an answer that comes later
// is dropped.
ScriptAnswer AwaitIsolatedScript(BrowserBoxApi& box, const QString& source,
                                 RunClock& clock = SystemClock(), int timeoutMs = kScriptAnswerMs);

// The same for a script run in the page's own world (runPageScript).
ScriptAnswer AwaitPageScript(BrowserBoxApi& box, const QString& source,
                             RunClock& clock = SystemClock(), int timeoutMs = kScriptAnswerMs);

// Reads the box's page documents for the lookup name into documents. Failed (documents
// untouched) when the box has no page to read: it never finished loading one, it shows
// only about:blank, or a navigation is under way (the page being replaced must not
// answer for the one that replaces it); and when the page gives no usable answer within
// kScriptAnswerMs.
Outcome AttachPage(BrowserBoxApi& box, const QString& lookupName, PageSnapshot& documents,
                   RunClock& clock = SystemClock());

// Waits until the box's page and the frames that show text are complete, within budgetMs.
// Done: complete, and documents holds what the last attach read. Failed: not complete
// when the budget ran out (checked between pauses, so a little more than budgetMs).
Outcome WaitPageComplete(BrowserBoxApi& box, int budgetMs, const QString& lookupName,
                         PageSnapshot& documents, RunClock& clock = SystemClock());

struct PageField {
    Outcome outcome = Outcome::Failed;  // Done: the page was ready, value holds the value
    QString value;                      // empty when no element has that name
    bool found = false;                 // Done: an element of that name is on the page
    QString charset = QString();        // Done: the page's document.characterSet
};

// The value of the element named by the variable on the box's page: waits for the page
// (budgetMs), reads its documents once more and searches them (FindNamedElement).
PageField LookupPageField(BrowserBoxApi& box, const QString& variable,
                          RunClock& clock = SystemClock(), int budgetMs = kPageBudgetMs);

struct PageCharset {
    Outcome outcome = Outcome::Failed;  // Done: the page answered
    QString charset;                    // Done: the page's document.characterSet
};

// The charset of the page the box shows, for a rule that reads no value from it. A load
// under way is waited for first, and the page's answer too, within budgetMs in all (at
// least kScriptAnswerMs for the answer). Failed when the box shows no page, its load does
// not end in time or the page does not answer.
PageCharset ReadPageCharset(BrowserBoxApi& box, RunClock& clock = SystemClock(),
                            int budgetMs = kPageBudgetMs);

}  // namespace lumtrell
