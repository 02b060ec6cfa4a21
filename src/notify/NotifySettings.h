#pragma once
// The push notification settings: which service a message goes to, what it needs there,
// what is worth a message and when the daily digest goes out. They live in Lumtrell's own
// section of the settings file; a file without them keeps notifications off.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "config/LumtrellSettings.h"

namespace lumtrell {

enum class Channel { Off, Ntfy, Bark, ServerChan, PushPlus, Telegram, Webhook };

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
// known (it is then taken as its default; the problem names its key) or a channel that
// lacks what it needs (no key). The texts never hold a token or an address.
struct NotifySettingsRead {
    NotifySettings settings;
    QList<SettingProblem> problems;

    // The problems' texts, in order.
    QStringList problemTexts() const;
};

// The key's word for a channel ("ntfy"), and the name the dialog shows ("Server酱").
QString ChannelKeyword(Channel channel);
QString ChannelName(Channel channel);
std::optional<Channel> ChannelOfKeyword(const QString& keyword);

NotifySettingsRead ReadNotifySettings(const NotifyTexts& texts);
// Whether the settings hold a push service's secret: a notify_token, or a query in
// notify_url (a webhook's key), whether or not notifications are on.
bool HoldsNotifySecret(const NotifyTexts& texts);
// What is missing or malformed for the channel (no secret in any text).
QStringList NotifySettingsProblems(const NotifySettings& settings);
// Puts the settings into the texts: a value that reads as its text keeps that text ("get"
// stays "get") unless the text was refused; any other is written in the settings' words.
// A save adds a key the file lacks only when its value is not the default
// (LumtrellSettings::WriteTo).
void WriteNotifySettings(const NotifySettings& settings, NotifyTexts& texts);

}  // namespace lumtrell
