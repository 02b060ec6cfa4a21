/*
 * Reads INI bytes into a document that keeps every line with its own line end: preamble lines
 * before any header, then sections that each hold a header line and body lines, so toBytes gives
 * back the input bytes apart from edits. fromBytes settles the encoding once: UTF-8 with a
 * byte-order mark, UTF-8 when the bytes are valid non-ASCII UTF-8, or else the default, whose text
 * is read as GB18030. That choice drives character stepping, name folding, encode and decode.
 * Lookups go through firstSection_ and a per-section key index built on first use. setValue,
 * RemoveSection and RewriteKeys edit lines in place and keep lastKeyLine and both indices in step.
 */
#include "config/IniDocument.h"

#include <algorithm>

#include "text/Gb18030.h"

namespace lumtrell {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8BomSize = 3;
// "; 编码：GB18030" in GB18030: a comment line that is no UTF-8 (B1 E0).
constexpr char kGbMark[] = "; \xB1\xE0\xC2\xEB\xA3\xBAGB18030";
// sizeof counts the closing null of the literal, so one byte is taken off.
constexpr qsizetype kGbMarkSize = qsizetype(sizeof kGbMark) - 1;

// An empty line counts as blank, because all_of over no bytes is true.
bool IsBlankLine(const QByteArray& text) { return std::all_of(text.begin(), text.end(), IsIniBlank); }

enum class ByteForm { Ascii, Utf8, Other };

// Strict UTF-8 (Qt's check): no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence at the end. Bytes that are all ASCII read the same either way.
ByteForm FormOf(QByteArrayView bytes) {
    if (!bytes.isValidUtf8()) {
        return ByteForm::Other;
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // An all-ASCII file is Ascii, not Utf8, so fromBytes leaves the document's encoding at its
    // default.
    return ascii ? ByteForm::Ascii : ByteForm::Utf8;
}

// UTF-8 needs no stepping: its multi-byte sequences hold no ASCII bytes.
int StepAt(const QByteArray& text, qsizetype pos, bool utf8) {
    // For other text the step is the length of the character at pos, so a byte inside a multi-byte
    // character is never matched as ']' or '='.
    return utf8 ? 1 : CharLengthAt(text, pos);
}

qsizetype FindAtCharStart(const QByteArray& text, qsizetype from, char wanted, bool utf8) {
    for (qsizetype pos = from; pos < text.size(); pos += StepAt(text, pos, utf8)) {
        if (text[pos] == wanted) {
            return pos;
        }
    }
    // -1 when no character start from `from` onward holds wanted.
    return -1;
}

// Blanks are ASCII and never part of a multi-byte character, so trimming works on bytes.
QByteArray TrimBlanks(const QByteArray& text, qsizetype begin, qsizetype end) {
    while (begin < end && IsIniBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsIniBlank(text[end - 1])) {
        --end;
    }
    // An all-blank range gives an empty result.
    return text.mid(begin, end - begin);
}

// Names asked for lose their spaces only, as with the Windows functions.
QByteArray TrimSpaces(const QByteArray& name) {
    qsizetype begin = 0;
    qsizetype end = name.size();
    // Only ' ' is removed, unlike TrimBlanks, so " \tname" keeps its tab.
    while (begin < end && name[begin] == ' ') {
        ++begin;
    }
    while (end > begin && name[end - 1] == ' ') {
        --end;
    }
    return name.mid(begin, end - begin);
}

QByteArray WithoutLineBreaks(const QByteArray& text) {
    // Text with no CR or LF is returned as it is, without a copy being edited.
    if (!text.contains('\r') && !text.contains('\n')) {
        return text;
    }
    QByteArray kept = text;
    // Every CR and LF goes, wherever it stands: "a\r\nb" becomes "ab", so a name or value can
    // never split into two lines.
    kept.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return kept;
}

enum class LineKind { Other, Header, Comment, Key };

struct LineParts {
    LineKind kind = LineKind::Other;
    QByteArray name;           // header: section name; key line: key name
    qsizetype valueBegin = 0;  // key line: the text after the first "="
};

// The first non-blank byte decides the kind: '[' a header, ';' a comment, otherwise a key line if
// an '=' stands at a character start. Empty, blank and '='-less lines are Other.
LineParts Classify(const QByteArray& text, bool utf8) {
    LineParts parts;
    qsizetype first = 0;
    while (first < text.size() && IsIniBlank(text[first])) {
        ++first;
    }
    if (first == text.size()) {
        return parts;
    }
    if (text[first] == '[') {
        const qsizetype close = FindAtCharStart(text, first + 1, ']', utf8);
        parts.kind = LineKind::Header;
        // A header without ']' takes the rest of the line as its name, so "[ab" names "ab"; text
        // after ']' is ignored.
        parts.name = TrimBlanks(text, first + 1, close < 0 ? text.size() : close);
        return parts;
    }
    if (text[first] == ';') {
        parts.kind = LineKind::Comment;
        return parts;
    }
    const qsizetype equals = FindAtCharStart(text, first, '=', utf8);
    if (equals < 0) {
        return parts;
    }
    parts.kind = LineKind::Key;
    // Trimming from 0 gives the same name as from first, since the bytes before first are blanks.
    // A line that starts with '=' is a key line with an empty name.
    parts.name = TrimBlanks(text, 0, equals);
    parts.valueBegin = equals + 1;
    return parts;
}

// Blanks are stripped, then one pair of matching quotes: ` "a b" ` reads as "a b", while `"a'` and
// a lone `"` stay as they are.
QByteArray ValueOfKeyLine(const QByteArray& text, qsizetype valueBegin) {
    QByteArray value = TrimBlanks(text, valueBegin, text.size());
    if (value.size() >= 2) {
        const char open = value.front();
        if ((open == '"' || open == '\'') && value.back() == open) {
            return value.mid(1, value.size() - 2);
        }
    }
    return value;
}

}  // namespace

IniDocument::IniDocument() = default;
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

// The byte count of a line end, used both to step past it in fromBytes and to size the buffer in
// toBytes.
qsizetype IniDocument::EolSize(Eol eol) {
    switch (eol) {
        case Eol::None:
            return 0;
        case Eol::CrLf:
            return 2;
        case Eol::Lf:
        case Eol::Cr:
            return 1;
    }
    // Reached only for a value outside the enum.
    return 0;
}

const char* IniDocument::EolBytes(Eol eol) {
    switch (eol) {
        case Eol::None:
            return "";
        case Eol::CrLf:
            return "\r\n";
        case Eol::Lf:
            return "\n";
        case Eol::Cr:
            return "\r";
    }
    return "";
}

// A leading byte-order mark is recorded and skipped, so it never becomes part of the first line's
// text.
IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
    IniDocument doc;
    qsizetype pos = 0;
    if (bytes.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomSize))) {
        doc.encoding_ = Encoding::Utf8WithBom;
        pos = kUtf8BomSize;
    } else if (FormOf(bytes) == ByteForm::Utf8) {
        doc.encoding_ = Encoding::Utf8;
    }
    const bool utf8 = doc.isUtf8();
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    Section* current = nullptr;
    bool sawLineEnd = false;
    // CR and LF never occur inside a character, so lines can be cut byte by byte.
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n') {
            ++end;
        }
        Line line{bytes.mid(pos, end - pos), Eol::None};
        if (end < size) {
            // CR LF counts as one line end, and a lone CR or LF as its own: "a\rb\n" gives the
            // lines "a" and "b".
            if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') {
                line.eol = Eol::CrLf;
            } else {
                line.eol = data[end] == '\r' ? Eol::Cr : Eol::Lf;
            }
        }
        pos = end + EolSize(line.eol);
        // The first line end found becomes lineEnd_, which every line added later gets. A file
        // without any line end keeps the default.
        if (!sawLineEnd && line.eol != Eol::None) {
            doc.lineEnd_ = line.eol;
            sawLineEnd = true;
        }

        const LineParts parts = Classify(line.text, utf8);
        if (parts.kind == LineKind::Header) {
            auto section = std::make_unique<Section>();
            section->foldedName = doc.fold(parts.name);
            section->header = std::move(line);
            current = section.get();
            doc.AddSection(std::move(section));
        } else if (current == nullptr) {
            doc.preamble_.push_back(std::move(line));
        } else {
            current->body.push_back(std::move(line));
            if (parts.kind == LineKind::Key) {
                // lastKeyLine marks the last key line of the body; trailing comments and blanks
                // stay after it, and setValue inserts new keys in front of them.
                current->lastKeyLine = qsizetype(current->body.size()) - 1;
            }
        }
    }
    return doc;
}

