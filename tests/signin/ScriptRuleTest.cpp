// Script request rules: their own settings, the placeholders and what they send.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <ostream>

#include "config/SettingsFile.h"
#include "signin/RuleCheck.h"
#include "signin/ScriptRule.h"
#include "signin/SignInRule.h"


namespace lumtrell {
namespace {

using Own = QMap<QString, QString>;

// ScriptRuleFromSettings gives a rule only when one of its own keys is present (body, method or a
// numbered header). "success", "failure" and an unnumbered "headers" are not among them, so both
// of these settings give nothing.
TEST(ScriptRuleTest, SettingsMakeAScriptRequestOnlyWithItsKeys) {
    EXPECT_FALSE(ScriptRuleFromSettings({}));
    EXPECT_FALSE(ScriptRuleFromSettings(Own{{"success", "ok"}, {"failure", "no"}, {"headers", "x"}}));

    // Headers are ordered by the number after "header", not as text: header10 comes after header2,
    // which gives One, Two, Ten. "JSON" is read in any letter case, and " put " is trimmed and
    // upper-cased to "PUT".
    const auto script = ScriptRuleFromSettings(Own{{"body", "JSON"},
                                                   {"header10", "X-Ten: 10"},
                                                   {"header2", "X-Two: {b}"},
                                                   {"header1", "X-One: 1"},
                                                   {"method", " put "},
                                                   {"success", "ok"}});
    ASSERT_TRUE(script);
    EXPECT_EQ(script->body, BodyKind::Json);
    EXPECT_EQ(script->method, "PUT");
    EXPECT_EQ(script->headers, QStringList({"X-One: 1", "X-Two: {b}", "X-Ten: 10"}));

    // A single header key is enough to make a script request. The body then falls back to Form,
    // and the method stays empty, so the line's own letter decides it.
    const auto formOnly = ScriptRuleFromSettings(Own{{"header1", "X-Requested-With: XMLHttpRequest"}});
    ASSERT_TRUE(formOnly);
    EXPECT_EQ(formOnly->body, BodyKind::Form);
    EXPECT_TRUE(formOnly->method.isEmpty());
}

// Writing first removes every old script key, so header3 and method vanish while "success" stays.
// The blank "  " header is dropped and the rest are renumbered from 1, an empty method writes no
// key, and the body is written in lower case.
TEST(ScriptRuleTest, WritingReplacesTheOldKeysAndKeepsTheOthers) {
    Own own{{"success", "ok"}, {"header1", "A: 1"}, {"header2", "B: 2"}, {"header3", "C: 3"}, {"method", "PUT"}};
    const ScriptRule script{BodyKind::Json, QString(), {"X-CSRF-Token: {csrf-token}", "  ", "Accept: */*"}};
    WriteScriptRule(own, script);
    EXPECT_EQ(own, (Own{{"success", "ok"},
                        {"body", "json"},
                        {"header1", "X-CSRF-Token: {csrf-token}"},
                        {"header2", "Accept: */*"}}));
    // Reading back what was written gives the same header list, so a written rule and a read one
    // agree.
    const auto back = ScriptRuleFromSettings(own);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->headers, QStringList({"X-CSRF-Token: {csrf-token}", "Accept: */*"}));

