// The sign-in pass against fake browser boxes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "FakePages.h"
#include "TestText.h"
#include "VirtualClock.h"
#include "cycle/Quitting.h"
#include "signin/PageField.h"
#include "signin/PageScripts.h"
#include "signin/SignInPass.h"

namespace lumtrell::test {
namespace {

// One request as a box saw it: the site number, "GET <address>" or "POST <address>", and
// for posts the body and the header.
struct Request {
    int site;
    QString call;
    QByteArray body;
    QByteArray header;
    bool operator==(const Request&) const = default;
};

void PrintTo(const Request& r, std::ostream* os) {
    *os << r.site << ' ' << r.call.toStdString() << " [" << r.body.toStdString() << "] ["
        << r.header.toStdString() << ']';
}

Request Get(int site, const QString& address) { return {site, "GET " + address, {}, {}}; }
Request Post(int site, const QString& address, const QByteArray& body) {
    return {site, "POST " + address, body, kSignInPostHeader};
}

// What the pass reads of the window: the rule texts, the site interval and the eight
// boxes; its waits take virtual time.
class SignInPassTest : public ::testing::Test {
protected:
    SignInPassTest() {
        inputs.siteIntervalSeconds = [this] { return siteSeconds; };
        for (std::size_t i = 0; i < fakes.size(); ++i) inputs.boxes[i] = &fakes[i];
    }
    ~SignInPassTest() override { ResetQuittingForTests(); }

    void setRules(const QStringList& list) { rules = list; }

    WaitResult runPass() {
        inputs.rules.clear();
        for (const QString& rule : rules) inputs.rules.push_back(ParseRuleText(rule));
        return SignInPass(inputs, clock);
    }

    // Every request of every box, box 1 first, each box's in order.
    std::vector<Request> requests() const {
        std::vector<Request> all;
        for (std::size_t i = 0; i < fakes.size(); ++i) {
            const FakeBrowserBox& box = fakes[i];
            std::size_t post = 0;
            for (const QString& call : box.calls) {
                if (call.startsWith("POST ")) {
                    const auto& p = box.posts[post++];
                    all.push_back({int(i) + 1, call, p.body, p.header});
                } else {
                    all.push_back({int(i) + 1, call, {}, {}});
                }
            }
        }
        return all;
    }

    std::size_t scriptCount() const {
        std::size_t n = 0;
        for (const FakeBrowserBox& box : fakes) n += box.scripts.size();
        return n;
    }