// try_emplace keeps an entry already there, so a later "[A]" after "[a]" stays in sections_ and is
// written out but is never found by a lookup.
void IniDocument::AddSection(std::unique_ptr<Section> section) {
    // The first section of a name wins, as with the Windows reader.
    firstSection_.try_emplace(section->foldedName, section.get());
    sections_.push_back(std::move(section));
}

QByteArray IniDocument::toBytes() const {
    // Room for the lines plus the larger prefix toBytes may put in front: the mark line with up to
    // two line-end bytes, and the BOM size on top.
    qsizetype total = kGbMarkSize + 2 + kUtf8BomSize;
    auto measure = [&total](const Line& line) { total += line.text.size() + EolSize(line.eol); };
    std::for_each(preamble_.begin(), preamble_.end(), measure);
    for (const auto& section : sections_) {
        measure(section->header);
        std::for_each(section->body.begin(), section->body.end(), measure);
    }

    QByteArray out;
    out.reserve(total);
    if (encoding_ == Encoding::Utf8WithBom) {
        out.append(kUtf8Bom, kUtf8BomSize);
    }
    auto write = [&out](const Line& line) {
        out.append(line.text);
        out.append(EolBytes(line.eol), EolSize(line.eol));
    };
    std::for_each(preamble_.begin(), preamble_.end(), write);
    for (const auto& section : sections_) {
        write(section->header);
        std::for_each(section->body.begin(), section->body.end(), write);
    }
    // A file that was read for what it is comes back as it was. Edits can change what the
    // next read would take the bytes for; they never change the document's encoding.
    if (encoding_ == Encoding::Gb18030 && FormOf(out) == ByteForm::Utf8) {
        out.prepend(QByteArray(kGbMark, kGbMarkSize) + EolBytes(lineEnd_));
    } else if (encoding_ == Encoding::Utf8 && FormOf(out) == ByteForm::Other) {
        out.prepend(QByteArrayView(kUtf8Bom, kUtf8BomSize));
    }
    return out;
}

