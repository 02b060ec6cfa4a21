#pragma once
// The day's sign-ins in a few words, for the status line and the tray icon's tooltip:
// "今日签到 5/6，站点3 需要登录". Read from each rule's progress as the schedule keeps it in
// the rule model, with the schedule's own judgement of what is done.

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

// "今日签到 D/T": T rules that send, D of them done today; then, for each site with a rule
// that is not done or whose answer is unknown, once per word and in list order: 需要登录,
// 需要验证, 失败, 网络错误 (the day's tries used), 稍后重试 (tried again later) or 结果未知.
// Empty until a rule that sends has been tried today.
QString DayTallyText(const std::vector<TalliedRule>& rules, const QDate& today);

// The rules of the model, tallied.
QString DayTallyText(const SignInRuleModel& rules, const QDate& today);

}  // namespace lumtrell