    QStringList rules;
    int siteSeconds = 0;  // the pauses take no time unless a test sets them
    std::array<FakeBrowserBox, kSiteCount> fakes;
    SignInInputs inputs;
    VirtualClock clock;
};

TEST_F(SignInPassTest, EachRuleIsCarriedOutInItsSitesBox) {
    const QString value = QStringLiteral("中文 值&x=1%");
    struct Case {
        QString rule;
        std::vector<Request> expected;
    };
    const std::vector<Case> cases = {
        {"G@1#http://forum.test/a.php?x=1", {Get(1, "http://forum.test/a.php?x=1")}},
        // Without a variable the box's page does not matter.
        {"G@3#http://forum.test/plain", {Get(3, "http://forum.test/plain")}},
        // Text beyond ASCII from a box without a page: in UTF-8.
        {"G@4#http://forum.test/中文?q=名", {Get(4, "http://forum.test/%E4%B8%AD%E6%96%87?q=%E5%90%8D")}},
        {"G@1#http://forum.test/s?h={formhash}&H={FORMHASH}&o={other}",
         {Get(1, "http://forum.test/s?h=ab12&H=ab12&o={other}")}},
        // The value goes in percent-encoded as an address component; the rule's own text
        // as written.
        {"G@2#http://forum.test/s?v={formhash}&w=%41",
         {Get(2, "http://forum.test/s?v=%E4%B8%AD%E6%96%87%20%E5%80%BC%26x%3D1%25&w=%41")}},
        // A placeholder that opens the target takes a whole address from the page.
        {"G@3#{formhash}/sign?h={formhash}", {}},
        // ... when it is a web address: this value is none (see AddressesThePageGives...).
        {"G@2#{formhash}", {}},
        // A ready page without the element gives no value and gets no request.
        {"G@1#http://forum.test/s?h={missing}", {}},
        {"P@1#http://forum.test/post<h={missing}>", {}},
        {"P@1#http://forum.test/post<formhash={formhash}&a=1>",
         {Post(1, "http://forum.test/post", "formhash=ab12&a=1")}},
        {"P@2#http://forum.test/post<v={formhash}&w={FORMHASH}&n=名>",
         {Post(2, "http://forum.test/post",
               "v=%E4%B8%AD%E6%96%87+%E5%80%BC%26x%3D1%25&w=%E4%B8%AD%E6%96%87+%E5%80%BC%26x%3D1%25&n=%E5%90%8D")}},
        {"P@1#http://forum.test/post<>", {Post(1, "http://forum.test/post", "")}},
        {"P@1#http://forum.test/post", {}},  // no "<": no address to post to
        {"P@1#http://forum.test/p<a=1#2&h={formhash}>",
         {Post(1, "http://forum.test/p", "a=1#2&h=ab12")}},
        {"P@1#http://forum.test/p?x={formhash}<a=1>",
         {Post(1, "http://forum.test/p?x={formhash}", "a=1")}},
        {"  G@5#http://forum.test/trimmed  ", {Get(5, "http://forum.test/trimmed")}},
        {"G@8#http://forum.test/last", {Get(8, "http://forum.test/last")}},
        {"g@1#http://forum.test/lower", {}},
        {"GET@1#http://forum.test/word", {}},
        {"X@1#http://forum.test/other", {}},
        {"G@0#http://forum.test/zero", {}},
        {"G@9#http://forum.test/nine", {}},
        {"G@-1#http://forum.test/minus", {}},
        {"", {}},
        {"nothing like a rule", {}},
    };
    for (const Case& c : cases) {
        for (FakeBrowserBox& box : fakes) box = FakeBrowserBox();
        ShowPage(fakes[0], HiddenField("formhash", "ab12"));
        ShowPage(fakes[1], HiddenField("formhash", value));
        setRules({c.rule});

        EXPECT_EQ(runPass(), WaitResult::Elapsed) << c.rule.toStdString();

        EXPECT_EQ(requests(), c.expected) << c.rule.toStdString();
    }
}

// A rule's text beyond ASCII, and its value, go out in the charset of its site's page. A
// rule with a variable learns it from the page it reads; one without asks the page the box
// shows (once its load has ended), or, once an earlier rule has sent the box elsewhere, takes
// the site page's as read before: an answer page's charset never counts. An ASCII rule asks
// nothing.
TEST_F(SignInPassTest, TextBeyondAsciiGoesOutInTheCharsetOfTheSitesPage) {
    siteSeconds = 1;
    std::vector<QString> asked;  // the pages asked for their charset
    for (FakeBrowserBox* box : {&fakes[0], &fakes[1]}) {
        ShowPage(*box, HiddenField("formhash", "x"));
        box->url = QUrl("http://forum.test/own");
        // The site's own page is in GBK, every answer page in UTF-8.
        box->scriptAnswer = [box, &asked](const QString& source) -> QVariant {
            const QString charset = box->url.path() == "/own" ? "GBK" : "UTF-8";
            if (source == PageCharsetScript()) {
                asked.push_back(box->url.path());
                return QStringLiteral("{\"characterSet\":\"%1\"}").arg(charset);
            }
            FakeDocument page = HiddenField("formhash", QStringLiteral("签到码"));
            page.characterSet = charset;
            return Answer(page);
        };
    }
    // Box 2 is still loading its page when its rule comes.
    fakes[1].state = BrowserBoxApi::LoadState::Loading;
    clock.at(6000, [this] { fakes[1].state = BrowserBoxApi::LoadState::Loaded; });
    inputs.siteAddress = [](int) { return QStringLiteral("http://forum.test/own"); };
    std::vector<QString> charsets;
    std::vector<qint64> sentAt;
    inputs.report = [&](const SignInReport& report) {
        charsets.push_back(report.charset);
        sentAt.push_back(clock.elapsedMs());
    };
    setRules({"P@1#http://forum.test/post<msg=你好 世界>", "G@1#http://forum.test/a?m=你",
              "P@1#http://forum.test/p<h={formhash}&m=你>", "G@1#http://forum.test/b",
              "G@2#http://forum.test/c?m=你"});

    ASSERT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_EQ(requests(), (std::vector<Request>{
                              Post(1, "http://forum.test/post", "msg=%C4%E3%BA%C3+%CA%C0%BD%E7"),
                              Get(1, "http://forum.test/a?m=%C4%E3"),
                              Get(1, "http://forum.test/own"),
                              Post(1, "http://forum.test/p", "h=%C7%A9%B5%BD%C2%EB&m=%C4%E3"),
                              Get(1, "http://forum.test/b"),
                              Get(2, "http://forum.test/c?m=%C4%E3"),
                          }));
    EXPECT_EQ(asked, (std::vector<QString>{"/own", "/own"}));
    EXPECT_EQ(charsets, (std::vector<QString>{"GBK", "GBK", "GBK", "", "GBK"}));
    EXPECT_GE(sentAt.back(), 6000);
}

// Each rule reads its variable from its site's own page: after an earlier rule has sent the
// box elsewhere, the site's address is loaded again first (without an address, the page
// the box showed before that rule). An answer page never gives a later rule its value.
TEST_F(SignInPassTest, RulesRunInListOrderAndEachReadsItsSitesOwnPage) {
    const struct {
        QString siteAddress;
        QString ownPage;
    } cases[] = {
        {QStringLiteral("http://forum.test/own"), QStringLiteral("http://forum.test/own")},
        {QString(), QStringLiteral("http://forum.test/index.php")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.siteAddress.toStdString());
        fakes[0] = FakeBrowserBox();
        // The box's page is whatever it last loaded; its formhash is the page's path.
        FakeBrowserBox& box = fakes[0];
        ShowPage(box, HiddenField("formhash", "start"));
        box.scriptAnswer = [&box](const QString&) {
            return Answer(HiddenField("formhash", box.url.path().mid(1)));
        };
        inputs.siteAddress = [&c](int slot) { return slot == 1 ? c.siteAddress : QString(); };
        std::vector<std::pair<int, QString>> reloads;
        inputs.reloading = [&reloads](int slot, const QString& address) {
            reloads.emplace_back(slot, address);
        };
        setRules({"G@1#http://forum.test/form", "G@1#http://forum.test/sign?h={formhash}",
                  "P@1#http://forum.test/post<h={formhash}>",
                  "G@1#http://forum.test/again?h={formhash}"});

        ASSERT_EQ(runPass(), WaitResult::Elapsed);

        const QString own = QUrl(c.ownPage).path().mid(1);
        EXPECT_EQ(requests(), (std::vector<Request>{
                                  Get(1, "http://forum.test/form"),
                                  Get(1, c.ownPage),
                                  Get(1, "http://forum.test/sign?h=" + own),
                                  Get(1, c.ownPage),
                                  Post(1, "http://forum.test/post", ("h=" + own).toUtf8()),
                                  Get(1, c.ownPage),
                                  Get(1, "http://forum.test/again?h=" + own),
                              }));
        EXPECT_EQ(reloads, (std::vector<std::pair<int, QString>>(3, {1, c.ownPage})));
    }
}

// Rule 1 is still loading its answer when rule 2 comes: the site's page is loaded again
// only once that answer has come, and a box that never showed a page of its own and has
// no address gives no value.
TEST_F(SignInPassTest, ThePageIsLoadedAgainAfterTheEarlierAnswerHasCome) {
    FakeBrowserBox& box = fakes[0];
    ShowPage(box, HiddenField("formhash", "own-value"));
    box.finishLoadsAtOnce = false;
    clock.at(3000, [&box] { box.state = BrowserBoxApi::LoadState::Loaded; });
    clock.at(3500, [&box] { box.state = BrowserBoxApi::LoadState::Loaded; });
    inputs.siteAddress = [](int) { return QStringLiteral("http://forum.test/own"); };
    setRules({"P@1#http://forum.test/post<a=1>", "G@1#http://forum.test/sign?h={formhash}"});

    ASSERT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_EQ(requests(), (std::vector<Request>{Post(1, "http://forum.test/post", "a=1"),
                                                Get(1, "http://forum.test/own"),
                                                Get(1, "http://forum.test/sign?h=own-value")}));
    EXPECT_GE(clock.elapsedMs(), 3500);

    // Box 2 had no page before its first rule and its slot has no address.
    std::vector<SignInReport> reports;
    inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
    inputs.siteAddress = [](int) { return QString(); };
    ShowPage(fakes[1], HiddenField("formhash", "answer-value"));
    fakes[1].loadedOnce = false;
    fakes[1].state = BrowserBoxApi::LoadState::Empty;
    setRules({"G@2#http://forum.test/form", "G@2#http://forum.test/sign?h={formhash}"});
    ASSERT_EQ(runPass(), WaitResult::Elapsed);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].sent, SignInReport::Sent::PageNotReady);
    EXPECT_EQ(fakes[1].calls, std::vector<QString>{"GET http://forum.test/form"});
}