QByteArray IniDocument::encode(const QString& text) const {
    // Both UTF-8 forms use UTF-8 and the other encoding uses GB18030; decode below mirrors this.
    return isUtf8() ? text.toUtf8() : ToGb18030(text);
}

QString IniDocument::decode(const QByteArray& bytes) const {
    return isUtf8() ? QString::fromUtf8(bytes) : FromGb18030(bytes);
}

// Only A to Z are lowered, so "Key" and "KEY" both fold to "key" while non-ASCII letters stay as
// they are. Stepping by whole characters in GB18030 leaves a trail byte in the A to Z range
// untouched.
QByteArray IniDocument::fold(const QByteArray& name) const {
    QByteArray folded = name;
    const bool utf8 = isUtf8();
    for (qsizetype pos = 0; pos < folded.size(); pos += StepAt(name, pos, utf8)) {
        const char c = folded[pos];
        if (c >= 'A' && c <= 'Z') {
            folded[pos] = char(c - 'A' + 'a');
        }
    }
    return folded;
}

IniDocument::Section* IniDocument::findSection(const QByteArray& section) const {
    // A name loses its spaces and is folded before the lookup, so " Main " finds "[main]".
    const auto found = firstSection_.find(fold(TrimSpaces(section)));
    return found == firstSection_.end() ? nullptr : found->second;
}

bool IniDocument::hasSection(const QByteArray& section) const {
    return findSection(section) != nullptr;
}

bool IniDocument::hasKey(const QByteArray& section, const QByteArray& key) const {
    const Section* found = findSection(section);
    return found != nullptr && keyIndex(*found).count(fold(TrimSpaces(key))) != 0;
}

QByteArray IniDocument::value(const QByteArray& section, const QByteArray& key) const {
    const Section* found = findSection(section);
    if (found == nullptr) {
        return {};
    }
    const IniDocument::NameIndex<qsizetype>& keys = keyIndex(*found);
    const auto index = keys.find(fold(TrimSpaces(key)));
    if (index == keys.end()) {
        return {};
    }
    // index->second is the body index of the first key line with that folded name; its value is
    // read again from the line's text.
    const QByteArray& text = found->body[index->second].text;
    return ValueOfKeyLine(text, Classify(text, isUtf8()).valueBegin);
}

