// The sign-in pass with real browser boxes against the loopback forum site. The site
// interval is 0 s where the pause between rules is not what a case looks at.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <array>
#include <memory>

#include "TestText.h"
#include "BrowserTestSupport.h"
#include "browser/BrowserBox.h"
#include "browser/BrowserProfile.h"
#include "signin/PageField.h"
#include "record/RecordModel.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/SignInPass.h"

namespace lumtrell::test {
namespace {

using test::Gb;

// The formhash that the site gave the session of this request.
QByteArray SessionFormhash(const RecordedRequest& request) {
    return SharedSite().formhashOf(request.cookie("sid"));
}

class SignInEndToEndTest : public ::testing::Test {
protected:
    SignInEndToEndTest() {
        inputs.siteIntervalSeconds = [this] { return siteSeconds; };
        for (std::size_t i = 0; i < realBoxes.size(); ++i) {
            realBoxes[i] = std::make_unique<BrowserBox>(&SharedProfile(), nullptr);
            realBoxes[i]->resize(507, 256);
            realBoxes[i]->show();
            inputs.boxes[i] = realBoxes[i].get();
        }
        SharedSite().clear();
    }

    BrowserBox& box(int site) { return *realBoxes[site - 1]; }

    // Loads the path in the site's box and waits until the page is there.
    void show(int site, const QString& path) {
        box(site).Navigate(SharedSite().address(path));
        ASSERT_TRUE(WaitUntil([&] {
            return box(site).loadState() == BrowserBoxApi::LoadState::Loaded;
        })) << path.toStdString();
        SharedSite().clear();
    }

    // Runs the pass over these rules; "<site>" in a rule stands for the site's address.
    WaitResult pass(const QStringList& rules) {
        this->rules.clear();
        for (QString rule : rules) this->rules << rule.replace("<site>", SharedSite().address(""));
        QElapsedTimer clock;
        clock.start();
        inputs.rules.clear();
        for (const QString& rule : this->rules) inputs.rules.push_back(ParseRuleText(rule));
        const WaitResult result = SignInPass(inputs);
        passMs = clock.elapsed();
        return result;
    }

    std::optional<RecordedRequest> waitFor(const QByteArray& method, const QByteArray& path,
                                           int timeoutMs = 15000) {
        return SharedSite().waitForRequest(
            [&](const RecordedRequest& r) { return r.method == method && r.path == path; },
            timeoutMs);
    }

    std::array<std::unique_ptr<BrowserBox>, kSiteCount> realBoxes;
    QStringList rules;
    SignInInputs inputs;
    int siteSeconds = 0;
    qint64 passMs = 0;
};

TEST_F(SignInEndToEndTest, GetRuleArrivesWithThisSessionsFormhashInEitherCase) {
    show(1, "/form");

    ASSERT_EQ(pass({"G@1#<site>/echo?a=1&formhash={formhash}&upper={FORMHASH}"}),
              WaitResult::Elapsed);

    const auto request = waitFor("GET", "/echo");
    ASSERT_TRUE(request);
    const QByteArray hash = SessionFormhash(*request);
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_EQ(request->queryValue("formhash"), hash);
    EXPECT_EQ(request->queryValue("upper"), hash);
    EXPECT_EQ(request->queryValue("a"), "1");
}

TEST_F(SignInEndToEndTest, PostRuleSendsTheDataBytesWholeWithTheOneHeader) {
    show(1, "/form");

    // The data holds a "#", a typed escape and Chinese text, which goes out in the UTF-8 of
    // the form's page.
    ASSERT_EQ(pass({"P@1#<site>/post<formhash={formhash}&name=张三&note=a#b%20c>"}),
              WaitResult::Elapsed);

    const auto request = waitFor("POST", "/post");
    ASSERT_TRUE(request);
    const QByteArray hash = SessionFormhash(*request);
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_EQ(request->body, "formhash=" + hash + "&name=%E5%BC%A0%E4%B8%89&note=a#b%20c");
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->headerCount("Content-Type"), 1);
    EXPECT_TRUE(request->query.isEmpty());
}

// A rule's Chinese text, and the value it reads, go out as the page's own form sends them:
// in GBK from a GBK page, in UTF-8 from a UTF-8 one, a space in post data as "+". A rule
// with a variable learns the charset from the page it reads; one without asks the page.
TEST_F(SignInEndToEndTest, RuleTextGoesOutInTheCharsetOfTheSitesPage) {
    const QString gbkPage = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>gbk</title></head><body>"
        "<form method=\"post\" action=\"/form-sent\">"
        "<input type=\"hidden\" name=\"formhash\" value=\"签到码\">"
        "<input type=\"text\" name=\"msg\" value=\"你好 世界\"></form></body></html>");
    SharedSite().setCannedAnswer("/gbk-form", {200, "text/html; charset=gbk", Gb(gbkPage)});
    show(1, "/gbk-form");
    show(2, "/gbk-form");
    show(3, "/form");

