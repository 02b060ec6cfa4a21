// Each channel's request as a table of shapes (method, address, headers, body), the webhook's
// templates with Chinese text, quotes and newlines for JSON and for forms, and addresses and
// answers with their secrets masked.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "notify/PushRequest.h"

namespace lumtrell {
namespace {

// The message most tests push: a title, a text holding quotes, an ampersand, a percent sign, a
// line break and a backslash, site 3, the verdict 失败 and a fixed time. The webhook rows expect
// site 3 as 站点3 and the time as "2024-03-05 07:08:09".
PushMessage Sample() {
    return {QStringLiteral("Lumtrell 签到"), QStringLiteral("签到规则2（站点3）：\"失败\" & 100%\n第二行 \\ 结束"), 3,
            QStringLiteral("失败"), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))};
}

// Settings for one channel with only the address, token and chat set. Method and body stay at the
// NotifySettings defaults, so a non-webhook row sends with the default method.
NotifySettings With(Channel channel, QString url, QString token = {}, QString chat = {}) {
    NotifySettings settings;
    settings.channel = channel;
    settings.url = std::move(url);
    settings.token = std::move(token);
    settings.chat = std::move(chat);
    return settings;
}

// A webhook with an explicit method and body template. An empty template is the case where every
// field goes out as JSON.
NotifySettings Webhook(QString url, QString method, QString body) {
    NotifySettings settings = With(Channel::Webhook, std::move(url));
    settings.method = std::move(method);
    settings.body = std::move(body);
    return settings;
}

// A field of the body by a dotted path ("text.content"), decoded as JSON or as a form.
QString FieldOf(const PushRequest& request, const QString& path) {
    // The Content-Type prefix picks the decoding. A JSON path walks nested objects one dotted part
    // at a time; a missing part ends as a non-string and is reported as "<not a string>".
    if (request.header("Content-Type").startsWith("application/json")) {
        QJsonValue value = QJsonDocument::fromJson(request.body).object();
        for (const QString& part : path.split(QLatin1Char('.'))) value = value.toObject().value(part);
        return value.isString() ? value.toString() : QStringLiteral("<not a string>");
    }
    // A GET carries its form in the address's query, the address's own pairs included, so "key" is
    // found there beside the template's fields; other methods carry it in the body.
    const QByteArray form = request.method == "GET" ? request.url.query(QUrl::FullyEncoded).toUtf8() : request.body;
    for (const QByteArray& pair : form.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A pair whose name matches exactly is decoded with '+' read as a space before
        // percent-decoding, as form encoding allows.
        if (QString::fromUtf8(pair.left(eq)) == path)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(pair.mid(eq + 1)).replace('+', ' ')));
    }
    // A sentinel that fails the comparison with a readable value when the field is absent.
    return QStringLiteral("<missing>");
}

// One row of expectations. An empty url skips the address check, an empty contentType also demands
// an empty body, and an empty authorization demands no Authorization header.
struct Shape {
    const char* name;
    NotifySettings settings;
    QByteArray method;
    QString url;
    QByteArray contentType;  // empty: no body
    QByteArray authorization;
    QList<QPair<QString, QString>> fields;
};

