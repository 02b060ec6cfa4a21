#pragma once
// A push message and the one HTTP request that carries it to the chosen service. Pure:
// the sender makes the request, the tests read its shape.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

#include "notify/NotifySettings.h"

namespace lumtrell {

struct PushMessage {
    QString title;
    QString text;
    int site = 0;     // the site slot it is about; 0 for none (the digest, a test)
    QString verdict;  // the verdict or state word; empty for none
    QDateTime time;
};

struct PushRequest {
    QByteArray method;  // "GET" or "POST"
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

// The request, or what keeps it from being made (no secret in the text).
struct BuiltPush {
    std::optional<PushRequest> request;
    QString problem;
};

// The services' own addresses; notify_url, when given for ServerChan, PushPlus or Telegram,
// takes their place (a relay, or a Bot API server of one's own).
inline constexpr char kServerChanAddress[] = "https://sctapi.ftqq.com";
inline constexpr char kPushPlusAddress[] = "https://www.pushplus.plus";
inline constexpr char kTelegramAddress[] = "https://api.telegram.org";

BuiltPush BuildPush(const NotifySettings& settings, const PushMessage& message);

// The webhook's template with the message's fields put in: "{title}", "{text}", "{site}",
// "{verdict}" and "{time}", each escaped for a JSON string (json) or percent-encoded for a
// form or an address. A field's value is put in once, never read again as a template.
QByteArray FillTemplate(const QString& templ, const PushMessage& message, bool json);

// An address as the record, the status line and the dialog may show it: scheme, host and
// port, and "/***" in place of any path, query or user.
QString MaskedAddress(const QString& address);
// The text with every secret of the settings (token, chat, the address's path and query)
// replaced by "***": for the service's answers and the network's error texts.
QString WithoutSecrets(const QString& text, const NotifySettings& settings);

}  // namespace lumtrell