    ASSERT_EQ(pass({"P@1#<site>/post<formhash={formhash}&msg=你好 世界>", "G@2#<site>/echo?msg=你好 世界",
                    "P@3#<site>/echo<msg=你好 世界>"}),
              WaitResult::Elapsed);

    const auto gbkPost = waitFor("POST", "/post");
    const auto gbkGet = waitFor("GET", "/echo");
    const auto utf8Post = waitFor("POST", "/echo");
    ASSERT_TRUE(gbkPost && gbkGet && utf8Post);
    EXPECT_EQ(gbkPost->body, "formhash=%C7%A9%B5%BD%C2%EB&msg=%C4%E3%BA%C3+%CA%C0%BD%E7");
    EXPECT_EQ(gbkGet->query, "msg=%C4%E3%BA%C3%20%CA%C0%BD%E7");
    EXPECT_EQ(utf8Post->body, "msg=%E4%BD%A0%E5%A5%BD+%E4%B8%96%E7%95%8C");
    for (const RecordedRequest* post : {&*gbkPost, &*utf8Post})
        EXPECT_EQ(post->header("Content-Type"), "application/x-www-form-urlencoded");

    // The page's own form sends the same body.
    show(1, "/gbk-form");
    // The post's answer may still be finishing when the form's page is asked for: the form is
    // submitted once the page in view holds it (asked again until the form has gone out).
    QElapsedTimer asked;
    asked.start();
    ASSERT_TRUE(WaitUntil([&] {
        if (!SharedSite().requestsTo("/form-sent").empty()) return true;
        if (asked.elapsed() >= 200) {
            box(1).view()->page()->runJavaScript(
                QStringLiteral("if (location.pathname === '/gbk-form' && document.forms.length) document.forms[0].submit();"));
            asked.restart();
        }
        return false;
    }));
    const auto formSent = waitFor("POST", "/form-sent");
    ASSERT_TRUE(formSent);
    EXPECT_EQ(formSent->body, gbkPost->body);
    SharedSite().clearCannedAnswers();
}

TEST_F(SignInEndToEndTest, ValueIsFoundInASameOriginFrameWhenThePageHasNone) {
    show(1, "/framed-form");

    ASSERT_EQ(pass({"G@1#<site>/echo?formhash={formhash}"}), WaitResult::Elapsed);

    const auto request = waitFor("GET", "/echo");
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->queryValue("formhash").isEmpty());
    EXPECT_EQ(request->queryValue("formhash"), SessionFormhash(*request));
}

TEST_F(SignInEndToEndTest, FrameOfAnotherOriginIsPassedOver) {
    box(1).Navigate(SharedSite().address("/crossframe"));
    // The frame's form was loaded from the other origin.
    ASSERT_TRUE(WaitUntil([&] {
        if (box(1).loadState() != BrowserBoxApi::LoadState::Loaded) return false;
        for (const RecordedRequest& r : SharedSite().requestsTo("/form")) {
            if (r.header("Host").startsWith("localhost")) return true;
        }
        return false;
    }));
    SharedSite().clear();

    std::vector<SignInReport> reports;
    inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
    ASSERT_EQ(pass({"G@1#<site>/echo?formhash={formhash}&seen=1"}), WaitResult::Elapsed);

    // The page was read (the rule was carried out) and the frame's value was not: the page
    // has no element of that name, so nothing is sent.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].sent, SignInReport::Sent::FieldMissing);
    Pump(1000);
    EXPECT_TRUE(SharedSite().requestsTo("/echo").empty());
}

