// The day's tally of the status line and the tray's tooltip, from the rules' progress.
#include <gtest/gtest.h>

#include <vector>

#include "config/SiteNames.h"
#include "signin/DayTally.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {
namespace {

// All tries happen on kToday at kMorning unless a test passes another day.
const QDate kToday(2026, 12, 13);
const QDateTime kMorning(kToday, QTime(8, 0));

// A rule of the site after these verdicts today, one try each.
TalliedRule Tried(int site, std::vector<Verdict> verdicts, const QDate& day = kToday) {
    // Each verdict goes through AfterTry from the previous progress, so two verdicts make two
    // tries on `day`.
    TalliedRule rule;
    rule.site = site;
    for (Verdict verdict : verdicts)
        rule.progress = AfterTry(rule.progress, verdict, day, kMorning, 0);
    return rule;
}

// The bool is what separates a counted rule (true) from NotSending's (false), which stays out of
// every count.
TalliedRule Untried(int site) { return TalliedRule{site, true, {}}; }

TalliedRule NotSending(int site) { return TalliedRule{site, false, {}}; }

TEST(DayTally, CountsTheRulesDoneTodayAndNamesTheSitesThatNeedSomething) {
    using V = Verdict;
    // After kMaxTriesPerDay network errors the day's tries are used, so the note changes from 稍后重试
    // to 网络错误.
    const std::vector<Verdict> eightErrors(kMaxTriesPerDay, V::NetworkError);
    // The tally is empty when no sending rule was tried today. The count's total is every sending
    // rule, untried and unknown ones included. For example, "unknown answers" gives 1/4: one
    // success out of four rules, with its two unknowns shown apart.
    const struct {
        const char* what;
        std::vector<TalliedRule> rules;
        QString tally;
    } cases[] = {
        {"no rules", {}, QString()},
        {"nothing tried today", {Untried(1), Untried(2)}, QString()},
        {"tried yesterday only",
         {Tried(1, {V::SignedIn}, kToday.addDays(-1)), Untried(2)},
         QString()},
        {"a rule that sends nothing is no sign-in of the day", {NotSending(5)}, QString()},
        {"all done",
         {Tried(1, {V::SignedIn}), Tried(2, {V::AlreadySigned})},
         QStringLiteral("今日签到 2/2")},
        {"yesterday's success does not count today",
         {Tried(1, {V::SignedIn}, kToday.addDays(-1)), Tried(2, {V::SignedIn})},
         QStringLiteral("今日签到 1/2")},
        {"a signed-out site",
         {Tried(1, {V::SignedIn}), Tried(3, {V::SignedOut}), Untried(4)},
         QStringLiteral("今日签到 1/3，站点3 需要登录")},
        {"two rules of one signed-out site name it once",
         {Tried(3, {V::SignedOut}), Tried(3, {V::SignedOut}), Tried(6, {V::NeedsCheck})},
         QStringLiteral("今日签到 0/3，站点3 需要登录，站点6 需要验证")},
        {"a failure", {Tried(2, {V::Failed})}, QStringLiteral("今日签到 0/1，站点2 失败")},
        {"a network error waits for its next try",
         {Tried(7, {V::NetworkError})},
         QStringLiteral("今日签到 0/1，站点7 稍后重试")},
        {"the day's tries used",
         {Tried(7, eightErrors)},
         QStringLiteral("今日签到 0/1，站点7 网络错误")},
        {"a network error then a success",
         {Tried(7, {V::NetworkError, V::SignedIn})},
         QStringLiteral("今日签到 1/1")},
        // An unknown answer is no sign-in of the day: it is counted apart.
        {"unknown answers",
         {Tried(4, {V::Unknown}), Tried(1, {V::SignedIn}), Tried(4, {V::Unknown}), Tried(2, {V::SignedOut})},
         QStringLiteral("今日签到 1/4，2 未知，站点2 需要登录")},
        {"an unknown answer then already signed",
         {Tried(4, {V::Unknown, V::AlreadySigned})},
         QStringLiteral("今日签到 1/1")},
        {"a rule without a site is named by its place",
         {Tried(1, {V::SignedIn}), Tried(0, {V::Failed})},
         QStringLiteral("今日签到 1/2，签到规则2 失败")},
        {"rules that send nothing stay out of the count",
         {NotSending(1), Tried(2, {V::SignedIn}), NotSending(12)},
         QStringLiteral("今日签到 1/1")},
        {"sites in list order",
         {Tried(8, {V::Failed}), Tried(2, {V::SignedOut}), Tried(8, {V::SignedOut})},
         QStringLiteral("今日签到 0/3，站点8 失败，站点2 需要登录，站点8 需要登录")},
    };
    // `what` names the failing case.
    for (const auto& c : cases) {
        EXPECT_EQ(DayTallyText(c.rules, kToday), c.tally) << c.what;
    }
}

// The digest names every rule that is not done, those not tried yet too; the day is made
// only when every rule that sends counts.
TEST(DayTally, TheDigestAndTheDayDoneReadTheSameProgress) {
    using V = Verdict;
    // Unlike the tally, the digest always has text, even 0/0 with no rules. It names untried rules
    // as 待签, and an empty list counts as done.
    const struct {
        const char* what;
        std::vector<TalliedRule> rules;
        QString digest;
        bool done;
    } cases[] = {
        {"no rules", {}, QStringLiteral("今日签到 0/0 成功"), true},
        {"nothing tried yet", {Untried(1), Untried(3)}, QStringLiteral("今日签到 0/2 成功，站点1 待签，站点3 待签"), false},
        {"all done", {Tried(1, {V::SignedIn}), Tried(2, {V::AlreadySigned}), NotSending(4)},
         QStringLiteral("今日签到 2/2 成功"), true},
        {"an unknown is not done",
         {Tried(1, {V::SignedIn}), Tried(2, {V::Unknown})},
         QStringLiteral("今日签到 1/2 成功，站点2 结果未知"), false},
        {"mid-pass: the rules after the one under way are still to come",
         {Tried(1, {V::SignedIn}), Tried(3, {V::AlreadySigned}), Untried(5), Tried(5, {V::NetworkError})},
         QStringLiteral("今日签到 2/4 成功，站点5 待签，站点5 稍后重试"), false},
        {"yesterday's success is today's 待签",
         {Tried(1, {V::SignedIn}, kToday.addDays(-1))},
         QStringLiteral("今日签到 0/1 成功，站点1 待签"), false},
    };
    // Both functions read the same rules, so a digest that lists any rule always goes with done
    // being false in these cases.
    for (const auto& c : cases) {
        EXPECT_EQ(DayDigestText(c.rules, kToday), c.digest) << c.what;
        EXPECT_EQ(DayIsDone(c.rules, kToday), c.done) << c.what;
    }
}

// From the model: its rules' sites, which of them send, and the progress the schedule put
// on them.
TEST(DayTally, ReadsTheRuleModel) {
    SignInRuleModel rules;
    rules.append(QStringLiteral("G@1#http://forum.test/a"));
    rules.append(QStringLiteral("P@3#http://forum.test/b<x=1>"));
    rules.append(QStringLiteral("G@9#http://forum.test/c"));  // site 9: sends nothing
    rules.append(QString());                                  // an empty line
    // Nothing has been tried yet, so the tally is empty.
    EXPECT_EQ(DayTallyText(rules, kToday), QString());
    // Indices follow the append order: 0 is site 1's rule and 1 is site 3's.
    rules.setProgressAt(0, AfterTry({}, Verdict::SignedIn, kToday, kMorning, 0));
    rules.setProgressAt(1, AfterTry({}, Verdict::SignedOut, kToday, kMorning, 0));
    // The total is 2: the site-9 rule and the empty line do not count.
    EXPECT_EQ(DayTallyText(rules, kToday), QStringLiteral("今日签到 1/2，站点3 需要登录"));
    // The progress belongs to kToday, so on the next day each rule counts as untried.
    EXPECT_EQ(DayTallyText(rules, kToday.addDays(1)), QString()) << "a new day starts untried";
}

// A site with a name is noted by it, one without by its number; a rule whose site is no slot
// by the rule.
TEST(DayTally, NotesNameTheSitesThatHaveNames) {
    using V = Verdict;
    // SetSiteNames is global; index 2 names site 3 and index 4 names site 5, as the expected text
    // shows.
    SetSiteNames({QString(), QString(), QStringLiteral("水区"), QString(), QStringLiteral("二手区")});
    // Site 9 has no slot, so the fourth rule is named 签到规则4.
    const std::vector<TalliedRule> rules = {Tried(3, {V::SignedOut}), Tried(2, {V::Failed}), Untried(5),
                                            Tried(9, {V::Failed})};
    // The tally leaves out untried site 5, while the digest lists it as 待签 by its name.
    EXPECT_EQ(DayTallyText(rules, kToday), QStringLiteral("今日签到 0/4，水区 需要登录，站点2 失败，签到规则4 失败"));
    EXPECT_EQ(DayDigestText(rules, kToday),
              QStringLiteral("今日签到 0/4 成功，水区 需要登录，站点2 失败，二手区 待签，签到规则4 失败"));
    // Clearing the names shows site numbers again and leaves no names for later tests.
    SetSiteNames({});
    EXPECT_EQ(DayTallyText(rules, kToday), QStringLiteral("今日签到 0/4，站点3 需要登录，站点2 失败，签到规则4 失败"));
}

}  // namespace
}  // namespace lumtrell
