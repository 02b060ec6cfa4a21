// Script request rules carried out in real browser boxes against the loopback forum site:
// sent from the page's own world with its cookies, their placeholders read from the page
// (a <meta> too), their answers judged.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "OneBoxSignIn.h"

namespace lumtrell::test {
namespace {

class ScriptRequestEndToEndTest : public OneBoxSignIn {
protected:
    ScriptRequestEndToEndTest() { SharedSite().clear(); }

    void showSignPage() { show(QStringLiteral("/sign-page")); }

    // Runs the pass over one rule with its own settings; the verdict it got.
    std::optional<Verdict> pass(const QString& rule, const QMap<QString, QString>& own) {
        QString text = rule;
        text.replace("<site>", SharedSite().address(""));
        return carryOut(ParseRuleText(text, own), 5000);
    }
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