TEST_F(SignInEndToEndTest, InputsOfAnyKindAreFoundByTheirName) {
    show(1, "/buttons");
    show(2, "/buttons");
    show(3, "/buttons");

    ASSERT_EQ(pass({"G@1#<site>/echo?text={textfield}", "G@2#<site>/echo?hidden={hiddenfield}",
                    "G@3#<site>/echo?button={buttonelement}"}),
              WaitResult::Elapsed);

    ASSERT_TRUE(WaitUntil([] { return SharedSite().requestsTo("/echo").size() == 3; }));
    const auto echoes = SharedSite().requestsTo("/echo");
    EXPECT_EQ(echoes[0].query, "text=text-value");
    EXPECT_EQ(echoes[1].query, "hidden=hidden-value");
    EXPECT_EQ(echoes[2].query, "button=button-element-value");
}

// Each rule reads its variable from its site's own page: the answer of an earlier rule (a
// page holding a forged formhash), and a slow answer still on its way when the next rule
// comes, never answer for it.
TEST_F(SignInEndToEndTest, ALaterRuleReadsItsSitesOwnPageNotTheEarlierAnswer) {
    siteSeconds = 1;
    const QString own = "/fixed?formhash=own-hash";
    inputs.siteAddress = [own](int slot) {
        return slot == 1 ? SharedSite().address(own) : QString();
    };
    show(1, own);

    // The form takes two seconds to come, longer than the pause after its rule.
    ASSERT_EQ(pass({"G@1#<site>/token?value=forged-hash", "G@1#<site>/echo?formhash={formhash}",
                    "G@1#<site>/slowform", "P@1#<site>/post<formhash={formhash}>"}),
              WaitResult::Elapsed);

    const auto get = waitFor("GET", "/echo");
    const auto post = waitFor("POST", "/post");
    ASSERT_TRUE(get && post);
    EXPECT_EQ(get->queryValue("formhash"), "own-hash");
    EXPECT_EQ(post->formValue("formhash"), "own-hash");
    EXPECT_EQ(SharedSite().requestsTo("/fixed").size(), 2u);
    // The slow form was answered before the site's page was asked for again.
    const auto all = SharedSite().requests();
    const auto at = [&all](const QByteArray& path, int nth) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].path == path && nth-- == 0) return int(i);
        return -1;
    };
    EXPECT_LT(at("/slowform", 0), at("/fixed", 1));
}

// A ready page without an element of the variable's name gets nothing sent, "G" or "P",
// and the report says which variable was missing.
TEST_F(SignInEndToEndTest, AReadyPageWithoutTheFieldGetsNothingSent) {
    show(1, "/form");
    std::vector<SignInReport> reports;
    inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };

    ASSERT_EQ(pass({"G@1#<site>/echo?v={nosuch}", "P@1#<site>/post<v={nosuch}&a=1>"}),
              WaitResult::Elapsed);

    Pump(1000);
    EXPECT_TRUE(SharedSite().requests().empty());
    ASSERT_EQ(reports.size(), 2u);
    for (const SignInReport& report : reports) {
        EXPECT_EQ(report.sent, SignInReport::Sent::FieldMissing);
        EXPECT_EQ(report.variable, QStringLiteral("nosuch"));
    }
}