// 立即签到 before any pass, or after the site's page failed: the box loads its site's page
// first and reads the value there.
TEST_F(SignInPassTest, ABoxWithoutItsSitesPageLoadsItFirst) {
    inputs.siteAddress = [](int) { return QStringLiteral("http://forum.test/own"); };
    for (const auto state : {BrowserBoxApi::LoadState::Empty, BrowserBoxApi::LoadState::Failed}) {
        FakeBrowserBox& box = fakes[0];
        box.calls.clear();
        ShowPage(box, HiddenField("formhash", "own-value"));
        box.loadedOnce = false;
        box.state = state;
        setRules({"G@1#http://forum.test/sign?h={formhash}"});
        ASSERT_EQ(runPass(), WaitResult::Elapsed);
        EXPECT_EQ(box.calls, (std::vector<QString>{"GET http://forum.test/own", "GET http://forum.test/sign?h=own-value"}))
            << int(state);
    }
}

// 立即签到 and a retry of its own: the box may show a page the user left there (the one a
// login ended on) or the answer of an earlier rule. Each site's page is loaded afresh once
// before its first rule with a variable reads it; rules without one load nothing more.
TEST_F(SignInPassTest, APassOfItsOwnLoadsEachSitesPageAfreshBeforeItReadsIt) {
    inputs.siteAddress = [](int slot) { return slot == 1 ? QStringLiteral("http://forum.test/own") : QString(); };
    for (FakeBrowserBox& box : fakes) ShowPage(box, HiddenField("formhash", "v"));
    setRules({"G@1#http://forum.test/a?h={formhash}", "G@1#http://forum.test/b?h={formhash}",
              "G@2#http://other.test/c?h={formhash}", "G@1#http://forum.test/plain"});
    for (const bool fresh : {false, true}) {
        for (FakeBrowserBox& box : fakes) box.calls.clear();
        inputs.freshPage = fresh;
        ASSERT_EQ(runPass(), WaitResult::Elapsed);
        std::vector<QString> first{"GET http://forum.test/a?h=v", "GET http://forum.test/own",
                                   "GET http://forum.test/b?h=v", "GET http://forum.test/plain"};
        if (fresh) first.insert(first.begin(), "GET http://forum.test/own");
        EXPECT_EQ(fakes[0].calls, first) << fresh;
        // Site 2 has no address to load afresh: its box's page is read as it is.
        EXPECT_EQ(fakes[1].calls, std::vector<QString>{"GET http://other.test/c?h=v"}) << fresh;
    }
}