// Every key line in file order, duplicates included, with names as spelled; nothing after
// lastKeyLine is a key line.
QList<IniDocument::Entry> IniDocument::entries(const QByteArray& section) const {
    QList<Entry> result;
    const Section* found = findSection(section);
    if (found == nullptr) {
        return result;
    }
    const bool utf8 = isUtf8();
    for (qsizetype i = 0; i <= found->lastKeyLine; ++i) {
        const QByteArray& text = found->body[i].text;
        const LineParts parts = Classify(text, utf8);
        if (parts.kind == LineKind::Key) {
            result.append(Entry{parts.name, ValueOfKeyLine(text, parts.valueBegin)});
        }
    }
    return result;
}

// Built on first use and kept in the section, which this const method can change. Only lines up to
// lastKeyLine are scanned. Reindex clears it, so after body lines move it is built anew.
const IniDocument::NameIndex<qsizetype>& IniDocument::keyIndex(const Section& section) const {
    if (!section.indexed) {
        const bool utf8 = isUtf8();
        for (qsizetype i = 0; i <= section.lastKeyLine; ++i) {
            const LineParts parts = Classify(section.body[i].text, utf8);
            if (parts.kind == LineKind::Key) {
                section.firstKey.try_emplace(fold(parts.name), i);  // first key wins
            }
        }
        section.indexed = true;
    }
    return section.firstKey;
}

// The document's last written line: the last section's last body line, its header if that body is
// empty, else the preamble's last line. nullptr for an empty document.
IniDocument::Line* IniDocument::lastLine() {
    if (!sections_.empty()) {
        Section& last = *sections_.back();
        return last.body.empty() ? &last.header : &last.body.back();
    }
    return preamble_.empty() ? nullptr : &preamble_.back();
}

void IniDocument::setValue(const QByteArray& section, const QByteArray& key,
                           const QByteArray& value) {
    // Names lose their spaces and line breaks, and the value loses its line breaks, so one call
    // writes exactly one line.
    const QByteArray sectionName = WithoutLineBreaks(TrimSpaces(section));
    const QByteArray keyName = WithoutLineBreaks(TrimSpaces(key));
    const QByteArray cleanValue = WithoutLineBreaks(value);

    Section* found = findSection(sectionName);
    if (found == nullptr) {
        // A last line without a line end gets one, so the new header starts on a line of its own.
        if (Line* last = lastLine(); last != nullptr && last->eol == Eol::None) {
            last->eol = lineEnd_;
        }
        auto added = std::make_unique<Section>();
        // A new section is a header and one key line, with its key index built at once.
        added->header = Line{'[' + sectionName + ']', lineEnd_};
        added->foldedName = fold(sectionName);
        added->body.push_back(Line{keyName + '=' + cleanValue, lineEnd_});
        added->lastKeyLine = 0;
        added->firstKey.emplace(fold(keyName), 0);
        added->indexed = true;
        AddSection(std::move(added));
        return;
    }

    const QByteArray foldedKey = fold(keyName);
    const IniDocument::NameIndex<qsizetype>& keys = keyIndex(*found);
    if (const auto index = keys.find(foldedKey); index != keys.end()) {
        Line& line = found->body[index->second];
        // The existing spelling of the key is kept and only the value is replaced. setValue("s",
        // "KEY", "1") on "Key = 0" writes "Key=1", and the blanks around '=' go.
        const QByteArray spelling = Classify(line.text, isUtf8()).name;
        line.text = spelling + '=' + cleanValue;
        if (line.eol == Eol::None) {
            line.eol = lineEnd_;
        }
        return;
    }

    // Only lines that are not key lines follow the insertion point, so the indices of
    // the key lines stay valid.
    const qsizetype at = found->lastKeyLine + 1;
    Line& before = at == 0 ? found->header : found->body[at - 1];
    if (before.eol == Eol::None) {
        before.eol = lineEnd_;
    }
    found->body.insert(found->body.begin() + at, Line{keyName + '=' + cleanValue, lineEnd_});
    found->lastKeyLine = at;
    // The index was built by keyIndex above and had no entry for this key, so emplace adds it.
    found->firstKey.emplace(foldedKey, at);
}

// Only the first section of that name goes; a later copy, if any, becomes the one found.
bool IniDocument::RemoveSection(const QByteArray& section) {
    Section* found = findSection(section);
    if (found == nullptr) {
        return false;
    }
    EraseSection(found);
    return true;
}

