/*
 * Turns the [Lumtrell] key map into a LumtrellSettings value and back. Read takes each key's
 * loaded text, and a missing key gives an empty text, the rest_unwatched default, or off. WriteTo
 * compares each field with what the map already reads as and calls PutUnlessDefault only where
 * they differ. An unchanged key therefore keeps its loaded bytes, and a missing key stays missing
 * while its value is the default.
 */
#include "config/LumtrellSettings.h"

namespace lumtrell {

namespace {

// These overloads let the templates below take either a constexpr key array or a built key such as
// SiteNameKey(3).
QString Key(const char16_t* key) { return QString::fromUtf16(key); }
QString Key(const QString& key) { return key; }

// The loaded text of a key, empty when the section lacks it.
template <typename K>
QString TextOf(const QMap<QString, SettingText>& own, const K& key) {
    // On a missing key QMap::value gives a default SettingText, whose text is empty.
    return own.value(Key(key)).text;
}

int RestUnwatchedOf(const QMap<QString, SettingText>& own) {
    const auto kept = own.constFind(Key(kRestUnwatchedKey));
    if (kept == own.cend()) return kDefaultRestUnwatchedMinutes;
    bool ok = false;
    // Blanks are trimmed first, so " 10 " gives 10; "abc" fails ok, and a week is 10080 minutes.
    const int minutes = kept->text.trimmed().toInt(&ok);
    // Whatever is not a whole number of minutes from 0 to a week counts as not given.
    return ok && minutes >= 0 && minutes <= 7 * 24 * 60 ? minutes : kDefaultRestUnwatchedMinutes;
}

}  // namespace

QString SiteNameKey(int slot) { return Key(kSiteNameKeyPrefix) + QString::number(slot); }
QString OwnLoginKey(int slot) { return Key(kOwnLoginKeyPrefix) + QString::number(slot); }

namespace {

// "1" (blanks around it allowed) is on; anything else, and a missing key, off.
bool OwnLoginOf(const QMap<QString, SettingText>& own, int slot) {
    return TextOf(own, OwnLoginKey(slot)).trimmed() == QLatin1String("1");
}

}  // namespace

void PutUnlessDefault(QMap<QString, SettingText>& own, const QString& name, const QString& value,
                      const QString& byDefault) {
    // A present key is edited even to its default, so the file keeps saying what the user chose.
    // Since edited keeps the loaded bytes, a text turned back to the loaded one is saved as the
    // old bytes.
    if (const auto it = own.find(name); it != own.end()) {
        it.value() = it.value().edited(value);
    } else if (value != byDefault) {
        own.insert(name, SettingText(value));
    }
}

LumtrellSettings LumtrellSettings::Read(const QMap<QString, SettingText>& own) {
    LumtrellSettings read;
    read.plan = {TextOf(own, kSignInWindowKey), TextOf(own, kQuietHoursKey), TextOf(own, kRefreshVariationKey),
                 TextOf(own, kSiteVariationKey)};
    read.notify = {TextOf(own, kNotifyKey),       TextOf(own, kNotifyUrlKey),  TextOf(own, kNotifyTokenKey),
                   TextOf(own, kNotifyChatKey),   TextOf(own, kNotifyMethodKey), TextOf(own, kNotifyBodyKey),
                   TextOf(own, kNotifyOnKey),     TextOf(own, kDigestTimeKey)};
    read.restUnwatchedMinutes = RestUnwatchedOf(own);
    read.language = TextOf(own, kLanguageKey);
    for (int slot = 1; slot <= kSiteCount; ++slot)
        read.siteNames[size_t(slot - 1)] = CleanSiteName(TextOf(own, SiteNameKey(slot)));
    for (int slot = 1; slot <= kSiteCount; ++slot) read.ownLogins[size_t(slot - 1)] = OwnLoginOf(own, slot);
    return read;
}

void LumtrellSettings::WriteTo(QMap<QString, SettingText>& own) const {
    // Equal texts skip the call entirely, so an empty value for a missing key inserts nothing and
    // the loaded entry stays untouched.
    const auto put = [&own](const auto& key, const QString& value, const QString& byDefault) {
        if (value != TextOf(own, key)) PutUnlessDefault(own, Key(key), value, byDefault);
    };
    put(kSignInWindowKey, plan.signInWindow, QString());
    put(kQuietHoursKey, plan.quietHours, QString());
    put(kRefreshVariationKey, plan.refreshVariation, QString());
    put(kSiteVariationKey, plan.siteVariation, QString());
    put(kNotifyKey, notify.channel, Key(kDefaultNotifyChannel));
    put(kNotifyUrlKey, notify.url, QString());
    put(kNotifyTokenKey, notify.token, QString());
    put(kNotifyChatKey, notify.chat, QString());
    put(kNotifyMethodKey, notify.method, Key(kDefaultNotifyMethod));
    put(kNotifyBodyKey, notify.body, QString());
    put(kNotifyOnKey, notify.on, Key(kDefaultNotifyOn));
    put(kDigestTimeKey, notify.digestTime, QString());
    // A number is written only when it is another than the section gives.
    if (restUnwatchedMinutes != RestUnwatchedOf(own)) {
        PutUnlessDefault(own, Key(kRestUnwatchedKey), QString::number(restUnwatchedMinutes),
                         QString::number(kDefaultRestUnwatchedMinutes));
    }
    put(kLanguageKey, language, QString());
    // A name the file holds longer or with blanks around it stays as written while it reads
    // as the same name.
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const QString name = CleanSiteName(siteNames[size_t(slot - 1)]);
        // Both sides go through CleanSiteName, so a stored text that cleans to the same name is
        // not rewritten.
        if (name != CleanSiteName(TextOf(own, SiteNameKey(slot)))) put(SiteNameKey(slot), name, QString());
    }
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const bool ownLogin = ownLogins[size_t(slot - 1)];
        // The comparison is on the parsed meaning, so " 1 " in the file stays when the slot is on.
        // Turning a missing slot on adds "1"; turning it off adds nothing, since "0" is the
        // default.
        if (ownLogin != OwnLoginOf(own, slot))
            PutUnlessDefault(own, OwnLoginKey(slot), ownLogin ? QStringLiteral("1") : QStringLiteral("0"),
                             QStringLiteral("0"));
    }
}

}  // namespace lumtrell
