#include <gtest/gtest.h>

#include <QByteArray>
#include <QUrl>
#include <QUrlQuery>

#include "signin/SignInRule.h"
#include "signin/ValueEncoding.h"
#include "text/Gb18030.h"

namespace lumtrell {
namespace {

QByteArray Gb(const QString& text) { return ToGb18030(text); }

// Form decoding as a server does it: "+" is a space, then the percent escapes.
QString FormDecoded(QByteArray field) {
    field.replace('+', ' ');
    return QUrl::fromPercentEncoding(field);
}

struct ValueCase {
    QString value;
    QByteArray form;  // as a form sends it
    QByteArray url;   // as an address component
};

const ValueCase kValues[] = {
    {"a5d66122", "a5d66122", "a5d66122"},
    {"abc+\\", "abc%2B%5C", "abc%2B%5C"},
    {"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
    {"50%", "50%25", "50%25"},
    {"x y", "x+y", "x%20y"},
    {"#top", "%23top", "%23top"},
    {QStringLiteral("中文"), "%E4%B8%AD%E6%96%87", "%E4%B8%AD%E6%96%87"},
    {"", "", ""},
    {"Az09-._~", "Az09-._~", "Az09-._~"},
    {"*/?:@!$'(),;[]{}<>\"|^`",
     "%2A%2F%3F%3A%40%21%24%27%28%29%2C%3B%5B%5D%7B%7D%3C%3E%22%7C%5E%60",
     "%2A%2F%3F%3A%40%21%24%27%28%29%2C%3B%5B%5D%7B%7D%3C%3E%22%7C%5E%60"},
    {QStringLiteral("\t\r\n\u00E9\U0001F600"), "%09%0D%0A%C3%A9%F0%9F%98%80",
     "%09%0D%0A%C3%A9%F0%9F%98%80"},
    // The two ends of the ASCII range.
    {QString::fromLatin1("\0\x7F", 2), "%00%7F", "%00%7F"},
};

TEST(ValueEncodingTest, EncodesUtf8BytesKeepingOnlyUnreservedCharacters) {
    for (const ValueCase& c : kValues) {
        EXPECT_EQ(EncodeFormValue(c.value), c.form) << c.value.toStdString();
        EXPECT_EQ(EncodeUrlComponent(c.value), c.url) << c.value.toStdString();
        EXPECT_EQ(FormDecoded(EncodeFormValue(c.value)), c.value) << c.value.toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(EncodeUrlComponent(c.value)), c.value)
            << c.value.toStdString();
    }
}

// The value takes the placeholder's place, in any case of its letters, and the server
// decodes it back to exactly what the page held; the rule's own bytes stay as written,
// a "%41" the user typed and GB18030 text included.
TEST(ValueEncodingTest, PostDataGetsTheFormEncodedValue) {
    const SignInRule rule = ParseSignInRule(
        Gb(QStringLiteral("P@3#http://x/post.php<%41={formhash}&b={FORMHASH}&说明=今天 ok>")));
    ASSERT_EQ(rule.variable, "formhash");
    for (const ValueCase& c : kValues) {
        const QByteArray filled = FillPostData(rule.postData, PlaceholderOf(rule), c.value);
        EXPECT_EQ(filled,
                  "%41=" + c.form + "&b=" + c.form + "&" + Gb(QStringLiteral("说明=今天 ok")))
            << c.value.toStdString();
        const QList<QByteArray> fields = filled.split('&');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(FormDecoded(fields[0].mid(4)), c.value) << c.value.toStdString();
        EXPECT_EQ(FormDecoded(fields[1].mid(2)), c.value) << c.value.toStdString();
    }
}

TEST(ValueEncodingTest, AddressGetsTheValueAsAUrlComponent) {
    const SignInRule rule = ParseSignInRule(
        Gb(QStringLiteral("G@1#http://x/签到/{Hash}.php?formhash={hash}&a=%41#frag")));
    ASSERT_EQ(rule.variable, "Hash");
    for (const ValueCase& c : kValues) {
        const QByteArray filled = FillGetTarget(rule.target, PlaceholderOf(rule), c.value);
        EXPECT_EQ(filled, Gb(QStringLiteral("http://x/签到/")) + c.url + ".php?formhash=" + c.url +
                              "&a=%41#frag")
            << c.value.toStdString();
        const QUrl url(FromGb18030(filled), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << c.value.toStdString();
        EXPECT_EQ(QUrlQuery(url).queryItemValue("formhash", QUrl::FullyDecoded), c.value)
            << c.value.toStdString();
        EXPECT_EQ(QUrlQuery(url).queryItemValue("a", QUrl::FullyDecoded), "A");
        EXPECT_EQ(url.fragment(), "frag") << c.value.toStdString();
        EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("/签到/") + c.value + ".php")
            << c.value.toStdString();
    }
}

// A target that opens with the placeholder takes its address from the page: that value
// goes in as read, and only that one.
TEST(ValueEncodingTest, PlaceholderOpeningTheAddressIsInsertedAsRead) {
    struct Case {
        const char* what;
        QString rule;
        QString value;
        QByteArray expected;
    };
    const QString address = QStringLiteral("http://x/a b.php?c=中&d=1+1");
    const Case cases[] = {
        {"the whole address", QStringLiteral("G@1#{url}"), address, Gb(address)},
        {"in another case", QStringLiteral("G@1#{URL}"), address, Gb(address)},
        {"later occurrences encoded", QStringLiteral("G@1#{url}&back={Url}"), address,
         Gb(address) + "&back=http%3A%2F%2Fx%2Fa%20b.php%3Fc%3D%E4%B8%AD%26d%3D1%2B1"},
        {"an empty value", QStringLiteral("G@1#{url}x"), "", "x"},
        {"not at the start", QStringLiteral("G@1#http://y/?u={url}"), "a b", "http://y/?u=a%20b"},
        {"a variable holding a brace", QStringLiteral("G@1#{{url}"), "a b", "a b"},
        {"a blank first", QStringLiteral("G@1#\t{url}"), "a b", "\ta%20b"},
    };
    for (const Case& c : cases) {
        const SignInRule rule = ParseSignInRule(Gb(c.rule));
        EXPECT_EQ(FillGetTarget(rule.target, PlaceholderOf(rule), c.value), c.expected) << c.what;
    }
}

TEST(ValueEncodingTest, TextWithoutThePlaceholderIsReturnedAsIs) {
    const QByteArray text = Gb(QStringLiteral("http://x/{other}?签=%41&{formhas}"));
    EXPECT_EQ(FillGetTarget(text, "{formhash}", "a b"), text);
    EXPECT_EQ(FillPostData(text, "{formhash}", "a b"), text);
    EXPECT_EQ(FillGetTarget(QByteArray(), "{formhash}", "a b"), QByteArray());
    // A letter that is the trail byte of a double-byte character is no placeholder letter.
    const QByteArray trail = "{\x81\x41}";
    EXPECT_EQ(FillPostData("a={\x81\x61}", trail, "v"), "a={\x81\x61}");
    EXPECT_EQ(FillPostData("a={\x81\x41}", trail, "v w"), "a=v+w");
}

// A rule's text goes out as the form of the site's page would send it: ASCII as written (a
// "%xx" or "+" the user typed included), a space in post data as "+" and in an address as
// "%20", every other character percent-encoded in the page's charset. GBK, GB2312 and
// GB18030 pages get GB18030 bytes; a page of unknown or unusable charset, and a UTF-16 one,
// gets UTF-8; a character the page's charset lacks goes as the "&#N;" a browser sends.
TEST(ValueEncodingTest, RuleTextIsSentInThePagesCharset) {
    struct Case {
        const char* what;
        QString rule;
        QString charset;
        QByteArray sent;  // a "P" rule's body, a "G" rule's address
    };
    const QString post = QStringLiteral("P@1#http://x/post<msg=你好 世界&a=1>");
    const QString get = QStringLiteral("G@1#http://x/签到.php?msg=你好 世界&a=1#尾");
    const Case cases[] = {
        {"UTF-8 page, post", post, "UTF-8", "msg=%E4%BD%A0%E5%A5%BD+%E4%B8%96%E7%95%8C&a=1"},
        {"GBK page, post", post, "GBK", "msg=%C4%E3%BA%C3+%CA%C0%BD%E7&a=1"},
        {"gb2312 label", post, "gb2312", "msg=%C4%E3%BA%C3+%CA%C0%BD%E7&a=1"},
        {"gb18030 page", post, "gb18030", "msg=%C4%E3%BA%C3+%CA%C0%BD%E7&a=1"},
        {"unknown charset", post, "", "msg=%E4%BD%A0%E5%A5%BD+%E4%B8%96%E7%95%8C&a=1"},
        {"no such charset", post, "x-no-such", "msg=%E4%BD%A0%E5%A5%BD+%E4%B8%96%E7%95%8C&a=1"},
        {"UTF-16 page", post, "UTF-16LE", "msg=%E4%BD%A0%E5%A5%BD+%E4%B8%96%E7%95%8C&a=1"},
        {"a charset without the character", QStringLiteral("P@1#http://x/<n=é你😀>"), "windows-1252",
         "n=%E9%26%2320320%3B%26%23128512%3B"},
        {"Big5 page", QStringLiteral("P@1#http://x/<n=中>"), "Big5", "n=%A4%A4"},
        // A GBK trail byte in the ASCII range ("丂" is 81 40) is no "@".
        {"trail byte in the ASCII range", QStringLiteral("P@1#http://x/<n=丂@>"), "GBK", "n=%81%40@"},
        {"typed escapes and ASCII as written", QStringLiteral("P@1#http://x/<a=%E4&b=1+1&c=x%20y&d=#{}!>"),
         "GBK", "a=%E4&b=1+1&c=x%20y&d=#{}!"},
        {"UTF-8 page, address", get, "UTF-8",
         "http://x/%E7%AD%BE%E5%88%B0.php?msg=%E4%BD%A0%E5%A5%BD%20%E4%B8%96%E7%95%8C&a=1#%E5%B0%BE"},
        {"GBK page, address", get, "GBK",
         "http://x/%C7%A9%B5%BD.php?msg=%C4%E3%BA%C3%20%CA%C0%BD%E7&a=1#%CE%B2"},
        {"typed escapes in an address", QStringLiteral("G@1#http://x/a%20b?c=%E4+d&e=%zz"), "GBK",
         "http://x/a%20b?c=%E4+d&e=%zz"},
        // The host is the box's to write: in its ASCII form, whatever the page's charset.
        {"host beyond ASCII", QStringLiteral("G@1#https://例子.中国:81/到?q=你"), "GBK",
         "https://例子.中国:81/%B5%BD?q=%C4%E3"},
        {"host without a scheme", QStringLiteral("G@1#例子.中国?q=你"), "GBK", "例子.中国?q=%C4%E3"},
    };
    for (const Case& c : cases) {
        const ParsedRule rule = ParseRuleText(c.rule);
        if (rule.isPost()) {
            EXPECT_EQ(PostDataToSend(rule.bytes.postData, c.charset), c.sent) << c.what;
        } else {
            EXPECT_EQ(AddressToSend(rule.bytes.target, c.charset), QString::fromUtf8(c.sent)) << c.what;
        }
    }
}

// The value read from the page is encoded in the page's charset too, where it fills the
// rule's text; an ASCII token goes byte for byte whatever the page. A whole address taken
// from the page goes out in the page's charset with the rule's text.
TEST(ValueEncodingTest, TheFilledValueIsEncodedInThePagesCharset) {
    struct Case {
        const char* what;
        QString rule;
        QString value;
        QString charset;
        QByteArray sent;
    };
    const Case cases[] = {
        {"post, GBK page", QStringLiteral("P@1#http://x/<v={v}&m=签到>"), QStringLiteral("签到 码"), "GBK",
         "v=%C7%A9%B5%BD+%C2%EB&m=%C7%A9%B5%BD"},
        {"post, UTF-8 page", QStringLiteral("P@1#http://x/<v={v}&m=签到>"), QStringLiteral("签到 码"), "UTF-8",
         "v=%E7%AD%BE%E5%88%B0+%E7%A0%81&m=%E7%AD%BE%E5%88%B0"},
        {"address, GBK page", QStringLiteral("G@1#http://x/?v={v}&m=到"), QStringLiteral("签到 码"), "GBK",
         "http://x/?v=%C7%A9%B5%BD%20%C2%EB&m=%B5%BD"},
        {"ASCII token, GBK post", QStringLiteral("P@1#http://x/<v={v}>"), "a5d6+/", "GBK", "v=a5d6%2B%2F"},
        {"ASCII token, GBK address", QStringLiteral("G@1#http://x/?v={v}"), "a5d6+/", "GBK",
         "http://x/?v=a5d6%2B%2F"},
        {"whole address from the page", QStringLiteral("G@1#{v}&w=你"), QStringLiteral("http://例子.中国/a b?q=你"),
         "GBK", "http://例子.中国/a%20b?q=%C4%E3&w=%C4%E3"},
    };
    for (const Case& c : cases) {
        const ParsedRule rule = ParseRuleText(c.rule);
        const QByteArray placeholder = PlaceholderOf(rule.bytes);
        if (rule.isPost()) {
            const QByteArray filled = FillPostData(rule.bytes.postData, placeholder, c.value, c.charset);
            EXPECT_EQ(PostDataToSend(filled, c.charset), c.sent) << c.what;
        } else {
            const QByteArray filled = FillGetTarget(rule.bytes.target, placeholder, c.value, c.charset);
            EXPECT_EQ(AddressToSend(filled, c.charset), QString::fromUtf8(c.sent)) << c.what;
        }
    }
}

}  // namespace
}  // namespace lumtrell