// The removed section's header and key lines are dropped. Its comments, blanks and other lines
// join the previous section's body, or the preamble when it was first.
void IniDocument::EraseSection(Section* found) {
    const auto position =
        std::find_if(sections_.begin(), sections_.end(),
                     [found](const std::unique_ptr<Section>& s) { return s.get() == found; });
    // The lines that survive now follow whatever came before the removed header.
    std::vector<Line>& previous =
        position == sections_.begin() ? preamble_ : (*(position - 1))->body;
    const bool utf8 = isUtf8();
    for (Line& line : found->body) {
        if (Classify(line.text, utf8).kind != LineKind::Key) {
            // None of these is a key line, so the previous section's lastKeyLine stays correct.
            previous.push_back(std::move(line));
        }
    }
    // A GB18030 line can start with the bytes of a UTF-8 byte-order mark (EF BB and BF xx
    // are two characters). Moved to the top of the file, it would have the next read take
    // the whole file for UTF-8; a blank line in front keeps it GB18030.
    // The same holds for a UTF-8 file without the mark, where EF BB BF is U+FEFF.
    if (encoding_ != Encoding::Utf8WithBom && !preamble_.empty() &&
        preamble_.front().text.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomSize))) {
        preamble_.insert(preamble_.begin(), Line{QByteArray(), Eol::CrLf});
    }
    const QByteArray foldedName = found->foldedName;
    sections_.erase(position);

    // firstSection_ passes to the next section of the same name in file order, if there is one.
    firstSection_.erase(foldedName);
    for (const auto& s : sections_) {
        if (s->foldedName == foldedName) {
            firstSection_.emplace(foldedName, s.get());
            break;
        }
    }
}

// Run after body lines have moved. lastKeyLine is found again (-1 with no key line), and the key
// index is dropped so that keyIndex builds it on its next use.
void IniDocument::Reindex(Section& section) const {
    section.firstKey.clear();
    section.indexed = false;
    section.lastKeyLine = -1;
    const bool utf8 = isUtf8();
    for (qsizetype i = 0; i < qsizetype(section.body.size()); ++i) {
        if (Classify(section.body[size_t(i)].text, utf8).kind == LineKind::Key) {
            section.lastKeyLine = i;
        }
    }
}

