#pragma once
// Judges what the run's requests got, site by site: whether a site's page looks signed
// out, the verdict on a sign-in rule's answer, and the verdict on a rule that sent nothing.
// What a site's pages showed before counts: a password field where the previous page had
// none, or login links once the site has shown a user, look signed out.

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

#include "browser/LoadOutcome.h"
#include "config/SiteSlots.h"
#include "signin/SignInPass.h"
#include "signin/Verdict.h"

namespace lumtrell {

class AnswerJudge {
public:
    // A page loaded in the slot's box (1..kSiteCount), a site's page or a rule's answer:
    // whether it looks signed out by how its login compares with the slot's pages before
    // (a password field shown where the previous page showed none, or a 401/403 answer).
    // facts is what the page script read; none for a load that got no page.
    bool PageShown(int slot, const LoadOutcome& outcome, const std::optional<QVariant>& facts);

    // The slot's site page was loaded for the run (after PageShown); marked: PageShown
    // said it looks signed out. Whether the site looks signed out, once a page is shown
    // (none for a load that showed no page): by the comparison, or by the page alone
    // (LooksSignedOut), the first page of a run too.
    std::optional<bool> SitePageLoaded(int slot, const LoadOutcome& outcome,
                                       const std::optional<QVariant>& facts, bool marked);

    // The verdict on a rule's answer in the slot's box.
    Judgement RuleAnswered(int slot, const LoadOutcome& outcome, const std::optional<QVariant>& facts,
                           const RulePatterns& patterns);

    // The verdict on a rule that sent nothing (why: the record's words for it). A rule whose
    // variable had no value is judged by its site's last page (a ready page without the
    // element may look signed out); one that can send nothing at all is a failure.
    Judgement NothingSent(const SignInReport& report, const QString& why);

    // A rule whose answer never showed: a newer request cut its load short.
    static Judgement Unanswered();

    // A verdict that a rule of the site got: a signed-out one tells that the site has a
    // login the user is out of.
    void Judged(int site, Verdict verdict);

private:
    struct Site {
        bool pageSeen = false;
        bool passwordShown = false;
        bool signedOut = false;
        // A page showed the user, or a rule found the site signed out.
        bool hadUser = false;
        // The last site page the run loaded (none yet: an empty answer).
        Answer lastPage;
    };
    std::array<Site, kSiteCount> sites_{};
};

}  // namespace lumtrell
