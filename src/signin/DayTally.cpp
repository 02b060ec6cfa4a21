#include "signin/DayTally.h"

#include <QCoreApplication>
#include <QStringList>

#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

// What the tally says of a rule of a site tried today; empty: nothing (signed in, already
// signed).
QString NoteFor(const RuleProgress& progress, const QDate& today, int site) {
    const char* note = nullptr;
    switch (*progress.last) {
        case Verdict::SignedIn:
        case Verdict::AlreadySigned:
            return QString();
        case Verdict::SignedOut:
            note = QT_TRANSLATE_NOOP("lumtrell::DayTally", "站点%1 需要登录");
            break;
        case Verdict::NeedsCheck:
            note = QT_TRANSLATE_NOOP("lumtrell::DayTally", "站点%1 需要验证");
            break;
        case Verdict::Failed:
            note = QT_TRANSLATE_NOOP("lumtrell::DayTally", "站点%1 失败");
            break;
        case Verdict::NetworkError:
            note = IsOutOfTries(progress, today)
                       ? QT_TRANSLATE_NOOP("lumtrell::DayTally", "站点%1 网络错误")
                       : QT_TRANSLATE_NOOP("lumtrell::DayTally", "站点%1 稍后重试");
            break;
        case Verdict::Unknown:
            note = QT_TRANSLATE_NOOP("lumtrell::DayTally", "站点%1 结果未知");
            break;
    }
    if (note == nullptr) return QString();
    return QCoreApplication::translate("lumtrell::DayTally", note).arg(site);
}

}  // namespace

QString DayTallyText(const std::vector<TalliedRule>& rules, const QDate& today) {
    int sending = 0;
    int done = 0;
    bool triedToday = false;
    QStringList notes;
    for (const TalliedRule& rule : rules) {
        if (!rule.sends) continue;
        ++sending;
        if (IsDoneFor(rule.progress, today)) ++done;
        if (rule.progress.day != today || !rule.progress.last) continue;
        triedToday = true;
        const QString note = NoteFor(rule.progress, today, rule.site);
        if (note.isEmpty()) continue;
        if (!notes.contains(note)) notes << note;
    }
    if (!triedToday) return QString();
    const QString head =
        QCoreApplication::translate("lumtrell::DayTally", "今日签到 %1/%2").arg(done).arg(sending);
    //: Joins the day's tally and the notes on the sites.
    const QString separator = QCoreApplication::translate("lumtrell::DayTally", "，");
    return (QStringList{head} + notes).join(separator);
}

QString DayTallyText(const SignInRuleModel& rules, const QDate& today) {
    std::vector<TalliedRule> tallied;
    tallied.reserve(size_t(rules.count()));
    for (int i = 0; i < rules.count(); ++i) {
        tallied.push_back(
            {rules.ruleAt(i).site, !rules.checkAt(i).sendsNothing, rules.progressAt(i)});
    }
    return DayTallyText(tallied, today);
}

}  // namespace lumtrell
