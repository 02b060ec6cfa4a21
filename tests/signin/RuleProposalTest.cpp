// The rule proposed from a recorded request.
#include <gtest/gtest.h>

#include <ostream>

#include "signin/RecordScripts.h"
#include "signin/RuleCheck.h"
#include "signin/RuleProposal.h"
#include "signin/SignInRule.h"

namespace lumtrell {
namespace {

// The page values a proposal may turn into placeholders; "formhash" and "other" share "abcd1234",
// and the expected rules use {formhash}; csrf-token holds a ">" to test JSON escaping and a
// URL-encoded "%3E"; qdmode and signsubmit are on the page, yet the expected form rule keeps their
// values as sent.
const QList<PageValue> kPage = {{"formhash", "abcd1234"},
                                {"csrf-token", "tok>5678"},
                                {"qdmode", "1"},
                                {"signsubmit", "yes"},
                                {"other", "abcd1234"}};
// The page the recording came from; a request to another host, such as stats.other.net, makes no
// rule.
const QUrl kSite("http://bbs.example.com/sign-page");

// Builds a recorded request; hasBody is set only for a non-empty body, and bodyBytes counts UTF-8
// bytes, so 9000 'a's give 9000.
SeenRequest Seen(SeenRequest::Kind kind, const QString& method, const QString& address, const QString& body = {},
                 const QString& type = {}, QList<QPair<QString, QString>> headers = {}) {
    SeenRequest request;
    request.kind = kind;
    request.method = method;
    request.address = address;
    request.hasBody = !body.isEmpty();
    request.body = body;
    request.bodyBytes = body.toUtf8().size();
    request.contentType = type;
    request.headers = std::move(headers);
    return request;
}

TEST(RuleProposalTest, ValuesOfThePageBecomePlaceholders) {
    using K = SeenRequest::Kind;
    struct Case {
        const char* what;
        SeenRequest request;
        QString rule;
        std::optional<ScriptRule> script;
    };
    const QString form = "application/x-www-form-urlencoded";
    const Case cases[] = {
        {"a form post: the token, short values and the button as sent",
         Seen(K::Form, "POST", "http://bbs.example.com/sign-form", "formhash=abcd1234&qdmode=1&signsubmit=yes", form),
         "P@2#http://bbs.example.com/sign-form<formhash={formhash}&qdmode=1&signsubmit=yes>", std::nullopt},
        {"a link with the token in its query",
         Seen(K::Form, "GET", "http://bbs.example.com/sign-link?formhash=abcd1234&mode=link#top"),
         "G@2#http://bbs.example.com/sign-link?formhash={formhash}&mode=link#top", std::nullopt},
        {"a fetch with JSON and a CSRF header from a meta",
         Seen(K::Fetch, "POST", "http://bbs.example.com/api/sign", R"({"formhash":"abcd1234","mood":"kx"})",
              "application/json", {{"Content-Type", "application/json"}, {"X-CSRF-Token", "tok>5678"}}),
         R"(P@2#http://bbs.example.com/api/sign<{"formhash":"{formhash}","mood":"kx"}>)",
         ScriptRule{BodyKind::Json, {}, {"X-CSRF-Token: {csrf-token}"}}},
        {"a JSON string holding '>' stays inside the line's <...>",
         Seen(K::Fetch, "POST", "http://bbs.example.com/api/sign", R"({"t":"tok>5678","say":"a>b"})",
              "application/json"),
         R"(P@2#http://bbs.example.com/api/sign<{"t":"{csrf-token}","say":"a\u003eb"}>)",
         ScriptRule{BodyKind::Json, {}, {}}},
        {"an XHR with a urlencoded body",
         Seen(K::Xhr, "POST", "http://bbs.example.com/api/xhr-sign", "formhash=abcd1234&mood=kx", form,
              {{"Content-Type", form}, {"X-Requested-With", "XMLHttpRequest"}, {"Cookie", "no"}}),
         "P@2#http://bbs.example.com/api/xhr-sign<formhash={formhash}&mood=kx>",
         ScriptRule{BodyKind::Form, {}, {"X-Requested-With: XMLHttpRequest"}}},
        {"a method of its own without a body",
         Seen(K::Fetch, "DELETE", "http://bbs.example.com/api/sign?h=abcd1234"),
         "G@2#http://bbs.example.com/api/sign?h={formhash}", ScriptRule{BodyKind::Form, "DELETE", {}}},
        {"a form needing two page values goes as a script request",
         Seen(K::Form, "POST", "http://bbs.example.com/sign-form", "formhash=abcd1234&t=tok%3E5678", form),
         "P@2#http://bbs.example.com/sign-form<formhash={formhash}&t={csrf-token}>", ScriptRule{}},
    };
    for (const Case& c : cases) {
        // Site number 2 is passed, so every expected rule carries "@2".
        const RuleProposal proposal = ProposeRule(c.request, kPage, 2, kSite);
        ASSERT_TRUE(proposal.made) << c.what << ": " << proposal.why.toStdString();
        EXPECT_EQ(proposal.ruleText, c.rule) << c.what;
        EXPECT_EQ(proposal.script, c.script) << c.what;
        // What is proposed is a rule the check takes as it is.
        QMap<QString, QString> own;
        // Writes the proposal's script settings into a settings map, and the rule text checked
        // together with that map must come out Ok.
        WriteScriptRule(own, proposal.script);
        const RuleCheck check = CheckSignInRule(proposal.ruleText, own);
        EXPECT_EQ(check.kind, RuleCheck::Kind::Ok) << c.what << ": " << check.text.toStdString();
    }
}

TEST(RuleProposalTest, RequestsThatMakeNoRuleSayWhy) {
    using K = SeenRequest::Kind;
    SeenRequest upload = Seen(K::Form, "POST", "http://bbs.example.com/upload", "x", "multipart/form-data");
    upload.multipart = true;
    // 9000 bytes is more than 8 KB, so the refusal names that limit.
    SeenRequest large = Seen(K::Fetch, "POST", "http://bbs.example.com/api", QString(9000, QLatin1Char('a')));
    struct Case {
        SeenRequest request;
        QString says;
    };
    const Case cases[] = {
        {Seen(K::Fetch, "POST", "http://stats.other.net/hit", "x=1"), "stats.other.net"},
        {upload, "multipart"},
        {large, "8 KB"},
    };
    // Each refusal leaves no rule text and names its cause in why: the other host, multipart, or
    // the size limit.
    for (const Case& c : cases) {
        const RuleProposal proposal = ProposeRule(c.request, kPage, 1, kSite);
        EXPECT_FALSE(proposal.made);
        EXPECT_TRUE(proposal.ruleText.isEmpty());
        EXPECT_TRUE(proposal.why.contains(c.says)) << proposal.why.toStdString();
    }
}

TEST(RuleProposalTest, PasswordFieldsAreNamedAndTheSignInIsPickedAmongSeveral) {
    using K = SeenRequest::Kind;
    SeenRequest login = Seen(K::Form, "POST", "http://bbs.example.com/sign-form", "formhash=abcd1234",
                             "application/x-www-form-urlencoded");
    // The body carries no pw value, yet the proposal must still name the field in leftOut.
    login.passwordFields = {"pw"};
    const RuleProposal proposal = ProposeRule(login, kPage, 1, kSite);
    ASSERT_TRUE(proposal.made);
    EXPECT_EQ(proposal.leftOut, QStringList({"pw"}));
    EXPECT_FALSE(proposal.ruleText.contains("pw"));

    const SeenRequest beacon = Seen(K::Beacon, "POST", "http://bbs.example.com/counter", "c=1");
    const SeenRequest counter = Seen(K::Fetch, "GET", "http://bbs.example.com/counter?c=1");
    const SeenRequest stats = Seen(K::Fetch, "POST", "http://stats.other.net/hit", "h=abcd1234");
    const SeenRequest sign = Seen(K::Fetch, "POST", "http://bbs.example.com/api/sign", R"({"formhash":"abcd1234"})",
                                  "application/json");
    const SeenRequest link = Seen(K::Form, "GET", "http://bbs.example.com/sign-link?formhash=abcd1234");
    // The expected picks: the sign request over a counter (1); sign over a beacon and an off-site
    // stats post that carries the formhash value (2); a link carrying the formhash over a counter
    // (1); -1 when nothing was recorded.
    EXPECT_EQ(LikelySignIn({counter, sign}, kPage, kSite), 1);
    EXPECT_EQ(LikelySignIn({beacon, stats, sign}, kPage, kSite), 2);
    EXPECT_EQ(LikelySignIn({counter, link}, kPage, kSite), 1);
    EXPECT_EQ(LikelySignIn({}, kPage, kSite), -1);
}

TEST(RuleProposalTest, ThePreviewShowsWhatTheRuleSends) {
    const RuleProposal proposal = ProposeRule(
        Seen(SeenRequest::Kind::Fetch, "POST", "http://bbs.example.com/api/sign", R"({"formhash":"abcd1234"})",
             "application/json", {{"X-CSRF-Token", "tok>5678"}}),
        kPage, 1, kSite);
    // The preview is the method and address, the kept headers with placeholders, the Content-Type,
    // a blank line, then the body with placeholders.
    EXPECT_EQ(proposal.preview, "POST http://bbs.example.com/api/sign\nX-CSRF-Token: {csrf-token}\n"
                                "Content-Type: application/json\n\n{\"formhash\":\"{formhash}\"}");
    // Placeholders are expected as formhash first, then csrf-token, although the header showing
    // csrf-token comes first in the preview.
    EXPECT_EQ(proposal.placeholders, QStringList({"formhash", "csrf-token"}));
}

TEST(RuleProposalTest, TheRecordingIsReadFromWhatThePageKept) {
    // No value, an empty string and a JSON array all give no recording.
    EXPECT_FALSE(RecordingFrom(QVariant()));
    EXPECT_FALSE(RecordingFrom(QVariant(QString())));
    EXPECT_FALSE(RecordingFrom(QVariant(QStringLiteral("[1]"))));
    const auto read = RecordingFrom(QVariant(QStringLiteral(R"({
        "requests": [
            {"kind": "xhr", "method": "post", "address": "http://h/api", "headers": [["X-A", "1"], ["bad"]],
             "hasBody": true, "body": "a=1", "contentType": "text/plain", "bodyBytes": 3,
             "multipart": false, "passwordFields": ["pw"]},
            {"kind": "fetch", "method": "", "address": "http://h/none"},
            "odd",
            {"kind": "other", "method": "GET", "address": "http://h/link"}
        ],
        "page": [{"name": "formhash", "value": "abcd"}, {"name": "", "value": "x"}, 5],
        "armed": true
    })")));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->armed);
    ASSERT_EQ(read->requests.size(), 2);  // one without a method is no request
    const SeenRequest& xhr = read->requests[0];
    EXPECT_EQ(xhr.kind, SeenRequest::Kind::Xhr);
    // The method "post" is read as upper case.
    EXPECT_EQ(xhr.method, "POST");
    // The header ["bad"] has a single element and is dropped.
    EXPECT_EQ(xhr.headers, (QList<QPair<QString, QString>>{{"X-A", "1"}}));
    EXPECT_TRUE(xhr.hasBody);
    EXPECT_EQ(xhr.bodyBytes, 3);
    EXPECT_EQ(xhr.passwordFields, QStringList({"pw"}));
    // The entry of kind "other" is read as Form, and the string "odd" is no request at all.
    EXPECT_EQ(read->requests[1].kind, SeenRequest::Kind::Form);
    // The page entry with an empty name and the bare 5 are dropped.
    ASSERT_EQ(read->page.size(), 1);
    EXPECT_EQ(read->page[0].name, "formhash");
}

}  // namespace
}  // namespace lumtrell
