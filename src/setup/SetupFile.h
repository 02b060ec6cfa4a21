#pragma once
// A setup file: the part of the settings that moves to another machine or is shared with
// others, as JSON. It holds the sites' addresses, names and own-login flags, the two
// intervals, the sign-in rules with their own settings, the plan and the notification
// channel; the channel's secrets (notify_token, and notify_url's query and user
// information) only when the export was asked to carry them. Nothing else of the settings
// file goes in: not the language, not the rest time, no key Lumtrell does not know.
//
//   {"app": "lumtrell-setup", "format": 1, "secrets": false,
//    "sites": [8 texts], "siteNames": [8 texts], "ownLogin": [8 bools],
//    "refreshMinutes": 10, "siteIntervalSeconds": 5,
//    "rules": [{"rule": "1|P|…", "own": {"success": "…", "failure": "…"}}],
//    "plan": {"signInWindow": …, "quietHours": …, "refreshVariation": …, "siteVariation": …},
//    "notify": {"channel": …, "url": …, "token": …, "chat": …, "method": …, "body": …,
//               "on": …, "digestTime": …}}
//
// Only "app" and "format" must be there: a part the file leaves out is left as it is by an
// import (a file of rules alone shares a forum's rules). A part that is there takes the
// place of the settings' part as a whole: an empty site in "sites" empties that site.
//
// A file is read whole or not at all: a key that is not one of the above, a value of the
// wrong kind, a rule the sign-in pass would skip, a success or failure text that does not
// compile, a plan or notification value the settings refuse, more than eight sites, a line
// break in a text, a newer format or a file of another program refuse it, with the reason.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "config/LumtrellSettings.h"
#include "config/Settings.h"
#include "config/SiteSlots.h"

namespace lumtrell {

inline constexpr int kSetupFormat = 1;
inline constexpr char kSetupAppMarker[] = "lumtrell-setup";
// No setup file is this large: a larger one is refused before a byte of it is read.
inline constexpr qint64 kMaxSetupFileBytes = 4LL * 1024 * 1024;

struct SetupRule {
    QString text;
    QMap<QString, QString> own;
    bool operator==(const SetupRule&) const = default;
};

struct Setup {
    // Whether notify holds the channel's secrets as the settings had them; without them the
    // token is empty and the address has no query.
    bool secrets = false;
    std::optional<std::array<QString, kSiteCount>> sites;
    std::optional<std::array<QString, kSiteCount>> siteNames;
    std::optional<std::array<bool, kSiteCount>> ownLogin;
    std::optional<qint32> refreshMinutes;
    std::optional<qint32> siteIntervalSeconds;
    std::optional<std::vector<SetupRule>> rules;
    std::optional<PlanTexts> plan;
    std::optional<NotifyTexts> notify;
    bool operator==(const Setup&) const = default;
};

// The whole setup of the settings; the notification secrets only withSecrets.
Setup SetupOf(const Settings& settings, bool withSecrets);

// A notification address without what counts as its secret: its query and its user
// information (a webhook's key, a password).
QString WithoutSecret(const QString& url);

QByteArray SetupJson(const Setup& setup);

// A file read: the setup, or why there is none (for the user).
struct SetupRead {
    std::optional<Setup> setup;
    QString problem;
};
SetupRead ReadSetupJson(const QByteArray& bytes);
// Refuses a file that is no regular file or is larger than kMaxSetupFileBytes unread.
SetupRead ReadSetupFile(const QString& path);

// Writes the file in one step, for the user's eyes alone when it holds secrets. Why it was
// not written, empty when it was.
QString WriteSetupFile(const QString& path, const Setup& setup);

// The settings after an import of the setup: the parts the setup has take the place of the
// settings' own; everything else, and every text that stays the same, is left as it was
// (with its bytes). From a file without secrets, the channel's token and address keep the
// settings' secrets while the channel is the same and the address reads the same without
// them.
Settings WithSetup(const Settings& settings, const Setup& setup);

// One thing an import changes, for the user to see before it is done. Notification secrets
// are never shown, only that they change.
struct SetupChange {
    enum class Kind { Added, Replaced, Removed };
    Kind kind = Kind::Added;
    QString what;  // "站点3 地址", "签到规则2", "计划：签到时段", "通知：notify_url"
    QString before;  // empty for Added
    QString after;   // empty for Removed
    bool operator==(const SetupChange&) const = default;
};
QList<SetupChange> SetupChanges(const Settings& before, const Settings& after);
// "新增 站点3 地址：http://…", "替换 签到规则1：… → …", "删除 站点名称5：…".
QString SetupChangeText(const SetupChange& change);

// The settings file's mode after a save of the settings: whether it must be the user's
// alone because it holds a notification secret.
bool SettingsHoldSecret(const Settings& settings);

}  // namespace lumtrell
