#include "signin/DayTally.h"

#include <QCoreApplication>
#include <QStringList>

#include "config/SiteNames.h"
#include "config/SiteSlots.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("lumtrell::DayTally", text); }

// The word for a rule that is not done today; empty: none (done, or not tried and
// untriedWord empty).
QString WordFor(const RuleProgress& progress, const QDate& today, const char* untriedWord) {
    if (progress.day != today || !progress.last) return untriedWord ? Tr(untriedWord) : QString();
    switch (*progress.last) {
        case Verdict::SignedIn:
        case Verdict::AlreadySigned:
            return QString();
        case Verdict::SignedOut:
            return Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "需要登录"));
        case Verdict::NeedsCheck:
            return Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "需要验证"));
        case Verdict::Failed:
            return Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "失败"));
        case Verdict::NetworkError:
            return IsOutOfTries(progress, today) ? Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "网络错误"))
                                                 : Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "稍后重试"));
        case Verdict::Unknown:
            return Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "结果未知"));
    }
    return QString();
}

// "站点3 需要登录" (the site's name where it has one), or for a rule whose site is no slot
// "签到规则9 失败".
QString NoteFor(int number, int site, const QString& word) {
    //: A note of the day's tally on a site (%1 its name, or "Site 3"): "Site 3 needs login".
    if (IsSiteSlot(site)) return Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "%1 %2")).arg(SiteLabel(site), word);
    //: A note of the day's tally on a rule without a site.
    return Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "签到规则%1 %2")).arg(number).arg(word);
}

QString Joined(const QStringList& parts) {
    //: Joins the day's tally and the notes on the sites.
    return parts.join(Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "，")));
}

struct Count {
    int sending = 0;
    int done = 0;
    int unknown = 0;
    bool triedToday = false;
};

Count CountOf(const std::vector<TalliedRule>& rules, const QDate& today) {
    Count count;
    for (const TalliedRule& rule : rules) {
        if (!rule.sends) continue;
        ++count.sending;
        if (IsDoneFor(rule.progress, today)) ++count.done;
        if (rule.progress.day != today || !rule.progress.last) continue;
        count.triedToday = true;
        if (*rule.progress.last == Verdict::Unknown) ++count.unknown;
    }
    return count;
}

// Adds a note for each rule that sends and is not done, once per note, in list order.
void AddNotes(QStringList& parts, const std::vector<TalliedRule>& rules, const QDate& today,
              const char* untriedWord, bool namesUnknown) {
    int number = 0;
    for (const TalliedRule& rule : rules) {
        ++number;
        if (!rule.sends || (!namesUnknown && rule.progress.last == Verdict::Unknown)) continue;
        const QString word = WordFor(rule.progress, today, untriedWord);
        if (word.isEmpty()) continue;
        const QString note = NoteFor(number, rule.site, word);
        if (!parts.contains(note)) parts << note;
    }
}

}  // namespace

QString DayTallyText(const std::vector<TalliedRule>& rules, const QDate& today) {
    const Count count = CountOf(rules, today);
    if (!count.triedToday) return QString();
    QStringList parts{Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "今日签到 %1/%2")).arg(count.done).arg(count.sending)};
    //: How many rules got an unknown answer today: "2 unknown".
    if (count.unknown > 0) parts << Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "%1 未知")).arg(count.unknown);
    // Unknown answers are counted above, not named.
    AddNotes(parts, rules, today, nullptr, false);
    return Joined(parts);
}

QString DayDigestText(const std::vector<TalliedRule>& rules, const QDate& today) {
    const Count count = CountOf(rules, today);
    QStringList parts{
        Tr(QT_TRANSLATE_NOOP("lumtrell::DayTally", "今日签到 %1/%2 成功")).arg(count.done).arg(count.sending)};
    //: A rule not tried yet today, in the daily digest.
    AddNotes(parts, rules, today, QT_TRANSLATE_NOOP("lumtrell::DayTally", "待签"), true);
    return Joined(parts);
}

bool DayIsDone(const std::vector<TalliedRule>& rules, const QDate& today) {
    const Count count = CountOf(rules, today);
    return count.done == count.sending;
}

std::vector<TalliedRule> TalliedRules(const SignInRuleModel& rules) {
    std::vector<TalliedRule> tallied;
    tallied.reserve(size_t(rules.count()));
    for (int i = 0; i < rules.count(); ++i)
        tallied.push_back({rules.ruleAt(i).site, !rules.checkAt(i).sendsNothing, rules.progressAt(i)});
    return tallied;
}

QString DayTallyText(const SignInRuleModel& rules, const QDate& today) {
    return DayTallyText(TalliedRules(rules), today);
}

}  // namespace lumtrell
