#pragma once
// The settings as one value: what the settings file holds and the window shows. The window
// moves a Settings into its controls after a load and takes one from them for a save;
// "unsaved changes" is two of them compared.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "config/SiteSlots.h"

namespace lumtrell {

// A text as the settings file holds it: the bytes read and the text they decode to.
struct StoredText {
    QByteArray bytes;
    QString text;

    bool operator==(const StoredText&) const = default;
};

// A text of the settings: what the user sees, and what the file held for it when it was
// loaded. A text still equal to the loaded one is saved as the loaded bytes, unchanged;
// any other text is encoded in the file's own encoding. Two texts are equal when they read
// the same, whatever their bytes.
struct SettingText {
    QString text;
    std::optional<StoredText> loaded;

    SettingText() = default;
    explicit SettingText(QString shown) : text(std::move(shown)) {}
    static SettingText Loaded(StoredText stored) {
        SettingText kept(stored.text);
        kept.loaded = std::move(stored);
        return kept;
    }
    // Another text in the same place: the loaded bytes stay beside it, and are what a save
    // writes again once the text is the loaded one.
    SettingText edited(const QString& shown) const {
        SettingText next = *this;
        next.text = shown;
        return next;
    }

    bool operator==(const SettingText& other) const { return text == other.text; }
};

// One sign-in rule: its text in the sign-in section, and the rule's own settings in
// Lumtrell's per-rule section, which follow the rule when a save renumbers the rules.
struct RuleSetting {
    SettingText text;
    QMap<QString, QString> own;  // name -> value

    bool operator==(const RuleSetting&) const = default;
};

struct Settings {
    std::array<SettingText, kSiteCount> siteUris;  // "站点配置" siteuri1..8
    // The intervals: the numbers loaded (whatever their range) until the user moves a
    // slider, then the slider's. A save writes one in decimal unless the file's text
    // already gives that number.
    qint32 refreshMinutes = kDefaultRefreshMinutes;      // "时间配置" reloadinterval
    qint32 siteIntervalSeconds = kDefaultSiteIntervalSeconds;  // "时间配置" siteinterval
    // The interval texts as read, for the captions (empty when the file has none). They
    // only say how a loaded number was written, and take no part in a comparison.
    QString refreshText;
    QString siteIntervalText;
    std::vector<RuleSetting> rules;  // "自动签到" in numeric key order
    // Lumtrell's own settings, section "Lumtrell": key -> value, read and written through
    // LumtrellSettings. The Windows program leaves the section alone; a file without it
    // gives every setting its default.
    QMap<QString, SettingText> own;

    // Whether a save would write anything the user could see differently.
    bool operator==(const Settings& other) const {
        return siteUris == other.siteUris && refreshMinutes == other.refreshMinutes &&
               siteIntervalSeconds == other.siteIntervalSeconds && rules == other.rules &&
               own == other.own;
    }
};

}  // namespace lumtrell
