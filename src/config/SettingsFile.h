#pragma once

#include <QByteArray>
#include <QString>

#include "config/Settings.h"
#include "config/SiteSlots.h"

namespace lumtrell {

// dataDir + "/Lumtrek配置文件.ini"
QString SettingsPath(const QString& dataDir);

// The largest settings file (or window.ini) Lumtrell reads: anything larger is no settings
// file.
inline constexpr qint64 kMaxSettingsFileBytes = 64LL * 1024 * 1024;

// Why the file at path cannot be read as a settings file, for the user: it is not a regular
// file (a FIFO, a device, a folder, or a link to one of them) or is larger than
// kMaxSettingsFileBytes. Empty when it can, and when there is no file. Such a file is never
// opened: a FIFO would hold the start for ever and a device would never end.
QString SettingsFileProblem(const QString& path);

// Section names of Lumtrell's own settings (in the file's encoding like the others). The
// per-rule section holds keys "<rule number>.<name>", the rule number being the rule's key
// in the sign-in section.
inline constexpr char16_t kOwnSection[] = u"Lumtrell";
inline constexpr char16_t kOwnRuleSection[] = u"Lumtrell签到规则";

// Reads every value the window shows. A missing or unreadable file, or one with a
// SettingsFileProblem, gives empty texts,
// the default intervals and no rules. An interval's number is read from its text as the
// Windows program reads it (a UTF-8 file's full-width digits count as well); an empty
// one is the default. The rules are the keys of the sign-in section written as positive
// decimal numbers ("1", "2", ...), in numeric order; a number missing from the sequence
// gives no item, and of duplicate keys the first counts. Nothing is cut, whatever its
// length.
Settings LoadSettingsFile(const QString& path);

// Applies the writes of a save to the file's content (the eight addresses, the two
// intervals, the rules as keys 1..n of the sign-in section, Lumtrell's own settings, the
// per-rule settings under the new numbers) and replaces the file in one step. A key that
// already reads as its value keeps its line byte for byte (an interval: when its text gives
// the number); the rule keys are rewritten where they stand, and the sign-in section's
// comments and other keys stay in place. Everything else in the file survives; lines added
// end as the file's lines do; a file without Lumtrell's sections gets them only for
// settings that have a value. False when the file could not be read or written (a full
// disk; a folder that takes no new file, since the file is never written in place), or has
// a SettingsFileProblem; the file is then unchanged.
// ownerOnly makes the file the user's alone (0600), whatever its permissions were: it holds
// a secret.
bool SaveSettingsFile(const QString& path, const Settings& values, bool ownerOnly = false);

// Whether users other than its owner may read the file at path (its group or anyone);
// false where files have no Unix permissions, and when there is no file.
bool ReadableByOthers(const QString& path);

// The number of rules in the section (GB18030 bytes), counted as LoadSettingsFile finds
// them; 0 for a missing file or section.
int CountSectionKeys(const QString& path, const QByteArray& section);

}  // namespace lumtrell
