#pragma once

// The program's version block: a Windows VS_VERSIONINFO structure that the executable
// carries (in a .rsrc resource on Windows, in the ".lumtrell_version" section elsewhere),
// the small reader that finds it in a file, and the short version text of the title.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

namespace lumtrell {

// One StringTable of the StringFileInfo block: its key (language id and code page as
// 8 hex digits, e.g. "080404B0") and its name/value strings in order.
struct VersionStringTable {
    QString key;
    QList<std::pair<QString, QString>> strings;
};

// What BuildVersionBlock lays out. The defaults describe no program; use
// ProgramVersionBlockLayout for the real one.
struct VersionBlockLayout {
    std::array<quint16, 4> fileVersion{0, 0, 0, 0};     // VS_FIXEDFILEINFO file version
    std::array<quint16, 4> productVersion{0, 0, 0, 0};  // VS_FIXEDFILEINFO product version
    QList<VersionStringTable> stringTables;             // no tables: no StringFileInfo block
    // The raw value of "\VarFileInfo\Translation" (4 bytes per language/code-page pair).
    // Absent: no VarFileInfo block at all.
    std::optional<QByteArray> translation;
};

// The 4-byte Translation entry for one language id and code page (both little-endian).
QByteArray TranslationEntry(quint16 language, quint16 codePage);

// The block the program carries: the given 4-part version, Simplified Chinese (0x0804)
// with code page 1200 (0x04B0), FileVersion and ProductVersion "a.b.c.d".
VersionBlockLayout ProgramVersionBlockLayout(const std::array<quint16, 4>& version);

// Lays out a VS_VERSIONINFO block in the Windows layout (VS_FIXEDFILEINFO, StringFileInfo
// with its StringTables, VarFileInfo with Translation), little-endian, 32-bit aligned.
QByteArray BuildVersionBlock(const VersionBlockLayout& layout);

// The FileVersion string of the first version block found in `fileBytes`, looked up
// through the first translation entry. Empty when there is no block, no translation
// or no FileVersion string for that translation.
QString FileVersionStringOf(QByteArrayView fileBytes);

// FileVersionStringOf the contents of the file at `path`; empty on any failure.
QString ReadFileVersionString(const QString& path);

// The 4-part rule: "1.3.0.0" gives "1.3"; a text that does not split into exactly four
// dot-separated parts (the empty text after a final dot is no part) comes back whole.
QString ShortenVersion(const QString& fileVersion);

// ShortenVersion of the running executable's FileVersion; empty when it has none.
QString ReadVersionText();

}  // namespace lumtrell
