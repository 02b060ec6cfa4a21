// The rule checker against the sign-in pass itself: a rule said to send something makes
// a request, and a rule said to send nothing makes none.
#include <gtest/gtest.h>

#include <array>

#include "FakePages.h"
#include "VirtualClock.h"
#include "signin/RuleCheck.h"
#include "signin/SignInPass.h"

namespace lumtrell::test {
namespace {

// Every rule text below goes through a whole sign-in pass over kSiteCount fake boxes, and the
// calls made on all boxes are counted; CheckSignInRule must say sendsNothing exactly when that
// count is zero, so the checker is held against what the pass really does.
TEST(RuleCheckPassTest, SendsNothingExactlyWhenThePassSkipsTheRule) {
    const QString rules[] = {
        "G@1#http://bbs.example.com/get.php",
        "G@2#http://forum.example.net/get.php&&formhash={formhash}",
        "P@3#http://club.example.org/post.php<formhash={formhash}>",
        QStringLiteral("  G@4#http://论坛.example/签到?q=名\u3000"),
        QStringLiteral("G@５#http://x.example/"),
        "G@2.9#http://x.example/",
        "G@8#http://x.example/",
        "G@1#http://x.example/?h={formhash",
        "G@1#http://x.example/?h={}",
        "P@1#http://x.example/p<a=1",
        "P@1#http://x.example/p<>",
        "P@1#http://x.example/p<h={formhash>",
        "P@1#http://x.example/{p}<a=1>",
        "G@1#http://x.example/#frag",
        "",
        "   ",
        QStringLiteral("\t\u3000"),
        "nothing like a rule",
        "G1#http://x.example/",
        "G@1http://x.example/",
        "g@1#http://x.example/",
        "GET@1#http://x.example/",
        "X@1#http://x.example/",
        "@1#http://x.example/",
        "G@0#http://x.example/",
        "G@9#http://x.example/",
        "G@-1#http://x.example/",
        "G@#http://x.example/",
        "G@one#http://x.example/",
        "G@1#",
        "G@1#\t",
        "P@1#http://x.example/p",
        "P@1#<a=1>",
        "P@1#\t<a=1>",
        "P@0#http://x.example/p<a=1>",
        "P@9#http://x.example/p<a=1>",
    };
    // One clock serves every rule, and each pass must end as Elapsed before its calls are counted.
    VirtualClock clock;
    for (const QString& rule : rules) {
        // Fresh fakes for each rule, so calls left by an earlier rule never enter this count.
        std::array<FakeBrowserBox, kSiteCount> fakes;
        SignInInputs inputs;
        inputs.rules = {ParseRuleText(rule)};
        inputs.siteIntervalSeconds = [] { return 0; };
        for (std::size_t i = 0; i < fakes.size(); ++i) {
            inputs.boxes[i] = &fakes[i];
            // Every box shows a hidden formhash "ab12", so a rule using {formhash} finds a value,
            // and a rule that sends nothing does so because of its own text.
            ShowPage(fakes[i], HiddenField("formhash", "ab12"));
        }
        ASSERT_EQ(SignInPass(inputs, clock), WaitResult::Elapsed);
        std::size_t requests = 0;
        // Counted over all boxes, so the test need not know which box a rule's site number picks.
        for (const FakeBrowserBox& box : fakes) requests += box.calls.size();

        const RuleCheck check = CheckSignInRule(rule);
        EXPECT_EQ(check.sendsNothing, requests == 0)
            << rule.toStdString() << ": " << check.text.toStdString();
    }
}

}  // namespace
}  // namespace lumtrell::test
