/*
 * Turns the settings file's notify texts into NotifySettings and back. ReadNotifySettings takes
 * each key in turn, keeps a value it recognizes, and records a problem naming the key for one it
 * refuses, which then keeps its default; after that it appends NotifySettingsProblems, which has
 * no key. kChannels is the single table behind the keyword, the shown name and the keyword lookup.
 * WriteNotifySettings first reads the current texts, so that a text which already reads as the new
 * value, and was not refused, is left as written.
 */
#include "notify/NotifySettings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "browser/BrowserRequest.h"
#include "plan/RunPlan.h"

namespace lumtrell {

namespace {

// The names of the services themselves stay as they are; only a name in words is translated.
struct ChannelWords {
    Channel channel;
    const char* keyword;
    const char* name;
};

// Holds one row for each of the seven Channel values. keyword is the word the file holds. name
// goes through translate in ChannelName; QT_TRANSLATE_NOOP only marks a name for translation, and
// a name without it comes back as written.
constexpr ChannelWords kChannels[] = {
    {Channel::Off, "off", QT_TRANSLATE_NOOP("lumtrell::NotifySettings", "关闭")},
    {Channel::Ntfy, "ntfy", "ntfy"},
    {Channel::Bark, "bark", "Bark"},
    {Channel::ServerChan, "serverchan", "Server酱"},
    {Channel::PushPlus, "pushplus", "PushPlus"},
    {Channel::Telegram, "telegram",
     QT_TRANSLATE_NOOP("lumtrell::NotifySettings", "Telegram 机器人")},
    {Channel::Webhook, "webhook",
     QT_TRANSLATE_NOOP("lumtrell::NotifySettings", "网页钩子（webhook）")},
};

// A hand-edited value shown in a problem: short, on one line.
QString Shown(const QString& value) {
    // simplified() turns any run of whitespace, newlines included, into one space. A 30-character
    // value then shows its first 24 characters followed by "…".
    QString shown = value.simplified();
    if (shown.size() > 24) shown = shown.left(24) + QStringLiteral("…");
    return shown;
}

}  // namespace

// Returns an empty string only for a Channel value outside the table. Every enumerator has a row,
// so that takes a value cast from outside the enum.
QString ChannelKeyword(Channel channel) {
    for (const ChannelWords& words : kChannels) {
        if (words.channel == channel) return QString::fromLatin1(words.keyword);
    }
    return QString();
}

QString ChannelName(Channel channel) {
    for (const ChannelWords& words : kChannels) {
        if (words.channel == channel)
            return QCoreApplication::translate("lumtrell::NotifySettings", words.name);
    }
    return QString();
}

std::optional<Channel> ChannelOfKeyword(const QString& keyword) {
    // Case and surrounding spaces are ignored, so " NTFY " gives Channel::Ntfy. An unknown word
    // gives nullopt, which ReadNotifySettings turns into a refused notify key.
    const QString word = keyword.trimmed().toLower();
    for (const ChannelWords& words : kChannels) {
        if (word == QLatin1String(words.keyword)) return words.channel;
    }
    return std::nullopt;
}

QStringList NotifySettingsRead::problemTexts() const {
    QStringList texts;
    for (const SettingProblem& problem : problems) texts << problem.text;
    return texts;
}

// A blank text is never a problem; the field just keeps its default. Problems come in a fixed
// order: notify, notify_method, notify_on and digest_time, then what the channel lacks.
NotifySettingsRead ReadNotifySettings(const NotifyTexts& texts) {
    NotifySettingsRead read;
    NotifySettings& settings = read.settings;
    const auto refused = [&read](const char16_t* key, const QString& text) {
        read.problems << SettingProblem{QString::fromUtf16(key), text};
    };

    // An unknown channel word leaves settings.channel at its default, Off, so the channel checks
    // below find nothing to add.
    if (const QString channel = texts.channel.trimmed(); !channel.isEmpty()) {
        if (const std::optional<Channel> known = ChannelOfKeyword(channel)) {
            settings.channel = *known;
        } else {
            //: Starts with the key as written in the settings file.
            refused(kNotifyKey, QCoreApplication::translate(
                                 "lumtrell::NotifySettings",
                                 "notify=%1 不是可用的通知方式，通知已关闭（可用：off、ntfy、bark、"
                                 "serverchan、pushplus、telegram、webhook）")
                                 .arg(Shown(channel)));
        }
    }
    settings.url = texts.url.trimmed();
    settings.token = texts.token.trimmed();
    settings.chat = texts.chat.trimmed();
    // The body keeps its spaces and newlines; Webhook in PushRequest trims it only when it builds
    // the request.
    settings.body = texts.body;
    // The method is upper-cased, so "get" reads as GET. Any other word keeps the default POST.
    if (const QString method = texts.method.trimmed().toUpper(); !method.isEmpty()) {
        if (method == QStringLiteral("GET") || method == QStringLiteral("POST")) {
            settings.method = method;
        } else {
            //: Starts with the key as written in the settings file.
            refused(kNotifyMethodKey, QCoreApplication::translate(
                                 "lumtrell::NotifySettings",
                                 "notify_method=%1 应为 GET 或 POST，按 POST 发送")
                                 .arg(Shown(method)));
        }
    }
    // "failures" is accepted without changing anything, because everything is already false by
    // default.
    if (const QString on = texts.on.trimmed().toLower(); !on.isEmpty()) {
        if (on == QStringLiteral("all")) {
            settings.everything = true;
        } else if (on != QStringLiteral("failures")) {
            //: Starts with the key as written in the settings file.
            refused(kNotifyOnKey, QCoreApplication::translate(
                                 "lumtrell::NotifySettings",
                                 "notify_on=%1 应为 failures 或 all，只报失败")
                                 .arg(Shown(on)));
        }
    }
    // When the time cannot be read, digestTime stays empty and no daily digest is sent.
    if (const QString digest = texts.digestTime.trimmed(); !digest.isEmpty()) {
        if (const std::optional<QTime> time = ReadClockTime(digest)) {
            settings.digestTime = *time;
        } else {
            //: Starts with the key as written in the settings file.
            refused(kDigestTimeKey, QCoreApplication::translate(
                                 "lumtrell::NotifySettings",
                                 "digest_time=%1 不是 HH:MM 时间，不发每日汇总")
                                 .arg(Shown(digest)));
        }
    }
    // What the channel lacks is about the values together: no one key was refused.
    for (const QString& problem : NotifySettingsProblems(settings)) read.problems << SettingProblem{QString(), problem};
    return read;
}

bool HoldsNotifySecret(const NotifyTexts& texts) {
    return !texts.token.trimmed().isEmpty() || !QUrl(texts.url.trimmed()).query().isEmpty();
}

QStringList NotifySettingsProblems(const NotifySettings& settings) {
    QStringList problems;
    const QString name = ChannelName(settings.channel);
    // ServerChan, PushPlus and Telegram have their own addresses in PushRequest, so they need no
    // url; a url that is given is still checked below.
    const bool needsUrl = settings.channel == Channel::Ntfy || settings.channel == Channel::Bark ||
                          settings.channel == Channel::Webhook;
    if (needsUrl && settings.url.isEmpty()) {
        problems << QCoreApplication::translate("lumtrell::NotifySettings",
                                                "%1 需要 notify_url（地址）")
                        .arg(name);
    } else if (settings.channel != Channel::Off && !settings.url.isEmpty()) {
        // A webhook's address may hold the message's fields: they are checked as text.
        static const QRegularExpression field(QStringLiteral("\\{\\w+\\}"));
        const QString checked = settings.channel == Channel::Webhook
                                    ? QString(settings.url).replace(field, QStringLiteral("x"))
                                    : settings.url;
        if (!IsWebAddress(checked))
            problems << QCoreApplication::translate("lumtrell::NotifySettings",
                                                    "%1 的 notify_url 不是 http(s) 地址")
                            .arg(name);
    }
    if (settings.channel == Channel::Ntfy && IsWebAddress(settings.url) &&
        QUrl(settings.url).path().section(QLatin1Char('/'), -1).isEmpty()) {
        problems << QCoreApplication::translate(
            "lumtrell::NotifySettings", "ntfy 的 notify_url 需要带主题，如 https://ntfy.sh/主题");
    }
    const bool needsToken = settings.channel == Channel::ServerChan || settings.channel == Channel::PushPlus ||
                            settings.channel == Channel::Telegram;
    if (needsToken && settings.token.isEmpty())
        problems << QCoreApplication::translate("lumtrell::NotifySettings", "%1 需要 notify_token")
                        .arg(name);
    if (settings.channel == Channel::Telegram && settings.chat.isEmpty())
        problems << QCoreApplication::translate("lumtrell::NotifySettings",
                                                "%1 需要 notify_chat（会话编号）")
                        .arg(name);
    // This is the same GET-with-JSON rule that Webhook in PushRequest applies when it builds the
    // request. Here it is reported along with the other problems.
    if (settings.channel == Channel::Webhook && settings.method == QStringLiteral("GET") &&
        settings.body.trimmed().startsWith(QLatin1Char('{')))
        problems << QCoreApplication::translate(
            "lumtrell::NotifySettings", "GET 请求不能带 JSON 内容模板，请改用 POST 或表单模板");
    return problems;
}

void WriteNotifySettings(const NotifySettings& settings, NotifyTexts& texts) {
    // A value that reads as the file's keeps the file's text ("get" stays "get"), unless
    // that text was refused.
    const NotifySettingsRead current = ReadNotifySettings(texts);
    // A text is rewritten when the new value differs from what it reads as, or when its key was
    // refused. Channel problems have an empty key, so they never count as a refusal. For example,
    // "PUT" was refused and read as POST, so saving POST writes "POST" in its place.
    const auto put = [&](const char16_t* key, QString& text, bool same, const QString& value) {
        const QString name = QString::fromUtf16(key);
        const bool refused = std::any_of(current.problems.cbegin(), current.problems.cend(),
                                         [&](const SettingProblem& problem) { return problem.key == name; });
        if (!same || refused) text = value;
    };
    const NotifySettings& was = current.settings;
    put(kNotifyKey, texts.channel, settings.channel == was.channel, ChannelKeyword(settings.channel));
    put(kNotifyUrlKey, texts.url, settings.url == was.url, settings.url);
    put(kNotifyTokenKey, texts.token, settings.token == was.token, settings.token);
    put(kNotifyChatKey, texts.chat, settings.chat == was.chat, settings.chat);
    put(kNotifyMethodKey, texts.method, settings.method == was.method, settings.method);
    put(kNotifyBodyKey, texts.body, settings.body == was.body, settings.body);
    put(kNotifyOnKey, texts.on, settings.everything == was.everything,
        settings.everything ? QStringLiteral("all") : QStringLiteral("failures"));
    // Comparing optionals means that removing the time writes an empty text. A set time is written
    // as "HH:mm".
    put(kDigestTimeKey, texts.digestTime, settings.digestTime == was.digestTime,
        settings.digestTime ? settings.digestTime->toString(QStringLiteral("HH:mm")) : QString());
}

}  // namespace lumtrell