    // Writing no rule at all strips every script key and leaves the other settings untouched.
    WriteScriptRule(own, std::nullopt);
    EXPECT_EQ(own, (Own{{"success", "ok"}}));
    // A script request with no header and no method still says it is one.
    WriteScriptRule(own, ScriptRule{});
    // The default rule still leaves a key behind, so reading the settings again gives a rule
    // rather than nothing.
    EXPECT_TRUE(ScriptRuleFromSettings(own));
}

// The rule and its keys go through the settings file and come back as the same rule.
TEST(ScriptRuleTest, ARuleAndItsKeysRoundTripThroughTheSettingsFile) {
    // Two rules are saved, a plain one with no script keys and a script one whose own keys hold
    // both script settings and "success".
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("lumtrell.ini");
    Settings settings;
    RuleSetting plain;
    plain.text = SettingText("P@1#http://bbs.example.com/plugin.php?id=sign<formhash={formhash}>");
    RuleSetting script;
    script.text = SettingText(R"(P@1#http://bbs.example.com/api/sign<{"formhash":"{formhash}","note":"a\u003eb"}>)");
    WriteScriptRule(script.own, ScriptRule{BodyKind::Json, "PUT", {"X-CSRF-Token: {csrf-token}"}});
    script.own.insert("success", "签到成功");
    settings.rules = {plain, script};
    ASSERT_TRUE(SaveSettingsFile(path, settings));

    const Settings loaded = LoadSettingsFile(path);
    ASSERT_EQ(loaded.rules.size(), 2u);
    EXPECT_EQ(loaded.rules[0].text.text, plain.text.text);
    // A plain rule read back from the file still parses with no script part.
    EXPECT_FALSE(ParseRuleText(loaded.rules[0].text.text, loaded.rules[0].own).script);
    EXPECT_EQ(loaded.rules[1].text.text, script.text.text);
    EXPECT_EQ(loaded.rules[1].own, script.own);
    const ParsedRule parsed = ParseRuleText(loaded.rules[1].text.text, loaded.rules[1].own);
    ASSERT_TRUE(parsed.script);
    EXPECT_EQ(*parsed.script, (ScriptRule{BodyKind::Json, "PUT", {"X-CSRF-Token: {csrf-token}"}}));
    EXPECT_EQ(parsed.postData, R"({"formhash":"{formhash}","note":"a\u003eb"})");
}

// Only letters, digits and "-", ":", "." or "_" count as a name. Empty braces, spaces, Chinese
// text and JSON objects are left as text, and only the innermost braces of "{{inner}}" count.
// Names are kept once, matched in any letter case: "{A}" repeats "{a}".
TEST(ScriptRuleTest, PlaceholdersAreBracesAroundANameOnly) {
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {R"({"formhash":"{formhash}"})", {"formhash"}},
        {"{a}{b}{A}", {"a", "b"}},
        {"{csrf-token} {x:y.z_1}", {"csrf-token", "x:y.z_1"}},
        {R"({"a":{"b":1}} {} { spaced } {a b} {中文})", {}},
        {"{{inner}}", {"inner"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceholderNames(c.text), c.names) << c.text;
}

// Name and value are trimmed, and an empty value is allowed. A line is refused when it has no
// colon, an empty name or a name with a space, or a CR/LF that would smuggle in a second header.
// Headers the browser keeps for itself are refused too: Cookie, Host in any case, and Sec-/Proxy-
// names.
TEST(ScriptRuleTest, HeaderLinesAreThoseAScriptMaySet) {
    struct Case {
        QString line;
        std::optional<QPair<QString, QString>> header;
    };
    const Case cases[] = {
        {"X-CSRF-Token: {csrf-token}", QPair<QString, QString>("X-CSRF-Token", "{csrf-token}")},
        {"  Accept :  application/json  ", QPair<QString, QString>("Accept", "application/json")},
        {"X-Empty:", QPair<QString, QString>("X-Empty", "")},
        {"no colon", std::nullopt},
        {": no name", std::nullopt},
        {"Bad Name: x", std::nullopt},
        {"Cookie: sid=1", std::nullopt},
        {"host: other", std::nullopt},
        {"Sec-Fetch-Site: none", std::nullopt},
        {"Proxy-Authorization: x", std::nullopt},
        {"X-A: 1\r\nX-B: 2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHeaderLine(c.line), c.header) << c.line.toStdString();
}

TEST(ScriptRuleTest, ValuesAreEncodedForTheirPlace) {
    const QMap<QString, QString> values{{"formhash", "a\"b\\c\nd>e<f 中"}, {"csrf-token", "T+/= x"}};
    struct Case {
        const char* what;
        QString line;  // the line's method
        QString address;
        QString postData;
        ScriptRule script;
        ScriptRequest expected;
    };
    const Case cases[] = {
        {"JSON body: only placeholders change, the value JSON-escaped",
         "P",
         "https://bbs.example.com/api/sign",
         R"({"formhash":"{formhash}","nested":{"k":[1,{}]},"lit":"{not a name}"})",
         ScriptRule{BodyKind::Json, {}, {"X-CSRF-Token: {csrf-token}"}},
         ScriptRequest{"POST",
                       "https://bbs.example.com/api/sign",
                       {{"X-CSRF-Token", "T+/= x"}},
                       true,
                       R"({"formhash":"a\"b\\c\nd\u003ee\u003cf 中","nested":{"k":[1,{}]},"lit":"{not a name}"})",
                       "application/json"}},
        {"urlencoded body and an address placeholder",
         "P",
         "https://bbs.example.com/sign?t={CSRF-TOKEN}",
         "formhash={formhash}&x={unknown}",
         ScriptRule{BodyKind::Form, {}, {"X-Requested-With: XMLHttpRequest", "Cookie: no"}},
         ScriptRequest{"POST",
                       "https://bbs.example.com/sign?t=T%2B%2F%3D%20x",
                       {{"X-Requested-With", "XMLHttpRequest"}},
                       true,
                       "formhash=a%22b%5Cc%0Ad%3Ee%3Cf+%E4%B8%AD&x={unknown}",
                       "application/x-www-form-urlencoded"}},
        {"a G line is a GET without a body",
         "G",
         "https://bbs.example.com/sign?h={formhash}",
         "",
         ScriptRule{},
         ScriptRequest{"GET", "https://bbs.example.com/sign?h=a%22b%5Cc%0Ad%3Ee%3Cf%20%E4%B8%AD", {}, false, "", ""}},
        {"a method of its own",
         "P",
         "https://bbs.example.com/sign",
         R"({"a":1})",
         ScriptRule{BodyKind::Json, "PUT", {}},
         ScriptRequest{"PUT", "https://bbs.example.com/sign", {}, true, R"({"a":1})", "application/json"}},
    };
    for (const Case& c : cases) {
        // The fourth argument says whether the line is a "P" line. A "G" line has no body and no
        // content type, whatever body kind the rule names.
        const ScriptRequest built =
            BuildScriptRequest(c.line, c.address, c.postData, c.line == "P", c.script, values);
        EXPECT_EQ(built.method, c.expected.method) << c.what;
        EXPECT_EQ(built.address, c.expected.address) << c.what;
        EXPECT_EQ(built.headers, c.expected.headers) << c.what;
        EXPECT_EQ(built.hasBody, c.expected.hasBody) << c.what;
        EXPECT_EQ(built.body, c.expected.body) << c.what;
        EXPECT_EQ(built.contentType, c.expected.contentType) << c.what;
    }
}

TEST(ScriptRuleTest, JsonWithAngleBracketsStaysInsideTheLinesPostData) {
    const QString json = R"({"note":"a>b<c","n":1})";
    const QString line = "P@1#https://x.example/api<" + JsonForRuleLine(json) + ">";
    const ParsedRule rule = ParseRuleText(line, Own{{"body", "json"}});
    EXPECT_EQ(rule.postData, R"({"note":"a\u003eb\u003cc","n":1})");
    EXPECT_EQ(QJsonDocument::fromJson(rule.postData.toUtf8()).object(), QJsonDocument::fromJson(json.toUtf8()).object());
    EXPECT_EQ(CheckRule(rule).kind, RuleCheck::Kind::Ok);
}

// sendsNothing is true only when the line itself cannot run: there is no http address, a "P" line
// has no "<…>", or the site is outside 1 to 8.
TEST(ScriptRuleTest, TheCheckReadsScriptRequests) {
    struct Case {
        const char* what;
        QString text;
        Own own;
        RuleCheck::Kind kind;
        bool sendsNothing;
        QString says;  // a part of the check's text
    };
    const Own json{{"body", "json"}, {"header1", "X-CSRF-Token: {csrf-token}"}};
    // Bad JSON, a header the browser keeps, a header without a colon and a method a script cannot
    // send are all reported as a Problem, yet the rule is still sent. The text lists the variables
    // from both the data and the headers.
    const Case cases[] = {
        {"a JSON request with a header placeholder", R"(P@2#https://x.example/api<{"h":"{formhash}"}>)", json,
         RuleCheck::Kind::Ok, false, "站点2：脚本请求 POST https://x.example/api，变量 formhash、csrf-token"},
        {"JSON braces are no variable of a plain rule's kind", R"(P@2#https://x.example/api<{"a":{"b":1}}>)",
         Own{{"body", "json"}}, RuleCheck::Kind::Ok, false, "脚本请求 POST"},
        {"a GET with a method of its own", "G@1#https://x.example/api?t={t}", Own{{"method", "delete"}},
         RuleCheck::Kind::Ok, false, "脚本请求 DELETE"},
        {"JSON that is no JSON still goes", R"(P@1#https://x.example/api<{"a":>)", Own{{"body", "json"}},
         RuleCheck::Kind::Problem, false, "JSON"},
        {"a header the browser keeps", "P@1#https://x.example/api<a=1>", Own{{"header1", "Cookie: x"}},
         RuleCheck::Kind::Problem, false, "Cookie: x"},
        {"a header without a colon", "P@1#https://x.example/api<a=1>", Own{{"header1", "nonsense"}},
         RuleCheck::Kind::Problem, false, "nonsense"},
        {"a method a script cannot send", "P@1#https://x.example/api<a=1>", Own{{"method", "TRACE"}},
         RuleCheck::Kind::Problem, false, "TRACE"},
        {"no web address", "P@1#/api<a=1>", Own{{"body", "form"}}, RuleCheck::Kind::Problem, true, "http"},
        {"a P line without its data", "P@1#https://x.example/api", Own{{"body", "json"}},
         RuleCheck::Kind::Problem, true, "<>"},
        {"site outside 1 to 8", "P@9#https://x.example/api<a=1>", Own{{"body", "form"}},
         RuleCheck::Kind::Problem, true, "1 到 8"},
    };
    for (const Case& c : cases) {
        const RuleCheck check = CheckSignInRule(c.text, c.own);
        // On a failure the check's whole text is printed, so a mismatch in wording can be seen at
        // once.
        EXPECT_EQ(check.kind, c.kind) << c.what << ": " << check.text.toStdString();
        EXPECT_EQ(check.sendsNothing, c.sendsNothing) << c.what;
        EXPECT_TRUE(check.text.contains(c.says)) << c.what << ": " << check.text.toStdString();
    }
}

}  // namespace
}  // namespace lumtrell
