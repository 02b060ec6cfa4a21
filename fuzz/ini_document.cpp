// The INI document: reading a file and writing it back gives the same bytes, and edits
// driven by the input keep the document readable, with every value written reading back
// as the reader sees it, before and after the document goes through its bytes again.

#include <algorithm>
#include <map>
#include <utility>

#include "FuzzChecks.h"
#include "config/IniDocument.h"
#include "text/Gb18030.h"

namespace lumtrell::fuzz {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

int Step(const QByteArray& text, qsizetype pos, bool utf8) {
    return utf8 ? 1 : CharLengthAt(text, pos);
}

// The first `wanted` byte that starts a character, or -1.
qsizetype FindAtCharStart(const QByteArray& text, qsizetype from, char wanted, bool utf8) {
    for (qsizetype pos = 0; pos < text.size(); pos += Step(text, pos, utf8)) {
        if (pos >= from && text[pos] == wanted) return pos;
    }
    return -1;
}

QByteArray Fold(const QByteArray& name, bool utf8) {
    QByteArray folded = name;
    for (qsizetype pos = 0; pos < folded.size(); pos += Step(name, pos, utf8)) {
        if (folded[pos] >= 'A' && folded[pos] <= 'Z') folded[pos] = char(folded[pos] + 32);
    }
    return folded;
}

// What the reader gives for a value written as `written`: line breaks are dropped on
// writing; blanks around it and one matching pair of enclosing quotes on reading.
QByteArray AsRead(const QByteArray& written) {
    QByteArray value = written;
    value.removeIf([](char c) { return c == '\r' || c == '\n'; });
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && IsBlank(value[begin])) ++begin;
    while (end > begin && IsBlank(value[end - 1])) --end;
    value = value.mid(begin, end - begin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

bool PlainName(const QByteArray& name) {
    if (name.contains('\r') || name.contains('\n')) return false;
    return name.isEmpty() || (!IsBlank(name.front()) && !IsBlank(name.back()));
}

// A section name that a header line can hold: "[" + name + "]" reads as that name.
bool HeaderCanHold(const QByteArray& name, bool utf8) {
    return PlainName(name) && FindAtCharStart('[' + name + ']', 1, ']', utf8) == name.size() + 1;
}

// A key name that a key line can hold: name + "=" splits at that "=".
bool KeyLineCanHold(const QByteArray& name, bool utf8) {
    if (!PlainName(name)) return false;
    if (!name.isEmpty() && (name.front() == '[' || name.front() == ';')) return false;
    return FindAtCharStart(name + '=', 0, '=', utf8) == name.size();
}

QByteArray TakeName(FuzzedDataProvider& input, bool utf8) {
    // A few names that collide by case, so that lookups meet earlier writes.
    static const QByteArray kNames[] = {
        "S",        "s", "Sec", "SEC", "siteuri1",
        "SiteUri1", "1", "2",   "",    ToGb18030(QStringLiteral("自动签到")),
    };
    if (input.ConsumeBool()) {
        QByteArray name = kNames[input.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
        if (utf8 && !name.isEmpty() && static_cast<unsigned char>(name[0]) >= 0x80) {
            name = QStringLiteral("自动签到").toUtf8();
        }
        return name;
    }
    return TakeBytes(input, 24);
}

// Names asked for lose their spaces only.
QByteArray TrimSpaces(QByteArray name) {
    while (name.startsWith(' ')) name.remove(0, 1);
    while (name.endsWith(' ')) name.chop(1);
    return name;
}

struct Written {
    QByteArray section;  // as passed to setValue
    QByteArray key;
    QByteArray expected;
};

// Keyed by the folded section and key names.
using Model = std::map<std::pair<QByteArray, QByteArray>, Written>;

void CheckReadsBack(const IniDocument& doc, const Model& model, const char* when) {
    const bool utf8 = doc.encoding() != IniDocument::Encoding::Gb18030;
    for (const auto& [folded, written] : model) {
        const QByteArray value = doc.value(written.section, written.key);
        FUZZ_CHECK(value == written.expected,
                   std::string(when) + ": " + Shown(written.section) + " / " + Shown(written.key) +
                       " reads " + Shown(value) + ", wrote " + Shown(written.expected));
        bool listed = false;
        for (const IniDocument::Entry& entry : doc.entries(written.section)) {
            if (Fold(entry.key, utf8) == folded.second) {
                FUZZ_CHECK(entry.value == written.expected,
                           std::string(when) + ": entries() of " + Shown(written.section) +
                               " lists " + Shown(entry.value) + " first for " + Shown(written.key));
                listed = true;
                break;
            }
        }
        FUZZ_CHECK(listed, std::string(when) + ": entries() misses " + Shown(written.key));
    }
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    FuzzedDataProvider input(data, size);
    const QByteArray original = TakeBytes(input, 16384);
    IniDocument doc = IniDocument::fromBytes(original);
    FUZZ_CHECK(doc.toBytes() == original, "the bytes read do not come back: " + Shown(original));

    Model model;
    for (int step = 0; step < 32 && input.remaining_bytes() > 0; ++step) {
        // A UTF-8 document whose non-ASCII lines are all gone reads again as plain ASCII,
        // which is GB18030; its names fold the same either way.
        const bool utf8 = doc.encoding() != IniDocument::Encoding::Gb18030;
        switch (input.ConsumeIntegralInRange(0, 4)) {
            case 0: {
                const QByteArray section = TakeName(input, utf8);
                const QByteArray key = TakeName(input, utf8);
                const QByteArray value = TakeBytes(input, 64);
                if (!HeaderCanHold(section, utf8) || !KeyLineCanHold(key, utf8)) break;
                doc.setValue(section, key, value);
                const Written written{section, key, AsRead(value)};
                FUZZ_CHECK(doc.value(section, key) == written.expected,
                           Shown(section) + " / " + Shown(key) + " reads " +
                               Shown(doc.value(section, key)) + ", wrote " + Shown(value));
                model[{Fold(section, utf8), Fold(key, utf8)}] = written;
                break;
            }
            case 1: {
                const QByteArray section = TakeName(input, utf8);
                const bool had = doc.hasSection(section);
                FUZZ_CHECK(doc.RemoveSection(section) == had, "RemoveSection result");
                // A later section of the same name, unknown to the model, may now be found.
                const QByteArray folded = Fold(TrimSpaces(section), utf8);
                std::erase_if(model, [&](const auto& item) { return item.first.first == folded; });
                break;
            }
            case 2: {
                const QByteArray bytes = doc.toBytes();
                doc = IniDocument::fromBytes(bytes);
                FUZZ_CHECK(doc.toBytes() == bytes, "edited bytes do not come back");
                CheckReadsBack(doc, model, "read again");
                break;
            }
            case 3: {
                // The numbered keys of a section rewritten as a list: the wanted keys read
                // their values, other keys keep theirs, numbered keys not wanted are gone.
                const QByteArray section = TakeName(input, utf8);
                if (!HeaderCanHold(section, utf8)) break;
                const auto numbered = [](const QByteArray& key) {
                    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](char c) {
                        return c >= '0' && c <= '9';
                    });
                };
                QList<IniDocument::Entry> wanted;
                std::map<QByteArray, Written> wantedModel;
                const int count = input.ConsumeIntegralInRange(0, 5);
                for (int i = 0; i < count; ++i) {
                    const QByteArray key = TakeName(input, utf8);
                    const QByteArray value = TakeBytes(input, 32);
                    if (!KeyLineCanHold(key, utf8)) continue;
                    if (!wantedModel.try_emplace(Fold(key, utf8), Written{section, key, AsRead(value)}).second) {
                        continue;
                    }
                    wanted.append({key, value});
                }
                doc.RewriteKeys(section, numbered, wanted);
                const QByteArray folded = Fold(TrimSpaces(section), utf8);
                std::erase_if(model, [&](const auto& item) {
                    return item.first.first == folded &&
                           (numbered(item.second.key) || wantedModel.count(item.first.second) != 0);
                });
                for (auto& [key, written] : wantedModel) model[{folded, key}] = written;
                for (const IniDocument::Entry& entry : doc.entries(section)) {
                    FUZZ_CHECK(!numbered(entry.key) || wantedModel.count(Fold(entry.key, utf8)) != 0,
                               "a numbered key not wanted stays: " + Shown(entry.key));
                }
                CheckReadsBack(doc, model, "after a rewrite");
                break;
            }
            default: {
                // Reading never changes the document.
                const QByteArray before = doc.toBytes();
                const QByteArray section = TakeName(input, utf8);
                const QByteArray key = TakeName(input, utf8);
                (void)doc.value(section, key);
                (void)doc.entries(section);
                FUZZ_CHECK(doc.toBytes() == before, "a read changed the document");
                break;
            }
        }
    }
    CheckReadsBack(doc, model, "after the edits");

    const QByteArray bytes = doc.toBytes();
    const IniDocument reread = IniDocument::fromBytes(bytes);
    FUZZ_CHECK(reread.toBytes() == bytes, "edited bytes do not come back");
    CheckReadsBack(reread, model, "read again");
    return 0;
}
