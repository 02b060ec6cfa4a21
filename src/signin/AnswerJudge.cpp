#include "signin/AnswerJudge.h"

#include <QCoreApplication>

#include "signin/PageScripts.h"

namespace lumtrell {

bool AnswerJudge::PageShown(int slot, const LoadOutcome& outcome, const std::optional<QVariant>& facts) {
    if (!IsSiteSlot(slot) || !facts) return false;
    Site& site = sites_[slot - 1];
    // A login page that follows one without a password field looks signed out, and goes on
    // looking so while the field stays; so does an answer that refuses access.
    const bool refused = outcome.httpStatus == 401 || outcome.httpStatus == 403;
    const bool shown = PageFactsFrom(*facts).passwordShown;
    // The first page of a program run has nothing to compare with: whether a site's page
    // looks signed out on its own is SitePageLoaded's.
    const bool signedOut = refused || (shown && site.pageSeen && (!site.passwordShown || site.signedOut));
    site.pageSeen = true;
    site.passwordShown = shown;
    site.signedOut = signedOut;
    return signedOut;
}

std::optional<bool> AnswerJudge::SitePageLoaded(int slot, const LoadOutcome& outcome,
                                                const std::optional<QVariant>& facts, bool marked) {
    if (!IsSiteSlot(slot)) return std::nullopt;
    Site& site = sites_[slot - 1];
    // The site's page, which the slot's rules read their values from.
    site.lastPage = AnswerFrom(outcome, facts.value_or(QVariant()));
    if (!facts || !outcome.ok) return std::nullopt;
    // Login links alone count only once the site has shown a user.
    const bool signedOut = marked || LooksSignedOut(site.lastPage, site.hadUser);
    if (ShowsUser(site.lastPage)) site.hadUser = true;
    // A password field that stays on a page judged so goes on looking signed out.
    site.signedOut = signedOut;
    return signedOut;
}

Judgement AnswerJudge::RuleAnswered(int slot, const LoadOutcome& outcome, const std::optional<QVariant>& facts,
                                    const RulePatterns& patterns) {
    const Judgement judged = JudgeAnswer(AnswerFrom(outcome, facts.value_or(QVariant())), patterns);
    Judged(slot, judged.verdict);
    return judged;
}

Judgement AnswerJudge::NothingSent(const SignInReport& report, const QString& why) {
    const bool noValue = report.sent == SignInReport::Sent::PageNotReady ||
                         report.sent == SignInReport::Sent::FieldMissing;
    if (!noValue || !IsSiteSlot(report.site)) return {noValue ? Verdict::NetworkError : Verdict::Failed, why};
    const Site& site = sites_[report.site - 1];
    const Judgement judged = JudgeMissingVariable(site.lastPage, report.sent == SignInReport::Sent::FieldMissing,
                                                  report.variable, site.hadUser);
    Judged(report.site, judged.verdict);
    return judged;
}

Judgement AnswerJudge::Unanswered() {
    // Whether the site signed in is not known, and sending the rule again could sign in twice.
    return {Verdict::Unknown, QCoreApplication::translate("lumtrell::AnswerJudge", "未等到回答")};
}

void AnswerJudge::Judged(int site, Verdict verdict) {
    // A rule that found its site signed out shows that the site has a login the user is out
    // of: from now on login links without a user look signed out there, as after a page that
    // showed the user.
    if (verdict == Verdict::SignedOut && IsSiteSlot(site)) sites_[site - 1].hadUser = true;
}

}  // namespace lumtrell
