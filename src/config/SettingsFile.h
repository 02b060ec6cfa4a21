#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "config/Slots.h"

namespace lumtrell {

// A text as the settings file holds it: the bytes read and the text they decode to.
struct StoredText {
    QByteArray bytes;
    QString text;
};

struct LoadedSettings {
    std::array<StoredText, kSiteCount> siteUris;  // "站点配置" siteuri1..8
    StoredText reloadInterval;  // "时间配置" reloadinterval, as read (may be empty)
    StoredText siteInterval;    // "时间配置" siteinterval, as read (may be empty)
    std::vector<StoredText> rules;  // "自动签到" rules in numeric key order
};

// A text to write: what the control shows now, and what it held when loaded, if it was
// loaded. When text == loaded->text the loaded bytes are written unchanged; otherwise the
// text is encoded (in the file's own encoding) with CR and LF removed.
struct TextToSave {
    QString text;
    std::optional<StoredText> loaded;
};

struct SettingsToSave {
    std::array<TextToSave, kSiteCount> siteUris;
    // The sliders' kept values, written in decimal.
    qint32 reloadInterval = kDefaultRefreshMinutes;
    qint32 siteInterval = kDefaultSiteIntervalSeconds;
    std::vector<TextToSave> rules;
};

// dataDir + "/Lumtrek配置文件.ini"
QString SettingsPath(const QString& dataDir);

// Reads every value the window shows. A missing or unreadable file gives empty texts and
// no rules. The rules are the keys of the sign-in section written as positive decimal
// numbers ("1", "2", ...), in numeric order; a number missing from the sequence gives no
// item, and of duplicate keys the first counts. Nothing is cut, whatever its length.
LoadedSettings LoadSettingsFile(const QString& path);

// Applies the writes of a save to the file's content (the eight addresses, the two
// intervals, the sign-in section removed and written anew as keys 1..n) and replaces the
// file in one step. Everything else in the file survives. False when the file could not
// be read or written; the file is then unchanged.
bool SaveSettingsFile(const QString& path, const SettingsToSave& values);

// The number of rules in the section (GB18030 bytes), counted as LoadSettingsFile finds
// them; 0 for a missing file or section.
int CountSectionKeys(const QString& path, const QByteArray& section);

}  // namespace lumtrell
