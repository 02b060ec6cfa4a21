#pragma once
// Each sign-in rule's day, kept in the data folder (signin-results.ini), so that what the day
// came to outlives the program run: the rule marks, the tally, the digest and the schedule's
// back-off read it after a restart as before it. Only today's results are kept; a new day
// starts empty. A rule is known by a digest of its text: a rule whose text changed starts
// afresh, as it does while the program runs, and the file holds no rule's text.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <vector>

#include "cycle/RunClock.h"
#include "signin/RuleSchedule.h"

namespace lumtrell {

class SignInRuleModel;

// One rule's day: the digest of its text and its progress.
struct KeptResult {
    QString key;
    RuleProgress progress;
    bool operator==(const KeptResult&) const = default;
};

// The digest a rule's text is known by.
QString RuleResultKey(const QString& ruleText);

// The file's bytes for the day's results.
QByteArray DayResultsBytes(const std::vector<KeptResult>& results);
// The results a file holds for `today`, in its order; another day's, and what does not read
// as a result, are left out. A next try is put back on the steady clock: nowMs then, plus
// the time from `now` until it (at once when it has passed).
std::vector<KeptResult> ReadDayResults(const QByteArray& bytes, const QDate& today, const QDateTime& now,
                                       qint64 nowMs);

QString DayResultsPath(const QString& dataDir);

// Keeps the rule model's results of the day in the file: read once when made, put back on
// the rules every time the list is set afresh (a load of the settings) or a rule comes back,
// and written in one step whenever a rule's progress changes. A rule already tried today in
// this run keeps what it has.
class DayResultsKeeper : public QObject {
    Q_OBJECT
public:
    // The model and the clock must outlive the keeper. Empty path: kept in memory only.
    DayResultsKeeper(SignInRuleModel& rules, RunClock& clock, QString path, QObject* parent = nullptr);

    // Puts the kept results on the rules not tried today.
    void Apply();
    // Writes the rules' results of today, when they differ from those last written.
    void Keep();

private:
    SignInRuleModel& rules_;
    RunClock& clock_;
    QString path_;
    std::vector<KeptResult> kept_;
    QByteArray written_;
    bool applying_ = false;
};

}  // namespace lumtrell