// A value that opens a "G" rule's address may open only the web. Whatever else the page
// holds (script, data, file, browser-internal, relative addresses) is not opened: the box
// stays on its page, nothing is requested, no file's content reaches the record, its log or
// a tooltip, and the record says the address was refused.
TEST_F(SignInEndToEndTest, AnAddressThePageGivesThatIsNoWebAddressIsNotOpened) {
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("lumtrell-record.log"));
    RunRecord record(logPath);
    RunGatherer gatherer(record, inputs.boxes);
    for (int site = 1; site <= kSiteCount; ++site) gatherer.Watch(site, &box(site));
    inputs.report = [&gatherer](const SignInReport& report) { gatherer.SignInReported(report); };
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("root:x:0:0:secret-file-content");
    secret.close();

    const QString values[] = {
        QStringLiteral("javascript:document.title='ran '+document.cookie"),
        QStringLiteral("JavaScript:document.title='ran'"),
        QStringLiteral(" javascript:document.title='ran'"),
        QStringLiteral("data:text/html,<title>ran</title>ran"),
        QUrl::fromLocalFile(secret.fileName()).toString(),
        QStringLiteral("file:///etc/passwd"),
        secret.fileName(),
        QStringLiteral("about:blank"),
        QStringLiteral("chrome://version"),
        QStringLiteral("view-source:") + SharedSite().address("/echo"),
        QStringLiteral("echo?relative=1"),
        QStringLiteral("//127.0.0.1:%1/echo").arg(SharedSite().port()),
    };
    // The page whose field "url" holds `value`.
    const auto tokenPage = [](const QString& value) {
        return "/token?name=url&value=" + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // The values go in rounds, one site's box each: every box shows its page, a pass per
    // value opens it, and then each box has a second in which a wrong page would show.
    int rules = 0;
    const std::size_t valueCount = std::size(values);
    for (std::size_t first = 0; first < valueCount; first += kSiteCount) {
        const int round = int(std::min<std::size_t>(kSiteCount, valueCount - first));
        const auto valueOf = [&](int site) -> const QString& { return values[first + std::size_t(site) - 1]; };
        for (int site = 1; site <= round; ++site) show(site, tokenPage(valueOf(site)));
        for (int site = 1; site <= round; ++site) {
            SCOPED_TRACE(valueOf(site).toStdString());
            ASSERT_EQ(pass({QStringLiteral("G@%1#{url}").arg(site)}), WaitResult::Elapsed);
        }
        Pump(1000);

        const auto requests = SharedSite().requests();
        EXPECT_TRUE(requests.empty())
            << requests.size() << " requests, the first for "
            << (requests.empty() ? QByteArray() : requests[0].path + "?" + requests[0].query).toStdString();
        ASSERT_EQ(record.events().size(), std::size_t(rules + round));
        RecordModel model(record);
        for (int site = 1; site <= round; ++site) {
            SCOPED_TRACE(valueOf(site).toStdString());
            EXPECT_EQ(box(site).currentUrl(), SharedSite().url(tokenPage(valueOf(site))));
            EXPECT_EQ(box(site).view()->title(), QStringLiteral("token"));
            const RunEvent& event = record.events()[std::size_t(rules + site - 1)];
            EXPECT_EQ(event.slot, site);
            EXPECT_EQ(event.result, EventResult::NotSent);
            EXPECT_TRUE(ResultText(event).contains(QStringLiteral("已拒绝")));
            EXPECT_EQ(event.requested, QStringLiteral("{url}"));
            const QString tip = model.data(model.index(rules + site - 1, 0), Qt::ToolTipRole).toString();
            for (const QString& text : {LogLine(event), tip}) {
                EXPECT_FALSE(text.contains(QStringLiteral("root:"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("ran"))) << text.toStdString();
            }
        }
        rules += round;
    }
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_EQ(lines.count('\n'), rules);
    EXPECT_FALSE(lines.contains("root:"));

    // A web address the page gives is opened as before.
    show(1, tokenPage(SharedSite().address("/echo?web=1")));
    ASSERT_EQ(pass({"G@1#{url}"}), WaitResult::Elapsed);
    const auto web = waitFor("GET", "/echo");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->query, "web=1");
}

