// Script request rules carried out in real browser boxes against the loopback forum site:
// sent from the page's own world with its cookies, their placeholders read from the page
// (a <meta> too), their answers judged.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "BrowserTestSupport.h"
#include "browser/BrowserBox.h"
#include "browser/BrowserProfile.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/SignInPass.h"

namespace lumtrell::test {
namespace {

class ScriptRequestEndToEndTest : public ::testing::Test {
protected:
    ScriptRequestEndToEndTest() : record(dir.filePath(QStringLiteral("record.log"))) {
        inputs.siteIntervalSeconds = [] { return 0; };
        box = std::make_unique<BrowserBox>(&SharedProfile(), nullptr);
        box->resize(507, 256);
        box->show();
        inputs.boxes[0] = box.get();
        SharedSite().clear();
    }

    void showSignPage() {
        box->Navigate(SharedSite().address("/sign-page"));
        ASSERT_TRUE(WaitUntil([&] { return box->loadState() == BrowserBoxApi::LoadState::Loaded; }));
        SharedSite().clear();
    }

    // Runs the pass over one rule with its own settings; the verdict it got.
    std::optional<Verdict> pass(const QString& rule, const QMap<QString, QString>& own) {
        RunGatherer judge(record, inputs.boxes);
        judge.Watch(1, box.get());
        std::optional<Verdict> verdict;
        QObject::connect(&judge, &RunGatherer::signInJudged,
                         [&verdict](int, Verdict judged, const QString&, const QString&) { verdict = judged; });
        inputs.report = [&judge](const SignInReport& report) { judge.SignInReported(report); };
        inputs.scriptAnswered = [&judge](int number, int site, const LoadOutcome& outcome,
                                         const std::optional<QVariant>& facts) {
            judge.ScriptAnswered(number, site, outcome, facts);
        };
        QString text = rule;
        text.replace("<site>", SharedSite().address(""));
        inputs.rules = {ParseRuleText(text, own)};
        EXPECT_EQ(SignInPass(inputs), WaitResult::Elapsed);
        WaitUntil([&] { return verdict.has_value(); }, 5000);
        inputs.report = nullptr;
        inputs.scriptAnswered = nullptr;
        return verdict;
    }

    QTemporaryDir dir;
    RunRecord record;
    SignInInputs inputs;
    std::unique_ptr<BrowserBox> box;
};

// A fetch with a JSON body and a CSRF header from the page's <meta>, on two days: each day's
// token and formhash go out, read afresh, and the box stays on the site's page.
TEST_F(ScriptRequestEndToEndTest, AJsonFetchCarriesTheDaysMetaTokenAndFormhash) {
    const QMap<QString, QString> own{{"body", "json"}, {"header1", "X-CSRF-Token: {csrf-token}"}};
    const QString rule = R"(P@1#<site>/api/sign<{"formhash":"{formhash}","mood":"kx","note":"a\u003eb"}>)";
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE(day);
        SharedSite().newDay();
        showSignPage();
        EXPECT_EQ(pass(rule, own), Verdict::SignedIn);
        const auto request = SharedSite().waitForPath("/api/sign");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(request->header("X-CSRF-Token"), SharedSite().dayToken());
        EXPECT_EQ(request->header("Content-Type"), "application/json");
        const QJsonObject body = QJsonDocument::fromJson(request->body).object();
        EXPECT_EQ(body.value("formhash").toString().toUtf8(), SharedSite().formhashOf(request->cookie("sid")));
        EXPECT_EQ(body.value("note").toString(), "a>b");
        // Sent from the page: its origin and cookies.
        EXPECT_EQ(request->header("Origin"), "http://127.0.0.1:" + QByteArray::number(SharedSite().port()));
        EXPECT_TRUE(request->hasCookie("sid"));
        EXPECT_EQ(box->currentUrl(), SharedSite().url("/sign-page"));
    }
    // Yesterday's token is refused, and the verdict says so.
    const QMap<QString, QString> stale{{"body", "json"}, {"header1", "X-CSRF-Token: csrf-old"}};
    EXPECT_EQ(pass(R"(P@1#<site>/api/sign<{"formhash":"{formhash}"}>)", stale), Verdict::Failed);
}

TEST_F(ScriptRequestEndToEndTest, AnXhrStyleUrlencodedRequestGoesWithItsHeader) {
    SharedSite().newDay();
    showSignPage();
    const QMap<QString, QString> own{{"body", "form"}, {"header1", "X-Requested-With: XMLHttpRequest"}};
    EXPECT_EQ(pass("P@1#<site>/api/xhr-sign<formhash={formhash}&mood=kx>", own), Verdict::SignedIn);
    const auto request = SharedSite().waitForPath("/api/xhr-sign");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->formValue("mood"), "kx");
    EXPECT_EQ(record.events().back().answer.contains(QStringLiteral("签到成功")), true);
}

// A placeholder that the page does not hold sends nothing; a plain rule reads a <meta> too.
TEST_F(ScriptRequestEndToEndTest, AMissingValueSendsNothingAndPlainRulesReadMetas) {
    SharedSite().newDay();
    showSignPage();
    EXPECT_EQ(pass("P@1#<site>/api/xhr-sign<formhash={nowhere}>", {{"body", "form"}}), Verdict::Failed);
    EXPECT_FALSE(SharedSite().waitForPath("/api/xhr-sign", 500));

    showSignPage();
    EXPECT_TRUE(pass("G@1#<site>/echo?t={csrf-token}", {}).has_value());
    const auto plain = SharedSite().waitForPath("/echo");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->queryValue("t"), SharedSite().dayToken());
}

}  // namespace
}  // namespace lumtrell::test
