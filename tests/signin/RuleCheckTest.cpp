#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "signin/RuleCheck.h"

namespace lumtrell {
namespace {

using Kind = RuleCheck::Kind;

struct CheckCase {
    QString rule;
    Kind kind;
    bool sendsNothing;
    QString text;
};

void ExpectChecks(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        const RuleCheck check = CheckSignInRule(c.rule);
        const std::string rule = c.rule.toStdString();
        EXPECT_EQ(check.kind, c.kind) << rule;
        EXPECT_EQ(check.sendsNothing, c.sendsNothing) << rule;
        EXPECT_EQ(check.text.toStdString(), c.text.toStdString()) << rule;
        EXPECT_EQ(check.problems.isEmpty(), c.kind != Kind::Problem) << rule;
    }
}

TEST(RuleCheckTest, SaysWhatAWorkingRuleDoes) {
    ExpectChecks({
        // The examples of the rule help text.
        {"G@1#http://bbs.example.com/get.php", Kind::Ok, false,
         "站点1：访问 http://bbs.example.com/get.php"},
        {"G@2#http://forum.example.net/get.php&&formhash={formhash}", Kind::Ok, false,
         "站点2：访问 http://forum.example.net/get.php&&formhash={formhash}，变量 formhash"},
        {"P@3#http://club.example.org/post.php<formhash={formhash}>", Kind::Ok, false,
         "站点3：提交到 http://club.example.org/post.php，变量 formhash"},
        {"P@8#http://x.example/p<a=1>", Kind::Ok, false, "站点8：提交到 http://x.example/p"},
        {QStringLiteral("  G@4#http://论坛.example/签到?q=名\u3000"), Kind::Ok, false,
         QStringLiteral("站点4：访问 http://论坛.example/签到?q=名")},
        // The site is read as a number: full-width digits, a fraction cut off.
        {QStringLiteral("G@５#http://x.example/"), Kind::Ok, false,
         "站点5：访问 http://x.example/"},
        {"G@2.9#http://x.example/", Kind::Ok, false, "站点2：访问 http://x.example/"},
        {"G@1#{url}", Kind::Ok, false, "站点1：访问 {url}，变量 url"},
        {"P@1#http://x.example/p<>", Kind::Ok, false, "站点1：提交到 http://x.example/p"},
        // A "{" in a post rule's address is sent as written: no variable.
        {"P@1#http://x.example/{p}<a=1>", Kind::Ok, false, "站点1：提交到 http://x.example/{p}"},
        {"G@1#http://x.example/#frag", Kind::Ok, false, "站点1：访问 http://x.example/#frag"},
        // The same variable again, in any case, is filled each time.
        {"G@1#http://x.example/?a={x}&b={X}", Kind::Ok, false,
         "站点1：访问 http://x.example/?a={x}&b={X}，变量 x"},
        // The post rule's address is sent as written, its braces too.
        {"P@1#http://x.example/{p}<a={x}>", Kind::Ok, false,
         "站点1：提交到 http://x.example/{p}，变量 x"},
    });
}

TEST(RuleCheckTest, BlankLinesAreTheirOwnCase) {
    ExpectChecks({
        {"", Kind::Empty, true, "空规则，不添加"},
        {"   ", Kind::Empty, true, "空规则，不添加"},
        {QStringLiteral("\t\u3000 "), Kind::Empty, true, "空规则，不添加"},
    });
}

TEST(RuleCheckTest, NamesEveryProblemOfARuleThatSendsNothing) {
    ExpectChecks({
        {"nothing like a rule", Kind::Problem, true, "缺少“@”；缺少“#”"},
        {"G1#http://x.example/", Kind::Problem, true, "缺少“@”"},
        {"G@1http://x.example/", Kind::Problem, true, "缺少“#”"},
        {"g@1#http://x.example/", Kind::Problem, true, "方式须为 G 或 P"},
        {"GET@1#http://x.example/", Kind::Problem, true, "方式须为 G 或 P"},
        {"X@1#http://x.example/", Kind::Problem, true, "方式须为 G 或 P"},
        {"@1#http://x.example/", Kind::Problem, true, "方式须为 G 或 P"},
        {"G@0#http://x.example/", Kind::Problem, true, "站点编号须为 1 到 8"},
        {"G@9#http://x.example/", Kind::Problem, true, "站点编号须为 1 到 8"},
        {"G@-1#http://x.example/", Kind::Problem, true, "站点编号须为 1 到 8"},
        {"G@#http://x.example/", Kind::Problem, true, "站点编号须为 1 到 8"},
        {"G@one#http://x.example/", Kind::Problem, true, "站点编号须为 1 到 8"},
        {"G@1#", Kind::Problem, true, "缺少网址"},
        {"G@1#\t", Kind::Problem, true, "缺少网址"},
        {"P@1#http://x.example/p", Kind::Problem, true, "POST 数据须写在 <> 里"},
        {"P@1#<a=1>", Kind::Problem, true, "缺少网址"},
        // A control character leaves nothing the browser box would load.
        {"P@1#a\x01b<a=1>", Kind::Problem, true, "网址无效"},
        {"G@1#a\x01b", Kind::Problem, true, "网址无效"},
        {"G@1#a\x01b?h={formhash}", Kind::Problem, true, "网址无效"},
        {"G@1#{url}a\x01b", Kind::Problem, true, "网址无效"},
        {"X@0", Kind::Problem, true, "方式须为 G 或 P；缺少“#”"},
        // A variable that names nothing never gets a value, and without one nothing is sent.
        {"G@1#http://x.example/?h={formhash", Kind::Problem, true, "变量缺少“}”"},
        {"G@1#http://x.example/?h={}", Kind::Problem, true, "变量名为空"},
        {"G@1#http://x.example/?h={ }", Kind::Problem, true, "变量名为空"},
        {"P@1#http://x.example/p<h={formhash>", Kind::Problem, true, "变量缺少“}”"},
        {"P@1#http://x.example/p<h={}>", Kind::Problem, true, "变量名为空"},
        // A "}" before the "{" closes nothing.
        {"G@1#http://x.example/}?h={a", Kind::Problem, true, "变量缺少“}”"},
    });
}

// These still send a request, only not the one meant.
TEST(RuleCheckTest, NamesLesserProblemsOfARuleThatStillSends) {
    ExpectChecks({
        {"P@1#http://x.example/p<a=1", Kind::Problem, false, "“<”缺少“>”"},
        {"P@1#http://x.example/p<h={formhash", Kind::Problem, false, "“<”缺少“>”"},
        // One variable is filled; any other "{name}" goes out as written.
        {"P@1#http://x.example/p<a={x}&b={y}>", Kind::Problem, false,
         "只有一个变量（x），{y} 按原样发送"},
        {"G@1#http://x.example/?a={x}&b={y}&c={}&d={y}", Kind::Problem, false,
         "只有一个变量（x），{y}、{} 按原样发送"},
    });
}

}  // namespace
}  // namespace lumtrell