// A placeholder that opens a "G" rule's target takes the address from the page: only an
// http or https address written out with its host is opened; whatever else the page holds
// is refused and said so.
TEST_F(SignInPassTest, AnAddressThePageGivesOpensOnlyTheWeb) {
    const struct {
        QString value;
        bool opened;
    } cases[] = {
        {"http://forum.test/sign.php?h=1", true},
        {"https://forum.test/sign", true},
        {"HTTPS://Forum.Test/sign", true},
        {"  http://forum.test/padded  ", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {" javascript:alert(1)", false},
        {"java\tscript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"/etc/passwd", false},
        {"about:blank", false},
        {"chrome://settings", false},
        {"view-source:http://forum.test/", false},
        {"blob:http://forum.test/x", false},
        {"ftp://forum.test/x", false},
        {"sign.php", false},
        {"forum.test/sign.php", false},
        {"//forum.test/sign.php", false},
        {"http:/etc/passwd", false},
        {"https:sign.php", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        fakes[0] = FakeBrowserBox();
        ShowPage(fakes[0], HiddenField("url", c.value));
        std::vector<SignInReport> reports;
        inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
        setRules({"G@1#{url}", "G@1#{URL}&x=1"});

        ASSERT_EQ(runPass(), WaitResult::Elapsed);

        ASSERT_EQ(reports.size(), 2u);
        for (const SignInReport& report : reports) {
            EXPECT_EQ(report.sent, c.opened ? SignInReport::Sent::Sent
                                            : SignInReport::Sent::AddressRefused);
        }
        EXPECT_EQ(fakes[0].navigations.size(), c.opened ? 3u : 0u);  // a reload between
        EXPECT_EQ(reports[0].address, QStringLiteral("{url}"));
        EXPECT_EQ(IsWebAddress(c.value), c.opened);
    }
}

// A ready page without an element of the variable's name gives no value: nothing is sent,
// and the report says which variable was missing. A variable that names nothing does not
// wait for a page at all.
TEST_F(SignInPassTest, AReadyPageWithoutTheElementGetsNoRequestAndSaysWhy) {
    siteSeconds = 1;
    ShowPage(fakes[0], HiddenField("formhash", "ab12"));
    std::vector<SignInReport> reports;
    inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
    setRules({"G@1#http://forum.test/sign/{nosuch}/go#{nosuch}",
              "P@1#http://forum.test/post<h={nosuch}&a=1>", "G@2#http://forum.test/s?h={}",
              "P@2#http://forum.test/p<h={formhash>", "P@1#http://forum.test/post<h={formhash}>"});

    ASSERT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_EQ(requests(), std::vector<Request>{Post(1, "http://forum.test/post", "h=ab12")});
    ASSERT_EQ(reports.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].sent, SignInReport::Sent::FieldMissing);
        EXPECT_TRUE(reports[i].variableMissing);
    }
    EXPECT_EQ(reports[0].variable, QStringLiteral("nosuch"));
    EXPECT_EQ(reports[0].address, QStringLiteral("http://forum.test/sign/{nosuch}/go#{nosuch}"));
    EXPECT_EQ(reports[1].address, QStringLiteral("http://forum.test/post"));
    // Box 2 never loaded a page: the rules naming nothing did not wait for one (five
    // pauses and the settling of three lookups on box 1's page).
    EXPECT_LT(clock.elapsedMs(), 5000 + kPageBudgetMs);
    EXPECT_EQ(reports[4].sent, SignInReport::Sent::Sent);
}

// What the report says of a sent rule: the address as the rule writes it, and what was
// opened with the value apart.
TEST_F(SignInPassTest, TheReportNamesTheRuleAsWrittenAndTheValueApart) {
    ShowPage(fakes[0], HiddenField("formhash", "f0rm+h4sh"));
    std::vector<SignInReport> reports;
    inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
    setRules({"G@1#http://forum.test/sign/{formhash}/done?x=1#frag={formhash}"});
    ASSERT_EQ(runPass(), WaitResult::Elapsed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].address,
              QStringLiteral("http://forum.test/sign/{formhash}/done?x=1#frag={formhash}"));
    EXPECT_EQ(reports[0].opened,
              QStringLiteral("http://forum.test/sign/f0rm%2Bh4sh/done?x=1#frag=f0rm%2Bh4sh"));
    EXPECT_EQ(reports[0].filledValue, QStringLiteral("f0rm+h4sh"));
}