TEST(PushRequestShape, EachChannelSendsWhatItsServiceDocuments) {
    const PushMessage m = Sample();
    // Telegram has a single text field, so its expected text is the title, a line break and the
    // text.
    const QString both = m.title + QLatin1Char('\n') + m.text;
    const QByteArray json = "application/json; charset=utf-8";
    const QByteArray form = "application/x-www-form-urlencoded";
    const Shape shapes[] = {
        {"ntfy: JSON to the server's root, the topic in the body",
         With(Channel::Ntfy, "https://ntfy.sh/lumtrell_abc"), "POST", "https://ntfy.sh/", json, {},
         {{"topic", "lumtrell_abc"}, {"title", m.title}, {"message", m.text}}},
        {"ntfy on a server of one's own under a path, with an access token",
         With(Channel::Ntfy, "https://push.example.org/ntfy/alerts", "tk_abcdef"), "POST",
         "https://push.example.org/ntfy/", json, "Bearer tk_abcdef", {{"topic", "alerts"}, {"message", m.text}}},
        {"Bark: JSON to the device address", With(Channel::Bark, "https://api.day.app/DeViCeKeY/"), "POST",
         "https://api.day.app/DeViCeKeY", json, {}, {{"title", m.title}, {"body", m.text}, {"group", "Lumtrell"}}},
        {"ServerChan: a form to the SendKey's address", With(Channel::ServerChan, {}, "SCT12345TabcDEF"), "POST",
         "https://sctapi.ftqq.com/SCT12345TabcDEF.send", form, {}, {{"title", m.title}, {"desp", m.text}}},
        {"PushPlus: JSON with the token and the text template", With(Channel::PushPlus, {}, "be8652e98bd0413"),
         "POST", "https://www.pushplus.plus/send", json, {},
         {{"token", "be8652e98bd0413"}, {"title", m.title}, {"content", m.text}, {"template", "txt"}}},
        {"Telegram: sendMessage of the bot, title and text in one", With(Channel::Telegram, {}, "123456:ABC-def_g", "-100778899"),
         "POST", "https://api.telegram.org/bot123456:ABC-def_g/sendMessage", json, {},
         {{"chat_id", "-100778899"}, {"text", both}}},
        {"Telegram through a Bot API server of one's own",
         With(Channel::Telegram, "http://127.0.0.1:8081/", "42:xyz", "7"), "POST",
         "http://127.0.0.1:8081/bot42:xyz/sendMessage", json, {}, {{"chat_id", "7"}}},
        {"webhook, JSON template with nested fields",
         Webhook("https://hook.example.com/robot/send?access_token=T0K", "POST",
                 R"({"msgtype":"text","text":{"content":"{title}: {text} @{site} {verdict} {time}"}})"),
         "POST", "https://hook.example.com/robot/send?access_token=T0K", json, {},
         {{"msgtype", "text"},
          {"text.content", m.title + QStringLiteral(": ") + m.text + QStringLiteral(" @站点3 失败 2024-03-05 07:08:09")}}},
        {"webhook, form template", Webhook("http://hook.example.com/in", "POST", "t={title}&x={text}&v={verdict}"),
         "POST", "http://hook.example.com/in", form, {}, {{"t", m.title}, {"x", m.text}, {"v", m.verdict}}},
        {"webhook, GET: the form in the query after the address's own",
         Webhook("https://hook.example.com/get?key=K1", "GET", "msg={text}&at={time}"), "GET", {}, {}, {},
         {{"key", "K1"}, {"msg", m.text}, {"at", "2024-03-05 07:08:09"}}},
        {"webhook, POST without a template: every field as JSON", Webhook("https://hook.example.com/", "POST", ""),
         "POST", "https://hook.example.com/", json, {},
         {{"title", m.title}, {"text", m.text}, {"site", "站点3"}, {"verdict", m.verdict}, {"time", "2024-03-05 07:08:09"}}},
    };
    // Each row builds one request from the same sample message and checks method, headers, body
    // and the listed fields.
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const BuiltPush built = BuildPush(shape.settings, m);
        // On failure the builder's problem text is printed, so a row that unexpectedly cannot
        // build says why.
        ASSERT_TRUE(built.request.has_value()) << built.problem.toStdString();
        const PushRequest& request = *built.request;
        EXPECT_EQ(request.method, shape.method);
        // Only the GET row leaves the url empty: its query holds the encoded fields, which are
        // checked through FieldOf instead.
        if (!shape.url.isEmpty()) {
            EXPECT_EQ(request.url.toString(), shape.url);
        }
        EXPECT_EQ(request.header("Content-Type"), shape.contentType);
        EXPECT_EQ(request.header("Authorization"), shape.authorization);
        if (shape.contentType.isEmpty()) {
            EXPECT_TRUE(request.body.isEmpty());
        }
        // No channel may send a Cookie header.
        EXPECT_FALSE(request.header("Cookie").size() > 0);
        for (const auto& [path, value] : shape.fields) {
            EXPECT_EQ(FieldOf(request, path), value) << path.toStdString();
        }
    }
}

