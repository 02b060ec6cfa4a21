#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumtrell {

// A private-profile (INI) file held in memory, read and edited the way the Windows
// profile functions do it, but parsed once and indexed, so a load or a save of many
// keys costs one pass over the file.
//
// Reading: CR LF, LF and CR all end a line. A header is a line whose first non-blank
// character is "["; its name runs to the first "]" (or the line's end) and is trimmed.
// A comment is a line whose first non-blank character is ";". Any other line with "="
// is a key line, split at the first "="; key and value are trimmed of blanks (space,
// tab, VT) and one matching pair of enclosing quotes is dropped from the value. Names
// match without regard to ASCII case; the first section of a name and the first key of
// a name win; keys before the first header cannot be reached.
//
// Writing edits only the lines concerned; every other line keeps its bytes, line end
// included. New lines end as the file's first line does (CR LF in a file without one).
//
// Names and values are bytes in the document's encoding: UTF-8 when the file starts
// with a UTF-8 byte-order mark (kept on output), UTF-8 when the file is strict UTF-8
// and holds at least one byte above 0x7F (written back without a mark), GB18030
// otherwise (a file in plain ASCII included). Searches step over whole characters, so
// the trail byte of a double-byte character never counts as "]" or as an ASCII letter.
//
// A text in GB18030 is almost never valid UTF-8: the Chinese section names of the
// settings file never are. A GB18030 file made only of characters whose two bytes also
// form a UTF-8 character ("楼" is C2 A5, UTF-8 for "¥") is read as UTF-8.
//
// The bytes written keep the document's encoding for the next read: a GB18030
// document whose edits have made it strict UTF-8 gets a GB18030 comment line in front,
// and a UTF-8 document without a mark into which bytes that are not UTF-8 were set gets
// the mark.
class IniDocument {
public:
    enum class Encoding { Gb18030, Utf8WithBom, Utf8 };

    struct Entry {
        QByteArray key;    // as spelled in the file, trimmed
        QByteArray value;  // as read: trimmed, enclosing quotes dropped
    };

    IniDocument();
    ~IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    static IniDocument fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    Encoding encoding() const { return encoding_; }
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

    bool hasSection(const QByteArray& section) const;
    // Whether the first section of that name holds a key of that name (even an empty one).
    bool hasKey(const QByteArray& section, const QByteArray& key) const;
    // The value of the first key of that name in the first section of that name; empty
    // when either is missing. Never cut, whatever its length.
    QByteArray value(const QByteArray& section, const QByteArray& key) const;
    // Every key line of the first section of that name, in file order, duplicates
    // included.
    QList<Entry> entries(const QByteArray& section) const;

    // Replaces the first matching key's line with key=value (keeping the key's spelling),
    // or adds key=value after the last key line of the section, or adds the section with
    // the key at the end of the document. CR and LF are dropped from the value, so a
    // value never breaks its line.
    void setValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    // Removes the header and the key lines of the first section of that name; its
    // comments, blank lines and other lines stay where they were. False when absent.
    bool RemoveSection(const QByteArray& section);
    // Makes the key lines of the section that `managed` picks (and any key line of a name in
    // `wanted`) hold exactly `wanted` (each value as setValue takes it; names distinct),
    // touching as few lines as it can. In the first section of that name each wanted key
    // takes a picked line: one that already reads as it (kept byte for byte), else one of
    // its value under another key (rewritten as key=value), else one of its key; the wanted
    // keys left over are added after the last picked line (after the last key line, or the
    // header, when none was picked), and the picked lines left over go. Comments, blank
    // lines and keys not picked stay where they stand. Later sections of that name lose
    // their picked lines. A section left with nothing but blank lines is removed (the first
    // one only when nothing is wanted); a missing one is added at the end when something is.
    void RewriteKeys(const QByteArray& section, const std::function<bool(const QByteArray& key)>& managed,
                     const QList<Entry>& wanted);

private:
    struct NameHash {
        size_t operator()(const QByteArray& name) const noexcept {
            return std::hash<std::string_view>{}(
                std::string_view(name.constData(), size_t(name.size())));
        }
    };
    template <typename Value>
    using NameIndex = std::unordered_map<QByteArray, Value, NameHash>;

    enum class Eol : quint8 { None, CrLf, Lf, Cr };
    struct Line {
        QByteArray text;
        Eol eol = Eol::None;
    };
    struct Section {
        Line header;
        QByteArray foldedName;
        std::vector<Line> body;
        qsizetype lastKeyLine = -1;
        // Folded key name -> index in body of its first key line. Built at the first
        // lookup, so sections that are only listed or removed never pay for it.
        mutable NameIndex<qsizetype> firstKey;
        mutable bool indexed = false;
    };

    static qsizetype EolSize(Eol eol);
    static const char* EolBytes(Eol eol);

    bool isUtf8() const { return encoding_ != Encoding::Gb18030; }
    QByteArray fold(const QByteArray& name) const;
    Section* findSection(const QByteArray& section) const;
    const NameIndex<qsizetype>& keyIndex(const Section& section) const;
    Line* lastLine();
    void AddSection(std::unique_ptr<Section> section);
    void EraseSection(Section* section);
    void Reindex(Section& section) const;

    Encoding encoding_ = Encoding::Gb18030;
    Eol lineEnd_ = Eol::CrLf;  // the end of every line the document adds
    std::vector<Line> preamble_;  // lines before the first header
    std::vector<std::unique_ptr<Section>> sections_;
    NameIndex<Section*> firstSection_;  // folded name -> first section of it
};

// The blanks the reader trims around names and values: space, tab and vertical tab.
bool IsIniBlank(char c);

}  // namespace lumtrell
