/*
 * Decides from a rule's progress on one day whether it is done, due, out of tries or waiting for
 * the user, and computes the progress after each try. Every function first passes the stored
 * progress through OnDay, so a record from an earlier day reads as a blank one for today and
 * leaves the rule due. AfterTry is the only writer here. It counts tries, network errors in a row
 * and unknown answers, and sets the steady time from which a retry may go.
 */
#include "signin/RuleSchedule.h"

namespace lumtrell {

namespace {

// The progress as it stands on `today`: that of another day counts for nothing.
RuleProgress OnDay(const RuleProgress& progress, const QDate& today) {
    // A fresh record keeps only the day, so a stale verdict, its counters and its retry time all
    // drop at the change of day.
    if (progress.day == today) return progress;
    RuleProgress fresh;
    fresh.day = today;
    return fresh;
}

}  // namespace

bool IsDoneFor(const RuleProgress& progress, const QDate& today) {
    const RuleProgress current = OnDay(progress, today);
    return current.last && CountsAsDone(*current.last);
}

bool IsOutOfTries(const RuleProgress& progress, const QDate& today) {
    const RuleProgress current = OnDay(progress, today);
    // Requires the last verdict to be a network error: eight tries ending in an unknown answer are
    // not out of tries.
    return current.last == Verdict::NetworkError && current.tries >= kMaxTriesPerDay;
}

bool WaitsForUser(const RuleProgress& progress, const QDate& today) {
    const RuleProgress current = OnDay(progress, today);
    if (!current.last || CountsAsDone(*current.last)) return false;
    switch (*current.last) {
        case Verdict::NetworkError:
            return IsOutOfTries(current, today);
        case Verdict::Unknown:
            return current.unknowns > 1;
        default:
            return true;
    }
}

bool IsDue(const RuleProgress& progress, const QDate& today, qint64 nowMs, DueReasons reasons) {
    const RuleProgress current = OnDay(progress, today);
    if (!current.last) return true;
    if (CountsAsDone(*current.last)) return false;
    if (reasons.userAsked) return true;
    switch (*current.last) {
        case Verdict::NetworkError:
            if (current.tries >= kMaxTriesPerDay) return false;
            // With no stored time the back-off list has run out, so each pass may try until
            // kMaxTriesPerDay is reached.
            return !current.nextTryMs || nowMs >= *current.nextTryMs;
        case Verdict::Unknown:
            // One more try after the first unknown answer; after a second, the user's.
            if (current.unknowns > 1) return false;
            return !current.nextTryMs || nowMs >= *current.nextTryMs;
        case Verdict::SignedOut:
            return reasons.siteLooksSignedIn || reasons.userBack;
        case Verdict::NeedsCheck:
            return reasons.userBack;
        default:
            // Failed: the user, or the next day.
            return false;
    }
}

RuleProgress AfterTry(RuleProgress progress, Verdict verdict, const QDate& today, const QDateTime& at,
                      qint64 nowMs, qint64 minuteMs, const QString& reason) {
    progress = OnDay(progress, today);
    progress.last = verdict;
    progress.lastAt = at;
    progress.reason = reason;
    // Every verdict counts as a try, including one that marks the rule done.
    ++progress.tries;
    progress.nextTryMs.reset();
    progress.nextTryAt = QDateTime();
    // Only the first counting verdict of the day sets signedInAt; later ones leave it.
    if (CountsAsDone(verdict) && !progress.signedInAt.isValid()) progress.signedInAt = at;
    if (verdict == Verdict::Unknown) {
        progress.networkErrors = 0;
        if (++progress.unknowns == 1) {
            progress.nextTryMs = nowMs + kUnknownRetryMinutes * minuteMs;
            progress.nextTryAt = at.addMSecs(kUnknownRetryMinutes * minuteMs);
        }
        return progress;
    }
    if (verdict != Verdict::NetworkError) {
        progress.networkErrors = 0;
        return progress;
    }
    // step is the error count before this one. The first error waits kRetryMinutes[0] (2 minutes),
    // the second 10 and the third 30. From the fourth on, nextTryMs stays empty.
    const size_t step = size_t(progress.networkErrors++);
    if (step < kRetryMinutes.size()) {
        progress.nextTryMs = nowMs + kRetryMinutes[step] * minuteMs;
        progress.nextTryAt = at.addMSecs(kRetryMinutes[step] * minuteMs);
    }
    return progress;
}

}  // namespace lumtrell