// A check page answered with 503 in place of the site's page: the rule whose {formhash} was
// to be read from it needs the user to pass the check; it is no network error to retry.
TEST_F(SignInEndToEndTest, ACheckPageInPlaceOfTheSitesPageNeedsACheck) {
    RunRecord record{QString()};
    RunGatherer gatherer(record, inputs.boxes);
    gatherer.Watch(1, &box(1));
    inputs.report = [&gatherer](const SignInReport& report) { gatherer.SignInReported(report); };
    inputs.reloading = [&gatherer](int slot, const QString& address) { gatherer.SiteRequested(slot, address); };
    inputs.siteAddress = [](int slot) { return slot == 1 ? SharedSite().address("/check") : QString(); };
    std::vector<Verdict> verdicts;
    QObject::connect(&gatherer, &RunGatherer::signInJudged,
                     [&](int, Verdict verdict, const QString&) { verdicts.push_back(verdict); });
    SharedSite().setCannedAnswer("/check", {503, "text/html; charset=utf-8",
                                            "<title>Just a moment...</title>"
                                            "<p>Checking your browser before accessing the forum.</p>"});

    ASSERT_EQ(pass({"G@1#<site>/echo?formhash={formhash}"}), WaitResult::Elapsed);
    SharedSite().clearCannedAnswers();

    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(VerdictText(verdicts[0]), VerdictText(Verdict::NeedsCheck));
    // The check page was loaded and read as the site's page, and nothing was sent.
    ASSERT_EQ(record.events().size(), 2u);
    EXPECT_EQ(record.events()[0].kind, EventKind::SiteLoad);
    EXPECT_EQ(record.events()[0].httpStatus, 503);
    EXPECT_EQ(record.events()[0].title, QStringLiteral("Just a moment..."));
    EXPECT_EQ(record.events()[1].result, EventResult::NotSent);
    EXPECT_TRUE(SharedSite().requestsTo("/echo").empty());
}

// A sign-in answer that sends the browser on to the login page by itself, after its load
// ended at the rule's address (a refresh, a script on an otherwise empty page), is 未登录:
// the record keeps that first load, and the page it read says where it goes.
TEST_F(SignInEndToEndTest, AnAnswerThatGoesOnToTheLoginPageIsSignedOut) {
    RunRecord record{QString()};
    RunGatherer gatherer(record, inputs.boxes);
    for (int site = 1; site <= 2; ++site) gatherer.Watch(site, &box(site));
    inputs.report = [&gatherer](const SignInReport& report) { gatherer.SignInReported(report); };
    SharedSite().setCannedAnswer("/member.php", {200, "text/html; charset=utf-8",
                                                 "<title>login</title><form method=\"post\" action=\"member.php\">"
                                                 "<input name=\"username\"><input type=\"password\" name=\"password\">"
                                                 "</form>"});
    SharedSite().setCannedAnswer("/refresh-sign",
                                 {200, "text/html; charset=utf-8",
                                  "<meta http-equiv=\"refresh\" content=\"0; url=member.php?mod=logging&amp;action=login\">"});
    SharedSite().setCannedAnswer("/script-sign",
                                 {200, "text/html; charset=utf-8",
                                  "<script>setTimeout(\"window.location.href = 'member.php?mod=logging&action=login';\", 500);"
                                  "</script>"});

    ASSERT_EQ(pass({"P@1#<site>/refresh-sign<a=1>", "G@2#<site>/script-sign"}), WaitResult::Elapsed);
    ASSERT_TRUE(WaitUntil([&] { return record.events().size() == 2 && SharedSite().requestsTo("/member.php").size() == 2; }));
    SharedSite().clearCannedAnswers();

    for (int site = 1; site <= 2; ++site) {
        SCOPED_TRACE(site);
        const RunEvent& rule = record.events()[std::size_t(site - 1)];
        ASSERT_TRUE(rule.verdict.has_value());
        EXPECT_EQ(VerdictText(*rule.verdict), VerdictText(Verdict::SignedOut)) << rule.verdictReason.toStdString();
        // The box went on to the login page.
        ASSERT_TRUE(WaitUntil([&] { return box(site).currentUrl().path() == QStringLiteral("/member.php"); }));
    }
}

// A page that never becomes ready gives no value: neither rule sends its placeholder.
TEST_F(SignInEndToEndTest, PagesThatAreNeverReadyGiveNoRequest) {
    // A budget of a second in place of the program's ten: the same waits, shorter.
    constexpr int kBudgetMs = 1000;
    inputs.pageBudgetMs = kBudgetMs;
    siteSeconds = 1;
    box(1).Navigate(SharedSite().address("/never"));
    ASSERT_TRUE(waitFor("GET", "/never"));
    Pump(300);  // the page shows its field, and never completes
    // Box 2 never loaded a page.

    ASSERT_EQ(pass({"G@1#<site>/echo?never={neverfield}", "P@1#<site>/post<h={neverfield}&a=1>",
                    "G@2#<site>/echo?empty={formhash}"}),
              WaitResult::Elapsed);

    // Three lookups that each wait out the budget, and three pauses.
    EXPECT_GT(passMs, 3 * kBudgetMs + 3000);
    EXPECT_LT(passMs, 3 * kBudgetMs + 3000 + 6000);
    Pump(500);
    EXPECT_TRUE(SharedSite().requestsTo("/post").empty());
    EXPECT_TRUE(SharedSite().requestsTo("/echo").empty());
}

