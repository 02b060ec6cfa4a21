/*
 * Builds the single HTTP request that carries a push message, and hides secrets in texts that may
 * be shown. BuildPush refuses any settings that NotifySettingsProblems faults, then picks a
 * builder for the channel. The named services get fixed JSON or form bodies; Webhook fills the
 * user's template with FillTemplate, either into the address as a query or into the body. Every
 * request passes through Made, which refuses an address without a valid host. MaskedAddress and
 * WithoutSecrets reduce addresses and answers so that no token, chat id, path or query shows.
 */
#include "notify/PushRequest.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "config/SiteNames.h"

namespace lumtrell {

namespace {

constexpr char kJsonType[] = "application/json; charset=utf-8";
constexpr char kFormType[] = "application/x-www-form-urlencoded";

QString TimeField(const PushMessage& message) {
    return message.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SiteField(const PushMessage& message) {
    // A site of 0, which means no site (a digest or a test), gives an empty field.
    return message.site > 0 ? SiteLabel(message.site) : QString();
}

// Title and text on lines of their own, for the services that take one text.
QString OneText(const PushMessage& message) {
    // Only Telegram uses this. With an empty title the text goes alone; otherwise it is
    // "title\ntext".
    return message.title.isEmpty() ? message.text : message.title + QLatin1Char('\n') + message.text;
}

QByteArray Json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray FormField(const char* name, const QString& value) {
    // Only the value is encoded: a title of "a b&c" gives "title=a%20b%26c".
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// A JSON string's inside, escaped as Qt writes JSON: the string of a one-element array without
// its brackets and quotes.
QByteArray JsonEscaped(const QString& value) {
    // For "hi", the array is written as ["hi"], which is 8 bytes; mid(2, 4) keeps hi. A quote or a
    // control character comes out escaped the same way Qt escapes it in JSON.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(2, array.size() - 4);
}

// The service's address, or the user's own in its place; no trailing "/".
QString Base(const NotifySettings& settings, const char* service) {
    QString base = settings.url.isEmpty() ? QString::fromLatin1(service) : settings.url;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

PushRequest Post(const QString& address, const char* type, QByteArray body) {
    PushRequest request;
    request.method = "POST";
    // StrictMode makes a malformed address invalid rather than repaired, so Made refuses it.
    request.url = QUrl(address, QUrl::StrictMode);
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(type)));
    request.body = std::move(body);
    return request;
}

BuiltPush Made(PushRequest request) {
    if (!request.url.isValid() || request.url.host().isEmpty())
        return {std::nullopt, QCoreApplication::translate("lumtrell::PushRequest", "地址无效")};
    return {std::move(request), QString()};
}

BuiltPush Webhook(const NotifySettings& settings, const PushMessage& message) {
    const bool get = settings.method == QStringLiteral("GET");
    QString templ = settings.body.trimmed();
    if (templ.isEmpty()) {
        // When the body is blank, GET sends all five fields as a query and POST sends them as a
        // JSON object.
        templ = get ? QStringLiteral("title={title}&text={text}&site={site}&verdict={verdict}&time={time}")
                    : QStringLiteral("{\"title\":\"{title}\",\"text\":\"{text}\",\"site\":\"{site}\","
                                     "\"verdict\":\"{verdict}\",\"time\":\"{time}\"}");
    }
    const bool json = templ.startsWith(QLatin1Char('{'));
    if (get && json)
        return {std::nullopt,
                QCoreApplication::translate("lumtrell::PushRequest", "GET 请求不能带 JSON 内容")};
    // The address's own fields are percent-encoded, as a form's are.
    QByteArray address = FillTemplate(settings.url, message, false);
    PushRequest request;
    if (get) {
        address += (address.contains('?') ? '&' : '?') + FillTemplate(templ, message, false);
        request.method = "GET";
    } else {
        request.method = "POST";
        request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(json ? kJsonType : kFormType)));
        request.body = FillTemplate(templ, message, json);
    }
    request.url = QUrl::fromEncoded(address, QUrl::StrictMode);
    return Made(std::move(request));
}

}  // namespace

// Names are matched without regard to case, and the first match wins. A missing header and an
// empty value both give an empty array.
QByteArray PushRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return QByteArray();
}

// Values go into out and never back into templ. A title that contains "{text}" is therefore sent
// as it is, not expanded. A brace that starts no known field, such as "{x}", is copied like
// ordinary text.
QByteArray FillTemplate(const QString& templ, const PushMessage& message, bool json) {
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("{title}"), message.title},   {QStringLiteral("{text}"), message.text},
        {QStringLiteral("{site}"), SiteField(message)}, {QStringLiteral("{verdict}"), message.verdict},
        {QStringLiteral("{time}"), TimeField(message)},
    };
    QByteArray out;
    qsizetype at = 0;
    while (at < templ.size()) {
        bool filled = false;
        if (templ[at] == QLatin1Char('{')) {
            for (const auto& [name, value] : fields) {
                if (QStringView(templ).mid(at, name.size()) == name) {
                    out += json ? JsonEscaped(value) : QUrl::toPercentEncoding(value);
                    at += name.size();
                    filled = true;
                    break;
                }
            }
        }
        if (!filled) {
            // The template's own text is sent as written.
            const qsizetype next = templ.indexOf(QLatin1Char('{'), at + 1);
            const qsizetype end = next < 0 ? templ.size() : next;
            out += templ.mid(at, end - at).toUtf8();
            at = end;
        }
    }
    return out;
}