// The key lines in every section of that name that managed() claims, or that are wanted, are
// rewritten, removed or added so that the first such section holds one line per wanted entry.
// Other key lines, comments and blanks stay where they are.
void IniDocument::RewriteKeys(const QByteArray& section,
                              const std::function<bool(const QByteArray& key)>& managed,
                              const QList<Entry>& wanted) {
    const QByteArray sectionName = WithoutLineBreaks(TrimSpaces(section));
    const QByteArray foldedName = fold(sectionName);
    const bool utf8 = isUtf8();

    struct Want {
        QByteArray key;
        QByteArray folded;
        QByteArray value;
        QByteArray asRead;  // what the written line reads as
        bool placed = false;
    };
    std::vector<Want> wants;
    NameIndex<size_t> wantedKeys;
    for (const Entry& entry : wanted) {
        Want want;
        want.key = WithoutLineBreaks(TrimSpaces(entry.key));
        want.folded = fold(want.key);
        want.value = WithoutLineBreaks(entry.value);
        // asRead is what the written line would read back as, e.g. a value `"x"` reads as x; it is
        // compared with values read from the file.
        want.asRead = ValueOfKeyLine(want.value, 0);
        // With a wanted key given twice, the map points to the first Want, yet each Want still
        // gets a line.
        wantedKeys.try_emplace(want.folded, wants.size());
        wants.push_back(std::move(want));
    }

    std::vector<Section*> copies;
    for (const auto& s : sections_) {
        if (s->foldedName == foldedName) copies.push_back(s.get());
    }
    if (copies.empty()) {
        if (wants.empty()) return;
        // The first wanted key makes the section; the others follow it.
        setValue(sectionName, wants.front().key, wants.front().value);
        Section* added = findSection(sectionName);
        for (size_t i = 1; i < wants.size(); ++i) {
            added->body.push_back(Line{wants[i].key + '=' + wants[i].value, lineEnd_});
        }
        Reindex(*added);
        return;
    }

    for (size_t copy = 0; copy < copies.size(); ++copy) {
        Section& current = *copies[copy];
        std::vector<Line>& body = current.body;
        // The picked key lines, in file order, with their folded names and values as read.
        struct Picked {
            qsizetype line;
            QByteArray spelling;
            QByteArray folded;
            QByteArray value;
            bool used = false;
        };
        std::vector<Picked> picked;
        for (qsizetype i = 0; i < qsizetype(body.size()); ++i) {
            const QByteArray& text = body[size_t(i)].text;
            const LineParts parts = Classify(text, utf8);
            if (parts.kind != LineKind::Key) continue;
            const QByteArray folded = fold(parts.name);
            // A key that is neither managed nor wanted is left alone.
            if (!managed(parts.name) && wantedKeys.count(folded) == 0) continue;
            picked.push_back(Picked{i, parts.name, folded, ValueOfKeyLine(text, parts.valueBegin)});
        }

        std::vector<bool> removed(body.size(), false);
        std::vector<Line> added;
        qsizetype addAt = current.lastKeyLine + 1;
        // Only the first copy receives wanted keys; in the later copies no picked line is used, so
        // all of them are removed.
        if (copy == 0) {
            // Each wanted key takes, in this order of preference, a line that reads as it
            // already (kept byte for byte), a line of its value under another key (a rule
            // that moved up a place: its key is rewritten), a line of its key (a changed
            // value). The rest are added after the last picked line.
            const auto place = [&](Want& want, auto fits) {
                for (Picked& line : picked) {
                    if (line.used || !fits(line)) continue;
                    line.used = true;
                    want.placed = true;
                    return &line;
                }
                return static_cast<Picked*>(nullptr);
            };
            const auto rewrite = [&](const Want& want, const Picked& line) {
                Line& text = body[size_t(line.line)];
                // A line whose key matches keeps its own spelling; otherwise the wanted key's name
                // is written.
                text.text = (line.folded == want.folded ? line.spelling : want.key) + '=' + want.value;
                if (text.eol == Eol::None) text.eol = lineEnd_;
            };
            // First pass: lines that already read as wanted are claimed and never rewritten, so
            // their bytes stay the same.
            for (Want& want : wants) {
                place(want, [&](const Picked& line) {
                    return line.folded == want.folded && line.value == want.asRead;
                });
            }
            for (Want& want : wants) {
                if (want.placed) continue;
                if (const Picked* line = place(want, [&](const Picked& l) { return l.value == want.asRead; })) {
                    rewrite(want, *line);
                }
            }
            for (Want& want : wants) {
                if (want.placed) continue;
                if (const Picked* line = place(want, [&](const Picked& l) { return l.folded == want.folded; })) {
                    rewrite(want, *line);
                }
            }
            for (const Want& want : wants) {
                if (!want.placed) added.push_back(Line{want.key + '=' + want.value, lineEnd_});
            }
            // New lines follow the last picked line, or the section's last key line when nothing
            // was picked.
            if (!picked.empty()) addAt = picked.back().line + 1;
        }
        for (const Picked& line : picked) {
            if (!line.used) removed[size_t(line.line)] = true;
        }

        std::vector<Line> kept;
        kept.reserve(body.size() + added.size());
        // The loop runs to body.size() inclusive, so additions that belong at the end are placed
        // too.
        for (qsizetype i = 0; i <= qsizetype(body.size()); ++i) {
            if (i == addAt && !added.empty()) {
                // The line the additions follow gets a line end if it had none, with the header
                // standing in when nothing was kept yet.
                Line& before = kept.empty() ? current.header : kept.back();
                if (before.eol == Eol::None) before.eol = lineEnd_;
                for (Line& line : added) kept.push_back(std::move(line));
            }
            if (i < qsizetype(body.size()) && !removed[size_t(i)]) kept.push_back(std::move(body[size_t(i)]));
        }
        body = std::move(kept);
        Reindex(current);
    }

    // A section with nothing left to say goes, as a save with nothing in it leaves none.
    for (size_t copy = 0; copy < copies.size(); ++copy) {
        Section* current = copies[copy];
        // The first copy stays whenever keys were wanted. The other copies, and the first when
        // nothing was wanted, go only if blank lines alone remain: a comment keeps a section.
        if (copy == 0 && !wants.empty()) continue;
        const bool empty = std::all_of(current->body.begin(), current->body.end(),
                                       [](const Line& line) { return IsBlankLine(line.text); });
        if (empty) EraseSection(current);
    }
}

// Space, tab and vertical tab only; CR and LF never reach a line's text, since fromBytes cuts
// lines at them.
bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

}  // namespace lumtrell