TEST_F(SignInPassTest, AnEmptyListAsksNothingAndTakesNoTime) {
    setRules({});
    siteSeconds = 1;
    EXPECT_EQ(runPass(), WaitResult::Elapsed);
    EXPECT_EQ(clock.elapsedMs(), 0);
    EXPECT_EQ(scriptCount(), 0u);
}

TEST_F(SignInPassTest, EveryRuleWithASiteIsFollowedByThePauseAndNoOtherRuleIs) {
    siteSeconds = 1;
    setRules({"G@0#http://forum.test/zero", "G@1#http://forum.test/a", "", "X@2#no method",
              "G@9#http://forum.test/nine", "garbage"});

    EXPECT_EQ(runPass(), WaitResult::Elapsed);

    // Two rules name a site: two pauses of one second.
    EXPECT_EQ(clock.elapsedMs(), 2000);
    EXPECT_EQ(requests(), std::vector<Request>{Get(1, "http://forum.test/a")});
}

// The pass is given the rules as values when it begins: a list changed during one of its
// pauses changes nothing of the pass under way.
TEST_F(SignInPassTest, ThePassCarriesOutTheRulesItBeganWith) {
    siteSeconds = 1;
    setRules({"G@1#http://forum.test/a", "G@1#http://forum.test/b", "G@1#http://forum.test/c"});
    clock.at(300, [this] {
        rules = rules.mid(0, 1);
        inputs.rules.clear();
    });

    EXPECT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_EQ(requests(), (std::vector<Request>{Get(1, "http://forum.test/a"), Get(1, "http://forum.test/b"),
                                                Get(1, "http://forum.test/c")}));
    EXPECT_EQ(clock.elapsedMs(), 3000);
}

