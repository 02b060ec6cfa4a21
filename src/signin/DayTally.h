#pragma once
// The day's sign-ins in a few words, read from each rule's progress as the schedule keeps it
// in the rule model, with the schedule's own judgement of what is done: the status line's
// and the tray tooltip's tally ("今日签到 5/6，1 未知，站点3 需要登录"), the daily digest
// ("今日签到 5/6 成功，站点3 需要登录，站点5 待签") and whether the day's sign-in is made. One
// table of words serves all three.

#include <QDate>
#include <QString>
#include <vector>

#include "signin/RuleSchedule.h"

namespace lumtrell {

class SignInRuleModel;

// One rule as the tally sees it.
struct TalliedRule {
    int site = 0;       // as written
    bool sends = true;  // false: the pass never sends it (an empty or broken rule)
    RuleProgress progress;
};

// "今日签到 D/T": T rules that send, D of them done today; then "U 未知" for the rules whose
// last answer today is unknown; then, for each site with a rule that needs something, once
// per word and in list order: 需要登录, 需要验证, 失败, 网络错误 (the day's tries used) or
// 稍后重试 (tried again later). Empty until a rule that sends has been tried today.
QString DayTallyText(const std::vector<TalliedRule>& rules, const QDate& today);

// The daily digest: "今日签到 D/T 成功", then a note for each site (or rule without one) with
// a rule that is not done, in list order, with the same words as the tally, 结果未知 for an
// unknown answer and 待签 for a rule not tried yet today.
QString DayDigestText(const std::vector<TalliedRule>& rules, const QDate& today);

// Whether the day's sign-in is made: every rule that sends is done today (with none, there is
// nothing left to make).
bool DayIsDone(const std::vector<TalliedRule>& rules, const QDate& today);

// The rules of the model, tallied.
std::vector<TalliedRule> TalliedRules(const SignInRuleModel& rules);
QString DayTallyText(const SignInRuleModel& rules, const QDate& today);

}  // namespace lumtrell
