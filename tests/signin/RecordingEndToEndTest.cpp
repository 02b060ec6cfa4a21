// Sign-in rules recorded from a real click on the loopback forum's own buttons, then carried
// out the next day, when the site gives a fresh token.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <iostream>
#include <memory>

#include "OneBoxSignIn.h"
#include "config/SettingsFile.h"
#include "signin/RuleProposal.h"
#include "signin/RuleRecorder.h"

namespace lumtrell::test {
namespace {

class RecordingEndToEndTest : public OneBoxSignIn {
protected:
    // Arms a recording, clicks the element of the id with the page's own script, and
    // waits for the recording's end.
    RuleRecorder::End recordClick(RuleRecorder& recorder, const QString& id) {
        std::optional<RuleRecorder::End> end;
        QObject::connect(&recorder, &RuleRecorder::ended, [&end](RuleRecorder::End e) { end = e; });
        recorder.Start();
        Pump(300);
        box->runPageScript(QStringLiteral("document.getElementById('%1').click();").arg(id), nullptr);
        EXPECT_TRUE(WaitUntil([&] { return end.has_value(); }, 15000));
        return end.value_or(RuleRecorder::End::Cancelled);
    }

    // Carries the rule out and answers its verdict.
    std::optional<Verdict> carryOut(const RuleSetting& rule) {
        return OneBoxSignIn::carryOut(ParseRuleText(rule.text.text, rule.own), 15000);
    }
};

// Each of the page's ways to sign in, recorded by a click and carried out the next day with
// that day's token. The rules go through the settings file as they are saved.
TEST_F(RecordingEndToEndTest, EachKindOfSignInIsRecordedAndWorksTheNextDay) {
    struct Case {
        const char* id;
        QByteArray path;  // where the sign-in goes
        QString rule;     // the rule proposed, "<site>" for the site's address
        QMap<QString, QString> own;
    };
    const Case cases[] = {
        {"form-sign", "/sign-form", "P@1#<site>/sign-form<formhash={formhash}&qdmode=1&signsubmit=yes>", {}},
        {"link-sign", "/sign-link", "G@1#<site>/sign-link?formhash={formhash}&mode=link", {}},
        {"fetch-sign", "/api/sign", R"(P@1#<site>/api/sign<{"formhash":"{formhash}","mood":"kx"}>)",
         {{"body", "json"}, {"header1", "x-csrf-token: {csrf-token}"}}},
        {"xhr-sign", "/api/xhr-sign", "P@1#<site>/api/xhr-sign<formhash={formhash}&mood=kx>",
         {{"body", "form"}, {"header1", "X-Requested-With: XMLHttpRequest"}}},
        {"beacon-sign", "/api/sign", R"(P@1#<site>/api/sign<{"formhash":"{formhash}","mood":"kx"}>)",
         {{"body", "json"}, {"header1", "x-csrf-token: {csrf-token}"}}},
    };
    const QString site = SharedSite().address("");
    Settings saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SharedSite().newDay();
        show("/sign-page");
        RuleRecorder recorder(*box);
        ASSERT_EQ(recordClick(recorder, c.id), RuleRecorder::End::Recorded);
        // The click was the user's own sign-in of the day: it went through, untouched.
        const auto own = SharedSite().waitForPath(c.path);
        ASSERT_TRUE(own);
        const Recording& recording = recorder.recording();
        const int chosen = LikelySignIn(recording.requests, recording.page, recorder.pageUrl());
        ASSERT_GE(chosen, 0);
        if (QByteArray(c.id) == "beacon-sign") {
            EXPECT_EQ(recording.requests.size(), 2);
            EXPECT_TRUE(recording.requests[0].address.contains("/counter"));
        }
        const RuleProposal proposal = ProposeRule(recording.requests[chosen], recording.page, 1, recorder.pageUrl());
        ASSERT_TRUE(proposal.made) << proposal.why.toStdString();
        QString expected = c.rule;
        expected.replace("<site>", site);
        EXPECT_EQ(proposal.ruleText, expected);
        RuleSetting rule;
        rule.text = SettingText(proposal.ruleText);
        WriteScriptRule(rule.own, proposal.script);
        EXPECT_EQ(rule.own, c.own);
        saved.rules.push_back(rule);

        // The next day the site gives a fresh token; the rule reads it.
        SharedSite().newDay();
        show("/sign-page");
        EXPECT_EQ(carryOut(rule), Verdict::SignedIn);
        const auto next = SharedSite().waitForPath(c.path);
        ASSERT_TRUE(next);
        if (c.path == "/api/sign") {
            EXPECT_EQ(next->header("X-CSRF-Token"), SharedSite().dayToken());
        }
    }
    const QString path = dir.filePath("lumtrell.ini");
    ASSERT_TRUE(SaveSettingsFile(path, saved));
    EXPECT_EQ(LoadSettingsFile(path).rules, saved.rules);
    if (qEnvironmentVariableIsSet("LUMTRELL_SHOW_RECORDED")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::cout << file.readAll().toStdString() << std::endl;
    }
}

TEST_F(RecordingEndToEndTest, AClickThatSendsNothingOrLeavesThePageMakesNoRule) {
    SharedSite().newDay();
    show("/sign-page");
    RuleRecorder quiet(*box);
    quiet.setIdleLimitMs(1500);
    EXPECT_EQ(recordClick(quiet, "said"), RuleRecorder::End::TimedOut);

    // A page whose script sends the box elsewhere before any request is seen.
    SharedSite().setCannedAnswer("/leaves", {200, "text/html",
                                             "<button id=\"go\" onclick=\"location.href='/index-after'\">go</button>"});
    show("/leaves");
    RuleRecorder leaving(*box);
    EXPECT_EQ(recordClick(leaving, "go"), RuleRecorder::End::PageLeft);

    // Cancelled: nothing is noted any more, and the page's click still goes out.
    show("/sign-page");
    RuleRecorder cancelled(*box);
    std::optional<RuleRecorder::End> end;
    QObject::connect(&cancelled, &RuleRecorder::ended, [&end](RuleRecorder::End e) { end = e; });
    cancelled.Start();
    cancelled.Cancel();
    EXPECT_EQ(end, RuleRecorder::End::Cancelled);
    box->runPageScript(QStringLiteral("document.getElementById('xhr-sign').click();"), nullptr);
    EXPECT_TRUE(SharedSite().waitForPath("/api/xhr-sign"));
}

TEST_F(RecordingEndToEndTest, PasswordsAreNeverRecorded) {
    SharedSite().setCannedAnswer(
        "/login-form",
        {200, "text/html",
         "<form method=\"post\" action=\"/post\"><input name=\"user\" value=\"me\">"
         "<input type=\"password\" name=\"pw\" value=\"hunter2-secret\">"
         "<input type=\"hidden\" name=\"formhash\" value=\"hash1234\">"
         "<button id=\"in\" name=\"go\" value=\"1\">in</button></form>"});
    show("/login-form");
    RuleRecorder recorder(*box);
    ASSERT_EQ(recordClick(recorder, "in"), RuleRecorder::End::Recorded);
    const Recording& recording = recorder.recording();
    ASSERT_EQ(recording.requests.size(), 1);
    EXPECT_EQ(recording.requests[0].passwordFields, QStringList({"pw"}));
    EXPECT_FALSE(recording.requests[0].body.contains("hunter2"));
    for (const PageValue& value : recording.page) EXPECT_NE(value.value, "hunter2-secret");
    const RuleProposal proposal = ProposeRule(recording.requests[0], recording.page, 1, recorder.pageUrl());
    EXPECT_EQ(proposal.ruleText, "P@1#" + SharedSite().address("/post") + "<user=me&formhash={formhash}&go=1>");
    EXPECT_EQ(proposal.leftOut, QStringList({"pw"}));
}

}  // namespace
}  // namespace lumtrell::test