// A rule's box takes no input while the rule reads its page, sends and pauses; the other
// boxes do, and every box does once the pass is over.
TEST_F(SignInPassTest, OnlyTheBoxOfTheRuleUnderWayIsDisabled) {
    siteSeconds = 1;
    fakes[1].loadedOnce = true;  // box 2 is stuck loading: the rule's lookup waits its budget
    fakes[1].url = QUrl("http://forum.test/");
    fakes[1].state = BrowserBoxApi::LoadState::Loading;
    setRules({"P@2#http://forum.test/post<h={formhash}>", "G@5#http://forum.test/b", "G@9#http://forum.test/c"});
    const auto disabled = [this] {
        std::vector<int> which;
        for (std::size_t i = 0; i < fakes.size(); ++i) {
            if (fakes[i].isBoxDisabled()) which.push_back(int(i) + 1);
        }
        return which;
    };
    std::vector<std::vector<int>> atReport, atPause;
    inputs.report = [&](const SignInReport& report) {
        atReport.push_back(disabled());
        // Most of the way through the pause after the rule.
        if (report.site == 5) clock.after(900, [&] { atPause.push_back(disabled()); });
    };
    clock.at(kPageBudgetMs / 2, [&] { atPause.push_back(disabled()); });  // rule 1's lookup
    EXPECT_EQ(runPass(), WaitResult::Elapsed);
    EXPECT_EQ(atReport, (std::vector<std::vector<int>>{{2}, {5}, {}}));
    EXPECT_EQ(atPause, (std::vector<std::vector<int>>{{2}, {5}}));
    EXPECT_EQ(disabled(), std::vector<int>{});
}

// A page that never became ready gives no value: neither a G nor a P rule sends its
// placeholder as written.
TEST_F(SignInPassTest, PageNeverReadyMakesNoRequestForEitherMethod) {
    // Box 1 never loaded a page; box 2 is stuck loading a new one.
    fakes[1].loadedOnce = true;
    fakes[1].url = QUrl("http://forum.test/");
    fakes[1].state = BrowserBoxApi::LoadState::Loading;
    setRules({"G@1#http://forum.test/sign?h={formhash}",
              "P@2#http://forum.test/post<h={formhash}&a=1>"});
    EXPECT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_GT(clock.elapsedMs(), 2 * kPageBudgetMs);
    EXPECT_LT(clock.elapsedMs(), 2 * (kPageBudgetMs + kPageRecheckMs + kScriptAnswerMs));
    EXPECT_EQ(requests(), std::vector<Request>{});
}

