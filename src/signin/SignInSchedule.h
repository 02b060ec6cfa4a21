#pragma once
// Keeps each sign-in rule's tries of the day in the rule model and says which rules are
// due: the sign-in pass carries out only those. A verdict that is heard of is put on its
// rule; a rule the network failed (or whose answer was unknown) is tried again when its
// back-off has passed (tryDue), and with every pass after the back-off steps; a rule that
// found its site signed out or checked, once the user is back there (SiteBack). 立即签到
// makes every rule that is not done for the day due once more.

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "config/SiteSlots.h"
#include "cycle/RunClock.h"
#include "signin/RuleSchedule.h"
#include "signin/Verdict.h"

class QTimer;

namespace lumtrell {

class SignInRuleModel;

class SignInSchedule : public QObject {
    Q_OBJECT
public:
    // The model and the clock must outlive the schedule.
    SignInSchedule(SignInRuleModel& rules, RunClock& clock, QObject* parent = nullptr);

    // The next sign-in pass is the user's own (立即签到).
    void AskedByUser() { userAsked_ = true; }
    // For the sign-in pass that begins now: whether the rule at the 0-based place is due.
    // Takes the user's asking, which holds for that pass alone.
    std::function<bool(int index)> DueForPass();
    // Whether a rule tried today is due again (a later pass then ends with the sign-in
    // pass).
    bool anyDueAgain() const;

    // Whether 立即签到 would carry out a rule: one that sends and is not done today.
    bool anyDueForUser() const;

    // A rule (1-based place) got its verdict; answer is the start of the answer's text,
    // reason why the verdict.
    void Judged(int rule, Verdict verdict, const QString& answer = QString(), const QString& reason = QString());
    // A page of the slot's site loaded: a rule of that site that found it signed out is due
    // again once a page no longer looks so.
    void SiteLoaded(int slot, bool looksSignedOut);
    // The slot's page no longer looks signed out nor checked (the user logged in, or passed
    // the check, in its box): the site's rules that waited for that are due, and tried now.
    void SiteBack(int slot);
    // The sites (1..kSiteCount) with a rule that found them signed out or checked today and
    // waits for them; their boxes are watched for the user's login.
    std::array<bool, kSiteCount> sitesWaitingForLogin() const;

    // The length of a minute of the back-off (shorter only in tests).
    void setMinuteMs(qint64 ms) { minuteMs_ = ms; }

    // Whether the network is up (empty: always): a back-off that ends while it is down
    // waits for it, and a rule due again is tried as soon as it comes back.
    void setOnline(std::function<bool()> online) { online_ = std::move(online); }
    void NetworkChanged(bool online);

signals:
    // A rule's back-off has passed: a sign-in pass would carry it out now.
    void tryDue();
    // A rule turned signed out or needs a check, or used the day's last try: the user is
    // needed. rule is its 1-based place.
    void needsUser(int rule, lumtrell::Verdict verdict);

private:
    void ArmRetry();
    DueReasons ReasonsFor(int index, bool userAsked) const;

    SignInRuleModel& rules_;
    RunClock& clock_;
    QTimer* retry_;
    qint64 minuteMs_ = 60'000;
    bool userAsked_ = false;
    std::function<bool()> online_;
    // Per slot: a page looked signed in since the slot's rules were last tried; the user
    // came back there (SiteBack) since a rule found it signed out or checked.
    std::array<bool, kSiteCount> signedInSince_{};
    std::array<bool, kSiteCount> userBack_{};
};

}  // namespace lumtrell
