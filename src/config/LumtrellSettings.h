#pragma once
// Lumtrell's own section of the settings file, [Lumtrell], as one typed value: the plan's
// texts, the notification settings as written, rest_unwatched, the language, the sites'
// names and which of them log in apart. It is read
// from the section once, and a save writes back only the keys whose value changed, through
// the section's map: a key the user left alone keeps its line, a key the file lacks is not
// added while its value is the default, and keys Lumtrell does not know stay as they are.
//
// The texts are kept as written; what they mean and what is wrong with them is for the
// plan, the notifier and the language to say.

#include <QMap>
#include <QString>
#include <array>

#include "config/Settings.h"
#include "config/SiteNames.h"

namespace lumtrell {

// The keys of [Lumtrell].
inline constexpr char16_t kSignInWindowKey[] = u"signin_window";
inline constexpr char16_t kQuietHoursKey[] = u"quiet_hours";
inline constexpr char16_t kRefreshVariationKey[] = u"refresh_variation";
inline constexpr char16_t kSiteVariationKey[] = u"site_variation";
inline constexpr char16_t kNotifyKey[] = u"notify";
inline constexpr char16_t kNotifyUrlKey[] = u"notify_url";
inline constexpr char16_t kNotifyTokenKey[] = u"notify_token";
inline constexpr char16_t kNotifyChatKey[] = u"notify_chat";
inline constexpr char16_t kNotifyMethodKey[] = u"notify_method";
inline constexpr char16_t kNotifyBodyKey[] = u"notify_body";
inline constexpr char16_t kNotifyOnKey[] = u"notify_on";
inline constexpr char16_t kDigestTimeKey[] = u"digest_time";
// Minutes the window may stay inactive before the page in view rests (frozen until the
// window is activated or a pass needs it); 0 never.
inline constexpr char16_t kRestUnwatchedKey[] = u"rest_unwatched";
// "zh" or "en".
inline constexpr char16_t kLanguageKey[] = u"language";
// site_name1..site_name8: the name a site's tab and messages show in place of "站点N".
inline constexpr char16_t kSiteNameKeyPrefix[] = u"site_name";
QString SiteNameKey(int slot);
// own_login1..own_login8: "1" gives the slot a browser profile of its own (its own cookies
// and logins); the others share one.
inline constexpr char16_t kOwnLoginKeyPrefix[] = u"own_login";
QString OwnLoginKey(int slot);

inline constexpr int kDefaultRestUnwatchedMinutes = 5;

// What is wrong with a value of the section: the key it is about, empty for a problem of
// several values together, and the text the user reads.
struct SettingProblem {
    QString key;
    QString text;
    bool operator==(const SettingProblem&) const = default;
};

// The texts of the plan as the user types them (empty: off).
struct PlanTexts {
    QString signInWindow{};
    QString quietHours{};
    QString refreshVariation{};
    QString siteVariation{};
    bool operator==(const PlanTexts&) const = default;
};

// The notification keys' texts as the file holds them (empty: the key is missing or empty).
struct NotifyTexts {
    QString channel{};
    QString url{};
    QString token{};
    QString chat{};
    QString method{};
    QString body{};
    QString on{};
    QString digestTime{};
    bool operator==(const NotifyTexts&) const = default;
};

// The value a notification key is not added with when the file lacks it.
inline constexpr char16_t kDefaultNotifyChannel[] = u"off";
inline constexpr char16_t kDefaultNotifyMethod[] = u"POST";
inline constexpr char16_t kDefaultNotifyOn[] = u"failures";

struct LumtrellSettings {
    PlanTexts plan;
    NotifyTexts notify;
    // rest_unwatched: the default when it is missing or no whole number from 0 to a week.
    int restUnwatchedMinutes = kDefaultRestUnwatchedMinutes;
    QString language;  // as written
    // Slot N's name at N - 1, each as CleanSiteName makes it (empty: none); a longer name
    // in the file is read cut, and one written is written cut.
    SiteNameList siteNames{};
    // Slot N's own login at N - 1.
    std::array<bool, kSiteCount> ownLogins{};

    // The section's keys, read; a missing key gives its default.
    static LumtrellSettings Read(const QMap<QString, SettingText>& own);
    // Puts every value that differs from what `own` holds into it (PutUnlessDefault);
    // nothing else in `own` changes.
    void WriteTo(QMap<QString, SettingText>& own) const;

    bool operator==(const LumtrellSettings&) const = default;
};

// Puts one value into the section: a key the file has is edited in place (its loaded
// bytes kept beside the new text), a key it lacks is added only when the value is not
// `byDefault`, so that a file without the key stays as it is.
void PutUnlessDefault(QMap<QString, SettingText>& own, const QString& key, const QString& value,
                      const QString& byDefault);

}  // namespace lumtrell