// Only the rules still due are carried out: one that is not makes no request, no report and
// no pause. Each report carries its rule's own success and failure texts.
TEST_F(SignInPassTest, OnlyTheRulesStillDueAreCarriedOutEachWithItsPatterns) {
    siteSeconds = 1;
    setRules({"G@1#http://forum.test/a", "G@1#http://forum.test/b", "G@2#http://forum.test/c"});
    inputs.patterns = {RulePatterns{QStringLiteral("ok a"), QString()},
                       RulePatterns{QStringLiteral("ok b"), QStringLiteral("no b")}};
    inputs.due = [](int index) { return index != 0; };
    std::vector<SignInReport> reports;
    inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
    EXPECT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_EQ(requests(), (std::vector<Request>{Get(1, "http://forum.test/b"), Get(2, "http://forum.test/c")}));
    EXPECT_EQ(clock.elapsedMs(), 2000);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].number, 2);
    EXPECT_EQ(reports[0].patterns, (RulePatterns{QStringLiteral("ok b"), QStringLiteral("no b")}));
    EXPECT_EQ(reports[1].number, 3);
    EXPECT_EQ(reports[1].patterns, RulePatterns{}) << "a rule past the patterns' end has none";
}

// The page budget is the pass's input: a lookup gives up once that has passed.
TEST_F(SignInPassTest, ALookupWaitsThePageBudgetItIsGiven) {
    constexpr int kBudgetMs = 1500;
    inputs.pageBudgetMs = kBudgetMs;
    setRules({"P@1#http://forum.test/post<h={formhash}>"});  // box 1 never loaded a page
    EXPECT_EQ(runPass(), WaitResult::Elapsed);

    EXPECT_GT(clock.elapsedMs(), kBudgetMs);
    EXPECT_LT(clock.elapsedMs(), kBudgetMs + kPageRecheckMs + kScriptAnswerMs);
    EXPECT_EQ(requests(), std::vector<Request>{});
}

TEST_F(SignInPassTest, AStopMeansNoFurtherRequest) {
    siteSeconds = 1;
    bool stopped = false;
    inputs.stopped = [&] { return stopped; };
    setRules({"G@1#http://forum.test/a", "G@1#http://forum.test/b", "P@1#http://forum.test/c<>"});
    clock.at(500, [&] { stopped = true; });
    EXPECT_EQ(runPass(), WaitResult::Elapsed);
    EXPECT_EQ(requests(), std::vector<Request>{Get(1, "http://forum.test/a")});

    // A stop while a lookup waits for its page: the rule that waited sends nothing.
    stopped = false;
    for (FakeBrowserBox& box : fakes) box = FakeBrowserBox();
    setRules({"P@2#http://forum.test/post<h={formhash}>"});
    clock.after(300, [&] { stopped = true; });  // box 2 has no page: the lookup is waiting
    EXPECT_EQ(runPass(), WaitResult::Elapsed);
    EXPECT_TRUE(requests().empty());
}

// Quitting begins during the pass: it ends then, without another request.
TEST_F(SignInPassTest, QuittingDuringAPauseEndsThePass) {
    siteSeconds = 5;
    setRules({"G@1#http://forum.test/a", "G@1#http://forum.test/b"});
    clock.at(300, [] { BeginQuitting(); });
    EXPECT_EQ(runPass(), WaitResult::Quitting);
    EXPECT_EQ(clock.elapsedMs(), 300);
    EXPECT_EQ(requests(), std::vector<Request>{Get(1, "http://forum.test/a")});
}