// Each field is escaped once for its encoding and never expanded again. The title below contains a
// literal "{text}", which must come out as written rather than as the text.
TEST(PushRequestShape, TemplatesEscapeEachFieldForItsEncodingOnce) {
    PushMessage m = Sample();
    struct Case {
        const char* name;
        QString templ;
        bool json;
        QByteArray expected;
    };
    m.title = QStringLiteral("标题 \"引号\"\t{text}");
    m.text = QStringLiteral("行一\r\n行二\\");
    // The JSON row keeps the field's braces inside the string. The form row percent-encodes them.
    // The third row shows that template text outside fields, such as '/', unknown names like {x}
    // and an empty {}, is copied without encoding.
    const Case cases[] = {
        {"JSON: quotes, backslashes, tabs and line ends escaped; Chinese as UTF-8; a field's own braces kept",
         R"({"a":"{title}","b":"{text}"})", true,
         QByteArray(R"({"a":"标题 \"引号\"\t{text}","b":"行一\r\n行二\\"})")},
        {"form: every byte that is not unreserved percent-encoded", "a={title}&b={text}", false,
         "a=%E6%A0%87%E9%A2%98%20%22%E5%BC%95%E5%8F%B7%22%09%7Btext%7D&b=%E8%A1%8C%E4%B8%80%0D%0A%E8%A1%8C%E4%BA%8C%5C"},
        {"text around the fields and unknown braces stay as written", "{x}{site}/{verdict}/{}", false,
         "{x}%E7%AB%99%E7%82%B93/%E5%A4%B1%E8%B4%A5/{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FillTemplate(c.templ, m, c.json), c.expected);
    }
    // The JSON one is valid JSON that reads back as the fields.
    const QJsonObject back = QJsonDocument::fromJson(FillTemplate(cases[0].templ, m, true)).object();
    // Reading the filled JSON back must give the exact title and text, tab and CR LF included.
    EXPECT_EQ(back.value(QStringLiteral("a")).toString(), m.title);
    EXPECT_EQ(back.value(QStringLiteral("b")).toString(), m.text);
}

// Settings that cannot form a request give no request and a problem text naming what is wrong,
// such as the missing key or, for a GET, that a JSON template does not fit.
TEST(PushRequestShape, SettingsThatCannotMakeARequestSayWhy) {
    const struct {
        const char* name;
        NotifySettings settings;
        const char* says;
    } cases[] = {
        {"off", With(Channel::Off, {}), "关闭"},
        {"ntfy without a topic", With(Channel::Ntfy, "https://ntfy.sh/"), "主题"},
        {"Bark without an address", With(Channel::Bark, {}), "notify_url"},
        {"ServerChan without a key", With(Channel::ServerChan, {}), "notify_token"},
        {"Telegram without a chat", With(Channel::Telegram, {}, "1:x"), "notify_chat"},
        {"webhook to no web address", Webhook("ftp://hook.example.com/", "POST", ""), "http(s)"},
        {"webhook GET with a JSON template", Webhook("https://hook.example.com/", "GET", R"({"a":"{text}"})"), "GET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltPush built = BuildPush(c.settings, Sample());
        // No request is built at all rather than a partial one.
        EXPECT_FALSE(built.request.has_value());
        EXPECT_TRUE(built.problem.contains(QString::fromUtf8(c.says))) << built.problem.toStdString();
    }
}

// MaskedAddress keeps only the scheme, host and port, drops user and password, and replaces any
// path or query with "***". A root address, with or without its slash, shows without the mask, and
// text that is no address shows as "***" alone.
TEST(PushRequestShape, AddressesAndAnswersAreShownWithoutTheirSecrets) {
    const struct {
        const char* address;
        const char* shown;
    } addresses[] = {
        {"https://hook.example.com/robot/send?access_token=SECRET", "https://hook.example.com/***"},
        {"https://api.day.app/DeViCeKeY", "https://api.day.app/***"},
        {"http://user:pw@127.0.0.1:8081/", "http://127.0.0.1:8081/***"},
        {"https://ntfy.example.org", "https://ntfy.example.org"},
        {"https://ntfy.example.org/", "https://ntfy.example.org"},
        {"no address", "***"},
    };
    for (const auto& a : addresses) {
        EXPECT_EQ(MaskedAddress(QString::fromUtf8(a.address)), QString::fromUtf8(a.shown)) << a.address;
    }

    // Telegram settings whose address path, query, bot token and chat id all reappear in the
    // service's answer below.
    NotifySettings settings = With(Channel::Telegram, "https://relay.example.com/tg/SeCrEtPaTh?k=QuErY", "123456:ABC-def", "-1007788");
    const QString answer = QStringLiteral(
        "{\"ok\":false,\"description\":\"bad token 123456:ABC-def for chat -1007788 at "
        "https://relay.example.com/tg/SeCrEtPaTh?k=QuErY and 123456%3AABC-def\"}");
    // The token must go both as written and percent-encoded, as "123456%3AABC-def", together with
    // the chat id, the address's path and its query.
    const QString shown = WithoutSecrets(answer, settings);
    for (const char* secret : {"ABC-def", "1007788", "SeCrEtPaTh", "QuErY"}) {
        EXPECT_FALSE(shown.contains(QString::fromUtf8(secret))) << secret << " in " << shown.toStdString();
    }
    // The rest of the answer stays readable, so a result that simply dropped everything would
    // fail.
    EXPECT_TRUE(shown.contains(QStringLiteral("bad token")));
}

}  // namespace
}  // namespace lumtrell