BuiltPush BuildPush(const NotifySettings& settings, const PushMessage& message) {
    // Only the first problem is returned. Off raises no problem there, so it reaches the switch.
    if (const QStringList problems = NotifySettingsProblems(settings); !problems.isEmpty())
        return {std::nullopt, problems.first()};
    switch (settings.channel) {
        case Channel::Off:
            return {std::nullopt,
                    QCoreApplication::translate("lumtrell::PushRequest", "通知已关闭")};
        case Channel::Ntfy: {
            // Published as JSON to the server's root, the topic in the body: the title and
            // the text may hold any characters there.
            const QUrl topicUrl(settings.url);
            const QString topic = topicUrl.path().section(QLatin1Char('/'), -1);
            QUrl root = topicUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
            root.setPath(topicUrl.path().left(topicUrl.path().size() - topic.size()));
            PushRequest request = Post(root.toString(), kJsonType,
                                       Json({{QStringLiteral("topic"), topic},
                                             {QStringLiteral("title"), message.title},
                                             {QStringLiteral("message"), message.text}}));
            // The token goes as a Bearer header and only when one is given, so a public topic
            // needs none.
            if (!settings.token.isEmpty()) request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + settings.token.toUtf8()));
            return Made(std::move(request));
        }
        case Channel::Bark:
            return Made(Post(Base(settings, ""), kJsonType,
                             Json({{QStringLiteral("title"), message.title},
                                   {QStringLiteral("body"), message.text},
                                   {QStringLiteral("group"), QStringLiteral("Lumtrell")}})));
        case Channel::ServerChan:
            // The token is percent-encoded into the path, giving "<base>/<token>.send", and the
            // body is a form with title and desp.
            return Made(Post(Base(settings, kServerChanAddress) + QLatin1Char('/') +
                                 QString::fromLatin1(QUrl::toPercentEncoding(settings.token)) + QStringLiteral(".send"),
                             kFormType, FormField("title", message.title) + '&' + FormField("desp", message.text)));
        case Channel::PushPlus:
            return Made(Post(Base(settings, kPushPlusAddress) + QStringLiteral("/send"), kJsonType,
                             Json({{QStringLiteral("token"), settings.token},
                                   {QStringLiteral("title"), message.title},
                                   {QStringLiteral("content"), message.text},
                                   {QStringLiteral("template"), QStringLiteral("txt")}})));
        case Channel::Telegram:
            // The token is encoded except for ":", which stays literal in
            // "/bot<token>/sendMessage".
            return Made(Post(Base(settings, kTelegramAddress) + QStringLiteral("/bot") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(settings.token, ":")) +
                                 QStringLiteral("/sendMessage"),
                             kJsonType,
                             Json({{QStringLiteral("chat_id"), settings.chat},
                                   {QStringLiteral("text"), OneText(message)}})));
        case Channel::Webhook:
            return Webhook(settings, message);
    }
    // Reached only for a Channel value outside the enum.
    return {std::nullopt, QCoreApplication::translate("lumtrell::PushRequest", "通知方式未知")};
}

QString MaskedAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("***");
    QString shown = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() >= 0) shown += QLatin1Char(':') + QString::number(url.port());
    const QString path = url.path();
    if ((!path.isEmpty() && path != QStringLiteral("/")) || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty())
        shown += QStringLiteral("/***");
    return shown;
}

QString WithoutSecrets(const QString& text, const NotifySettings& settings) {
    QString out = text;
    QStringList secrets;
    for (const QString& secret : {settings.token, settings.chat}) {
        // A token or chat id shorter than 3 characters is left alone. Each secret is matched both
        // as written and percent-encoded, because answers may carry either form.
        if (secret.size() >= 3) secrets << secret << QString::fromLatin1(QUrl::toPercentEncoding(secret));
    }
    const QUrl url(settings.url);
    if (url.isValid()) {
        const QString path = url.path();
        // A path of just "/" is not hidden; any longer path is hidden in both its decoded and
        // encoded forms.
        if (path.size() > 1) secrets << path << url.path(QUrl::FullyEncoded);
        if (url.hasQuery()) secrets << url.query() << url.query(QUrl::FullyEncoded);
        if (!url.userInfo().isEmpty()) secrets << url.userInfo();
    }
    if (!settings.url.isEmpty()) secrets << settings.url;
    // The longest first, so that a part of a longer secret does not leave the rest behind.
    std::sort(secrets.begin(), secrets.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets) {
        if (!secret.isEmpty()) out.replace(secret, QStringLiteral("***"));
    }
    return out;
}

}  // namespace lumtrell
