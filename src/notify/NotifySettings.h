#pragma once
// The push notification settings: which service a message goes to, what it needs there,
// what is worth a message and when the daily digest goes out. They live in Lumtrell's own
// section of the settings file; a file without them keeps notifications off.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "config/Settings.h"

namespace lumtrell {

enum class Channel { Off, Ntfy, Bark, ServerChan, PushPlus, Telegram, Webhook };

// The keys in [Lumtrell].
inline constexpr char kNotifyKey[] = "notify";
inline constexpr char kNotifyUrlKey[] = "notify_url";
inline constexpr char kNotifyTokenKey[] = "notify_token";
inline constexpr char kNotifyChatKey[] = "notify_chat";
inline constexpr char kNotifyMethodKey[] = "notify_method";
inline constexpr char kNotifyBodyKey[] = "notify_body";
inline constexpr char kNotifyOnKey[] = "notify_on";
inline constexpr char kDigestTimeKey[] = "digest_time";

struct NotifySettings {
    Channel channel = Channel::Off;
    QString url;    // the server and topic, the device address, a webhook, or a relay
    QString token;  // a SendKey, a token, a bot token, an ntfy access token
    QString chat;   // a Telegram chat id
    QString method = QStringLiteral("POST");  // a webhook's: GET or POST
    QString body;   // a webhook's body template (JSON when it starts with "{", else a form)
    bool everything = false;  // notify_on=all; failures only otherwise
    std::optional<QTime> digestTime;  // none: no daily digest

    bool operator==(const NotifySettings&) const = default;
};

// The settings and what is wrong with the values as written: a value that names nothing
// known (it is then taken as its default) or a channel that lacks what it needs. The
// texts never hold a token or an address.
struct NotifySettingsRead {
    NotifySettings settings;
    QStringList problems;
};

// The key's word for a channel ("ntfy"), and the name the dialog shows ("Server酱").
QString ChannelKeyword(Channel channel);
QString ChannelName(Channel channel);
std::optional<Channel> ChannelOfKeyword(const QString& keyword);

NotifySettingsRead ReadNotifySettings(const QMap<QString, SettingText>& own);
// Whether the settings hold a push service's secret: a notify_token, or a query in
// notify_url (a webhook's key), whether or not notifications are on.
bool HoldsNotifySecret(const QMap<QString, SettingText>& own);
// What is missing or malformed for the channel (no secret in any text).
QStringList NotifySettingsProblems(const NotifySettings& settings);
// Puts the settings into Lumtrell's section: a key the file has is edited in place (its
// loaded bytes kept), a key it lacks is added only when its value is not the default, so
// that a file without notification keys stays as it is.
void WriteNotifySettings(const NotifySettings& settings, QMap<QString, SettingText>& own);

}  // namespace lumtrell
