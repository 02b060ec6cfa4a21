#include "signin/DayTally.h"

#include <QStringList>

#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

// What the tally says of a rule tried today; empty: nothing (signed in, already signed).
QString WordFor(const RuleProgress& progress, const QDate& today) {
    switch (*progress.last) {
        case Verdict::SignedIn:
        case Verdict::AlreadySigned:
            return QString();
        case Verdict::SignedOut:
            return QStringLiteral("需要登录");
        case Verdict::NeedsCheck:
            return QStringLiteral("需要验证");
        case Verdict::Failed:
            return QStringLiteral("失败");
        case Verdict::NetworkError:
            return IsOutOfTries(progress, today) ? QStringLiteral("网络错误")
                                                 : QStringLiteral("稍后重试");
        case Verdict::Unknown:
            return QStringLiteral("结果未知");
    }
    return QString();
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
        const QString word = WordFor(rule.progress, today);
        if (word.isEmpty()) continue;
        const QString note = QStringLiteral("站点%1 ").arg(rule.site) + word;
        if (!notes.contains(note)) notes << note;
    }
    if (!triedToday) return QString();
    return (QStringList{QStringLiteral("今日签到 %1/%2").arg(done).arg(sending)} + notes)
        .join(QStringLiteral("，"));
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
