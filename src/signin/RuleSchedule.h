#pragma once
// When a sign-in rule is due: a rule is done for the day only with a verdict that counts; a
// network error is tried again after 2, 10 and 30 minutes and then at each pass, at most
// kMaxTriesPerDay times a day; an unknown answer is tried once more kUnknownRetryMinutes
// later (a forum then says the day's sign-in was made, which counts); signed out,
// needs-check and failed rules wait for the user (signed out also for the site's page to
// look signed in again; signed out and needs-check for the user's login or check in the
// site's box). A new day makes every rule due.
//
// Pure: the caller gives the day, and the time as a steady count of milliseconds that never
// goes back (RunClock::elapsedMs), so a clock set back or forward moves no back-off.

#include <QDate>
#include <QDateTime>
#include <array>
#include <optional>

#include "signin/Verdict.h"

namespace lumtrell {

inline constexpr int kMaxTriesPerDay = 8;
// The pauses, in minutes, before the second, third and fourth try after network errors;
// later tries come with the passes.
inline constexpr std::array<int, 3> kRetryMinutes = {2, 10, 30};
// The pause before the one try that follows an unknown answer.
inline constexpr int kUnknownRetryMinutes = 10;

// What a rule has come to on one day.
struct RuleProgress {
    QDate day;                    // the day of the tries below; none yet: invalid
    std::optional<Verdict> last;  // the verdict of the last try on that day
    QDateTime lastAt;             // when it came (for the rule list and the record)
    QString reason;               // why the last verdict: the text that matched, the status
    QString answer;               // the start of the last answer's visible text
    int tries = 0;                // tries made on that day
    int networkErrors = 0;        // network errors in a row on that day
    int unknowns = 0;             // unknown answers on that day
    QDateTime signedInAt;         // when a verdict that counts came on that day
    // For a network error or a first unknown answer: the steady time at which the next try
    // may go, and the same as a date and time for the rule list and the day's file; nothing:
    // with the next pass.
    std::optional<qint64> nextTryMs;
    QDateTime nextTryAt;
    bool operator==(const RuleProgress&) const = default;
};

// What besides the clock makes a waiting rule due.
struct DueReasons {
    bool userAsked = false;          // 立即签到: every rule not done today is due
    bool siteLooksSignedIn = false;  // a later load of the rule's site looked signed in
    // The user logged in, or passed the check, in the site's box after the rule found it
    // signed out or checked.
    bool userBack = false;
};

// Whether the rule is to be carried out by a pass on `today` at the steady time nowMs.
bool IsDue(const RuleProgress& progress, const QDate& today, qint64 nowMs, DueReasons reasons = {});

// Whether the rule is done for the day.
bool IsDoneFor(const RuleProgress& progress, const QDate& today);

// Whether a rule with network errors has used every try of the day.
bool IsOutOfTries(const RuleProgress& progress, const QDate& today);

// Whether the rule is waiting for the user on `today`: signed out, a check, a failure, the
// day's tries used, or a second unknown answer.
bool WaitsForUser(const RuleProgress& progress, const QDate& today);

// The progress after a try on `today` that got the verdict at `at` (steady time nowMs), for
// the reason given.
// minuteMs is the length of a minute of the back-off (shorter only in tests).
RuleProgress AfterTry(RuleProgress progress, Verdict verdict, const QDate& today, const QDateTime& at,
                      qint64 nowMs, qint64 minuteMs = 60'000, const QString& reason = QString());

}  // namespace lumtrell