TEST_F(SignInPassTest, QuittingDuringALookupEndsThePassWithoutItsRequest) {
    setRules({"P@1#http://forum.test/post<h={formhash}>", "G@2#http://forum.test/b"});
    clock.at(300, [] { BeginQuitting(); });  // box 1 has no page: the lookup is still waiting
    EXPECT_EQ(runPass(), WaitResult::Quitting);
    EXPECT_EQ(clock.elapsedMs(), 300);
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace lumtrell::test

namespace lumtrell::test {
namespace {

// A script request rule: its placeholders are read from the page first, the request goes
// out from the page's own world with them filled, and its answer (or that none came in
// time) is told, in virtual time.
TEST(ScriptRequestPassTest, TheRequestGoesFromThePageAndItsAnswerIsTold) {
    struct Case {
        const char* what;
        QString rule;
        QMap<QString, QString> own;
        QVariant answer;          // what the page leaves for the poll
        bool sent;                // a request goes out
        std::optional<int> told;  // the status the answer tells (none: no answer)
        SignInReport::Sent report;
    };
    const QMap<QString, QString> json{{"body", "json"}, {"header1", "X-CSRF-Token: {csrf}"}};
    const QVariant ok = QStringLiteral(R"({"status":200,"url":"http://forum.test/api","text":"{\"code\":0}"})");
    const Case cases[] = {
        {"answered", R"(P@1#http://forum.test/api<{"h":"{formhash}"}>)", json, ok, true, 200,
         SignInReport::Sent::Sent},
        {"refused", R"(P@1#http://forum.test/api<{"h":"{formhash}"}>)", json,
         QStringLiteral(R"({"status":403,"url":"http://forum.test/api"})"), true, 403, SignInReport::Sent::Sent},
        {"never answered", R"(P@1#http://forum.test/api<{"h":"{formhash}"}>)", json, QStringLiteral(""), true,
         std::nullopt, SignInReport::Sent::Sent},
        {"a placeholder the page lacks", R"(P@1#http://forum.test/api<{"h":"{missing}"}>)", json, ok, false,
         std::nullopt, SignInReport::Sent::FieldMissing},
        {"an address the page gives that is no web address", "G@1#{formhash}", {{"method", "GET"}}, ok, false,
         std::nullopt, SignInReport::Sent::AddressRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        FakeBrowserBox box;
        FakeDocument page = HiddenField("formhash", "ab\"12");
        page.byName.append(Element("hidden", "csrf", "tok-9"));
        ShowPage(box, std::vector<QVariant>{Answer(page)});
        // The lookup asks for one name at a time: answer every name from the one page.
        box.scriptAnswer = [page](const QString&) { return Answer(page); };
        box.pageScriptAnswer = [&c](const QString& source) -> QVariant {
            return source.contains("fetch(args.address") ? QVariant(QStringLiteral("sent")) : c.answer;
        };
        SignInInputs inputs;
        inputs.siteIntervalSeconds = [] { return 0; };
        inputs.boxes[0] = &box;
        inputs.rules = {ParseRuleText(c.rule, c.own)};
        std::vector<SignInReport> reports;
        inputs.report = [&reports](const SignInReport& report) { reports.push_back(report); };
        std::optional<LoadOutcome> told;
        bool answered = false;
        inputs.scriptAnswered = [&](int number, int site, const LoadOutcome& outcome,
                                    const std::optional<QVariant>& facts) {
            EXPECT_EQ(number, 1);
            EXPECT_EQ(site, 1);
            told = outcome;
            answered = facts.has_value();
        };
        EXPECT_EQ(SignInPass(inputs, clock), WaitResult::Elapsed);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].sent, c.report);
        EXPECT_TRUE(box.calls.empty());  // no navigation
        const bool sent = !box.pageScripts.empty();
        EXPECT_EQ(sent, c.sent);
        if (!c.sent) {
            EXPECT_FALSE(told);
            continue;
        }
        // The request carries the filled values, escaped for their place.
        EXPECT_TRUE(box.pageScripts[0].contains(R"({\"h\":\"ab\\\"12\"})")) << box.pageScripts[0].toStdString();
        EXPECT_TRUE(box.pageScripts[0].contains(R"(["X-CSRF-Token","tok-9"])"));
        ASSERT_TRUE(told);
        EXPECT_EQ(answered, c.told.has_value());
        if (c.told) {
            EXPECT_EQ(told->ok, *c.told < 400);
            EXPECT_EQ(told->httpStatus, *c.told < 400 ? 0 : *c.told);
        } else {
            EXPECT_FALSE(told->ok);
            EXPECT_FALSE(told->errorText.isEmpty());
            EXPECT_GE(clock.elapsedMs(), kScriptRequestMs);
        }
    }
}

}  // namespace
}  // namespace lumtrell::test
