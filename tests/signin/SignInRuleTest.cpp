/*
 * Tests for ParseSignInRule, which cuts a raw byte line of the form method@site#target into
 * method, site number, target, address, post data and variable, and for the placeholder helpers
 * built on its result. Most tests hand a list of lines and expected whole rules to ExpectParses.
 * Any field that differs fails the comparison, and PrintTo then shows both rules byte for byte.
 * The cases cover trimming, how the site text is read as a number, variables, post data, malformed
 * lines, marker bytes inside double-byte characters and "#" inside the target.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <limits>
#include <ostream>

#include "signin/SignInRule.h"
#include "signin/TextRoutines.h"

namespace lumtrell {

// Sits directly in lumtrell, not in the unnamed namespace, so that googletest finds it by
// argument-dependent lookup when an EXPECT_EQ on two SignInRule values fails.
void PrintTo(const SignInRule& rule, std::ostream* os) {
    // Prints bytes 0x20 to 0x7E as they are and every other byte as an escape; for example, byte
    // 0xA1 prints as \xA1, since 0xA1 >> 4 is 10, giving 'A', and 0xA1 & 0xF is 1.
    auto bytes = [os](const QByteArray& text) {
        *os << '"';
        for (const char c : text) {
            // Without the cast, a signed char would make bytes above 0x7F negative, and the range
            // test and the shift would go wrong.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F) {
                *os << c;
            } else {
                static const char kHex[] = "0123456789ABCDEF";
                *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
            }
        }
        *os << '"';
    };
    *os << "{method ";
    bytes(rule.method);
    *os << ", site " << rule.site << ", target ";
    bytes(rule.target);
    *os << ", address ";
    bytes(rule.address);
    *os << ", postData ";
    bytes(rule.postData);
    *os << ", hasVariable " << rule.hasVariable << ", variable ";
    bytes(rule.variable);
    *os << "}";
}

namespace {

// A full page address without "#", "<" or "{".
const QByteArray A = "https://bbs.example.com/plugin.php?id=daily_sign&operation=sign";

struct RuleCase {
    QByteArray line;
    SignInRule rule;
};

// The defaults give an empty address, empty post data and no variable, the shape that post rules
// without data and malformed lines produce.
SignInRule Rule(const char* method, qint32 site, const QByteArray& target,
                const QByteArray& address = {}, const QByteArray& postData = {},
                bool hasVariable = false, const QByteArray& variable = {}) {
    return SignInRule{method, site, target, address, postData, hasVariable, variable};
}

// A plain load rule fetches its whole target, so the address equals the target.
SignInRule LoadRule(qint32 site, const QByteArray& target) {
    return Rule("G", site, target, target);
}

// Uses EXPECT rather than ASSERT, so every case runs and each failure names its input line.
void ExpectParses(const std::initializer_list<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        EXPECT_EQ(ParseSignInRule(c.line), c.rule) << "line: " << c.line.toStdString();
    }
}

// For a post rule the address stops before "<"; for a load rule a "{variable}" stays inside the
// address.
TEST(ParseSignInRuleTest, TheThreeFormsOfTheHelpText) {
    ExpectParses({
        {"G@1#" + A, LoadRule(1, A)},
        {"G@2#" + A + "&&formhash={formhash}",
         Rule("G", 2, A + "&&formhash={formhash}", A + "&&formhash={formhash}", {}, true,
              "formhash")},
        {"P@3#" + A + "<formhash={formhash}>",
         Rule("P", 3, A + "<formhash={formhash}>", A, "formhash={formhash}", true, "formhash")},
    });
}

TEST(ParseSignInRuleTest, BlanksAroundTheLineAreTrimmedOtherBytesKept) {
    ExpectParses({
        {"  G@3#" + A + "  ", LoadRule(3, A)},
        {"\xA1\xA1G@3#" + A + "\xA1\xA1 ", LoadRule(3, A)},  // ideographic spaces
        // a tab is no blank: it stays part of the method, and the cut then lands on "@"
        {"\tG@3#" + A, Rule("\tG", 0, A)},
        // "\xB0\xA1" is a character, the "\xA1" after it a byte of its own, not a blank
        {"G@3#" + A + "\xB0\xA1\xA1", LoadRule(3, A + "\xB0\xA1\xA1")},
        {"   ", Rule("", 0, {})},
        {"", Rule("", 0, {})},
    });
}

// Reads the site like a number: it skips leading blanks, stops at the first byte that cannot
// continue a number and drops the fraction toward zero. It honours an exponent (".5e1" gives 5)
// and ignores one left dangling ("2e" gives 2). Results beyond the qint32 range clamp to its
// limits.
TEST(ParseSignInRuleTest, SiteTextIsReadAsANumberTruncatedTowardZero) {
    struct Case {
        QByteArray siteText;
        qint32 site;
    };
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    const Case cases[] = {
        {"3", 3},
        {" 3", 3},
        {"\xA1\xA1"
         "3",
         3},  // ideographic space
        {"3x", 3},
        {"3.9", 3},
        {"-3.9", -3},
        {"+4", 4},
        {"5.", 5},
        {".5e1", 5},
        {"1e1", 10},
        {"2e", 2},
        {"\xA3\xB3", 3},                  // full-width 3
        {"\xA3\xAD\xA3\xB5", -5},         // full-width minus and 5
        {"\xA3\xB1\xA3\xAE\xA3\xB9", 1},  // full-width 1.9
        {"0", 0},
        {"", 0},
        {"x3", 0},
        {"@3", 0},
        {"0x8", 0},  // no hexadecimal
        {"inf", 0},
        {"nan", 0},
        {"99999999999", kMax},  // saturates instead of overflowing
        {"-99999999999", kMin},
        {"1e999", kMax},
        {"1e-999", 0},
    };
    for (const Case& c : cases) {
        // Also checks the target, to show that whatever the site text holds, the target still
        // starts after the first "#".
        const SignInRule rule = ParseSignInRule("G@" + c.siteText + "#" + A);
        EXPECT_EQ(rule.site, c.site) << "site text: " << c.siteText.toStdString();
        EXPECT_EQ(rule.target, A) << "site text: " << c.siteText.toStdString();
    }
}

// The variable is the text between the first "{" and the next "}", kept in its written case. An
// unclosed "{" still sets hasVariable but leaves the name empty. A post rule looks for it only in
// the post data.
TEST(ParseSignInRuleTest, VariablesOfLoadAndPostRules) {
    ExpectParses({
        {"G@1#" + A + "&a={x}&b={X}",
         Rule("G", 1, A + "&a={x}&b={X}", A + "&a={x}&b={X}", {}, true, "x")},
        {"G@1#" + A + "&a={x}&b={y}",
         Rule("G", 1, A + "&a={x}&b={y}", A + "&a={x}&b={y}", {}, true, "x")},
        {"G@1#" + A + "&a={x", Rule("G", 1, A + "&a={x", A + "&a={x", {}, true, "")},
        {"G@1#" + A + "&a={}", Rule("G", 1, A + "&a={}", A + "&a={}", {}, true, "")},
        {"G@1#" + A + "&a=}{x}", Rule("G", 1, A + "&a=}{x}", A + "&a=}{x}", {}, true, "x")},
        {"G@1#" + A + "&v={\xD6\xD0}",
         Rule("G", 1, A + "&v={\xD6\xD0}", A + "&v={\xD6\xD0}", {}, true, "\xD6\xD0")},
        {"P@1#" + A + "<a={x}&b=1>", Rule("P", 1, A + "<a={x}&b=1>", A, "a={x}&b=1", true, "x")},
        // a "{" in the address part of a post rule is no variable
        {"P@1#" + A + "{x}<b=1>", Rule("P", 1, A + "{x}<b=1>", A + "{x}", "b=1")},
    });
}

TEST(ParseSignInRuleTest, PostDataLiesBetweenTheFirstLessThanAndTheNextGreaterThan) {
    ExpectParses({
        {"P@1#" + A, Rule("P", 1, A)},
        {"P@1#" + A + "<>", Rule("P", 1, A + "<>", A)},
        {"P@1#" + A + "<a=1", Rule("P", 1, A + "<a=1", A)},
        {"P@1#" + A + "<a=1>b>", Rule("P", 1, A + "<a=1>b>", A, "a=1")},
        {"P@1#" + A + ">b<c>", Rule("P", 1, A + ">b<c>", A + ">b", "c")},
    });
}

// The site text and target are read from byte 2 on, whatever the method is, so only a one-byte
// method lines up with them. For "GG@1#", byte 2 is "@", which reads as 0. For "xx5#", it is "5".
// For "1#" + A, the rest is A with no "#", so the target is empty.
TEST(ParseSignInRuleTest, MalformedLinesGiveEmptyFields) {
    ExpectParses({
        {"g@1#" + A, Rule("g", 1, A)},
        {"G @1#" + A, Rule("G ", 0, A)},
        {"GET@1#" + A, Rule("GET", 0, A)},
        {"GG@1#" + A, Rule("GG", 0, A)},              // the rest starts at "@"
        {"\xB5\xC7@1#" + A, Rule("\xB5\xC7", 0, A)},  // a double-byte method
        {"1#" + A, Rule("", 0, {})},                  // no "@": the rest is A, without "#"
        {"xx5#" + A, Rule("", 5, A)},                 // no "@": the site is still read
        {"G@1", Rule("G", 0, {})},                    // no "#"
        {"G@", Rule("G", 0, {})},
        {"G", Rule("", 0, {})},
    });
}

// The scan steps over a double-byte character as one unit, so a trailing byte equal to "{", "}" or
// "@" is never taken as a marker.
TEST(ParseSignInRuleTest, MarkerBytesInsideDoubleByteCharactersAreNoMarkers) {
    ExpectParses({
        // the only "{" byte is the second byte of "\x81\x7B": no variable
        {"G@1#" + A +
             "&v=\x81\x7B"
             "x}",
         Rule("G", 1,
              A + "&v=\x81\x7B"
                  "x}",
              A + "&v=\x81\x7B"
                  "x}")},
        {"P@1#" + A +
             "<v=\x81\x7B"
             "x}>",
         Rule("P", 1,
              A + "<v=\x81\x7B"
                  "x}>",
              A,
              "v=\x81\x7B"
              "x}")},
        // "\x81\x7D" holds no "}", so the variable runs to the real one
        {"G@1#" + A + "&v={a\x81\x7D}",
         Rule("G", 1, A + "&v={a\x81\x7D}", A + "&v={a\x81\x7D}", {}, true, "a\x81\x7D")},
        // the method ends at the real "@", not at the second byte of "\x81\x40"
        {"\x81\x40@1#" + A, Rule("\x81\x40", 0, A)},
    });
}

// A "#" in an address or in post data stays in the target: the target starts after the
// first "#", where the site text ends.
TEST(ParseSignInRuleTest, HashInTheAddressOrPostDataStaysInTheTarget) {
    // "G@1##top" shows that only the first "#" ends the site text; the second one already belongs
    // to the target.
    ExpectParses({
        {"G@1#" + A + "#top", LoadRule(1, A + "#top")},
        {"G@1#" + A + "#a#b", LoadRule(1, A + "#a#b")},
        {"G@1##top", LoadRule(1, "#top")},
        {"G@1#" + A + "&h={formhash}#top",
         Rule("G", 1, A + "&h={formhash}#top", A + "&h={formhash}#top", {}, true, "formhash")},
        {"P@2#" + A + "<a=1#2&h={formhash}>",
         Rule("P", 2, A + "<a=1#2&h={formhash}>", A, "a=1#2&h={formhash}", true, "formhash")},
        {"P@2#" + A + "#x<a=1>", Rule("P", 2, A + "#x<a=1>", A + "#x", "a=1")},
    });
}

// PlaceholderOf wraps the variable in braces. The replacement matches it in any case, so "{X}" is
// replaced along with "{x}", while "{y}" stays.
TEST(ParseSignInRuleTest, PlaceholderReplacementReachesEveryCaseOfTheVariableOnly) {
    const SignInRule rule = ParseSignInRule("G@1#" + A + "&a={x}&b={X}&c={y}");
    EXPECT_EQ(PlaceholderOf(rule), QByteArray("{x}"));
    EXPECT_EQ(ReplaceAllIgnoreCase(rule.target, PlaceholderOf(rule),
                                   "\xD6\xD0"
                                   "1"),
              A + "&a=\xD6\xD0"
                  "1&b=\xD6\xD0"
                  "1&c={y}");

    // With an unclosed "{" the name is empty, so the placeholder is just "{}".
    const SignInRule unclosed = ParseSignInRule("G@1#" + A + "&a={x");
    EXPECT_EQ(PlaceholderOf(unclosed), QByteArray("{}"));
}

}  // namespace
}  // namespace lumtrell