// The value read from the page arrives as the page holds it, whatever characters it has,
// in an address and in post data: the site decodes each to exactly the value on the page.
TEST_F(SignInEndToEndTest, ValuesArriveExactlyAsThePageHoldsThem) {
    const QString values[] = {QStringLiteral("a5d66122"), QStringLiteral("abc+\\"),
                              QStringLiteral("a&b=c"),    QStringLiteral("50%"),
                              QStringLiteral("x y"),      QStringLiteral("#top"),
                              QStringLiteral("中文"),      QString()};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // Each rule reads the token page: a later rule would read the page the earlier loaded.
        const QString page = "/token?value=" + QString::fromLatin1(QUrl::toPercentEncoding(value));
        show(1, page);
        ASSERT_EQ(pass({"G@1#<site>/echo?v={formhash}&tail=1"}), WaitResult::Elapsed);
        const auto get = waitFor("GET", "/echo");
        show(1, page);
        ASSERT_EQ(pass({"P@1#<site>/post<v={formhash}&a=1>"}), WaitResult::Elapsed);
        const auto post = waitFor("POST", "/post");
        ASSERT_TRUE(get && post);
        EXPECT_EQ(get->queryValue("v"), value.toUtf8());
        EXPECT_EQ(get->queryValue("tail"), "1");
        EXPECT_EQ(post->formValue("v"), value.toUtf8());
        EXPECT_EQ(post->formValue("a"), "1");
        // A letters-and-digits token is sent byte for byte as read.
        if (value == QStringLiteral("a5d66122")) {
            EXPECT_EQ(get->query, "v=a5d66122&tail=1");
            EXPECT_EQ(post->body, "v=a5d66122&a=1");
        }
    }
}

TEST_F(SignInEndToEndTest, ATokenEndingInPlusAndBackslashIsAccepted) {
    show(1, "/plus-token");
    ASSERT_EQ(pass({"P@1#<site>/plus-post<formhash={formhash}>"}), WaitResult::Elapsed);
    ASSERT_TRUE(waitFor("POST", "/plus-post"));
    ASSERT_TRUE(WaitUntil([&] { return box(1).loadState() != BrowserBoxApi::LoadState::Loading; }));
    EXPECT_EQ(box(1).view()->title(), QStringLiteral("accepted"));
}

TEST_F(SignInEndToEndTest, AVariableNamedInAnotherLetterCaseFindsTheField) {
    show(1, "/token?name=formhash&value=lower-case-field");
    ASSERT_EQ(pass({"G@1#<site>/echo?v={FORMHASH}"}), WaitResult::Elapsed);
    const auto get = waitFor("GET", "/echo");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->queryValue("v"), "lower-case-field");

    // An exact match anywhere wins over one in another case.
    show(2, "/token?name=Formhash&value=other-case");
    ASSERT_EQ(pass({"G@2#<site>/echo?v={Formhash}"}), WaitResult::Elapsed);
    const auto exact = waitFor("GET", "/echo");
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->queryValue("v"), "other-case");
}

TEST_F(SignInEndToEndTest, AnEmptyListMakesNoRequest) {
    ASSERT_EQ(pass({}), WaitResult::Elapsed);
    EXPECT_LT(passMs, 500);
    Pump(500);
    EXPECT_TRUE(SharedSite().requests().empty());
}

TEST_F(SignInEndToEndTest, RulesForSitesOutsideOneToEightMakeNoRequest) {
    siteSeconds = 1;
    show(1, "/form");

    ASSERT_EQ(pass({"G@0#<site>/echo?zero", "G@9#<site>/echo?nine", "P@9#<site>/post<a=1>"}),
              WaitResult::Elapsed);

    EXPECT_LT(passMs, 500);  // no pause either
    Pump(1500);
    EXPECT_TRUE(SharedSite().requests().empty());
}

}  // namespace
}  // namespace lumtrell::test
