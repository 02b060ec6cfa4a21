// The byte-string text routines against plain reference versions: every character
// start of the text is listed first, and a separator is compared at each of them.

#include <vector>

#include "FuzzChecks.h"
#include "signin/TextRoutines.h"
#include "text/Gb18030.h"

namespace lumtrell::fuzz {
namespace {

std::vector<qsizetype> CharStarts(const QByteArray& text) {
    std::vector<qsizetype> starts;
    for (qsizetype pos = 0; pos < text.size(); pos += CharLengthAt(text, pos)) {
        starts.push_back(pos);
    }
    return starts;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool IsOwnCharacter(const QByteArray& text, qsizetype at) {
    for (const qsizetype start : CharStarts(text)) {
        if (start == at) return CharLengthAt(text, start) == 1;
    }
    return false;
}

// Whether sep occurs at pos. With foldCase, a letter of sep that is a character of its
// own (not the trail byte of a double-byte character) matches either case.
bool OccursAt(const QByteArray& text, qsizetype pos, const QByteArray& sep, bool foldCase) {
    if (sep.isEmpty() || pos + sep.size() > text.size()) return false;
    for (qsizetype k = 0; k < sep.size(); ++k) {
        const char t = text[pos + k];
        const char s = sep[k];
        const bool folds = foldCase && IsLetter(s) && IsOwnCharacter(sep, k);
        if (folds ? Lower(t) != Lower(s) : t != s) return false;
    }
    return true;
}

// Every non-overlapping occurrence, from the start.
std::vector<qsizetype> Occurrences(const QByteArray& text, const QByteArray& sep, bool foldCase) {
    std::vector<qsizetype> found;
    for (const qsizetype pos : CharStarts(text)) {
        if ((found.empty() || pos >= found.back() + sep.size()) &&
            OccursAt(text, pos, sep, foldCase)) {
            found.push_back(pos);
        }
    }
    return found;
}

qsizetype FirstFrom(const QByteArray& text, const QByteArray& sep, qsizetype from) {
    for (const qsizetype pos : CharStarts(text)) {
        if (pos >= from && OccursAt(text, pos, sep, false)) return pos;
    }
    return -1;
}

QByteArray ReferenceLeftOf(const QByteArray& text, const QByteArray& sep) {
    const qsizetype pos = FirstFrom(text, sep, 0);
    return pos < 0 ? QByteArray() : text.left(pos);
}

QByteArray ReferenceBetween(const QByteArray& text, const QByteArray& open,
                            const QByteArray& close) {
    const qsizetype openAt = FirstFrom(text, open, 0);
    if (openAt < 0) return {};
    const qsizetype begin = openAt + open.size();
    const qsizetype closeAt = FirstFrom(text, close, begin);
    return closeAt <= begin ? QByteArray() : text.mid(begin, closeAt - begin);
}

QByteArray ReferenceReplace(const QByteArray& text, const QByteArray& find,
                            const QByteArray& repl) {
    QByteArray out;
    qsizetype copied = 0;
    for (const qsizetype pos : Occurrences(text, find, true)) {
        out += text.mid(copied, pos - copied) + repl;
        copied = pos + find.size();
    }
    return out + text.mid(copied);
}

// Short separators drawn from the ASCII markers and double-byte characters whose bytes
// hold them, so that trail bytes meet markers often.
QByteArray TakeSeparator(FuzzedDataProvider& input) {
    static const QByteArray kPieces[] = {"{", "}", "@",     "#",     "<",        ">",
                                         "a", "A", "\x81{", "\xB0@", "\xA1\xA1", "\x81\x30\x81\x30",
                                         "Ab"};
    if (input.ConsumeBool()) {
        return kPieces[input.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
    }
    return TakeBytes(input, 6);
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    FuzzedDataProvider input(data, size);
    const QByteArray sep = TakeSeparator(input);
    const QByteArray close = TakeSeparator(input);
    const QByteArray repl = TakeBytes(input, 8);
    const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
    const QByteArray text = Bytes(rest.data(), rest.size());
    const std::string shown = " text " + Shown(text) + " sep " + Shown(sep);

    FUZZ_CHECK(TextLeftOf(text, sep) == ReferenceLeftOf(text, sep), "TextLeftOf" + shown);
    FUZZ_CHECK(TextBetween(text, sep, close) == ReferenceBetween(text, sep, close),
               "TextBetween" + shown + " close " + Shown(close));
    const qsizetype count = CountOccurrences(text, sep);
    FUZZ_CHECK(count == qsizetype(Occurrences(text, sep, false).size()),
               "CountOccurrences" + shown);
    const QByteArray replaced = ReplaceAllIgnoreCase(text, sep, repl);
    FUZZ_CHECK(replaced == ReferenceReplace(text, sep, repl),
               "ReplaceAllIgnoreCase" + shown + " gives " + Shown(replaced));
    // Without letters the replacement finds exactly what the count finds.
    if (!std::any_of(sep.begin(), sep.end(), IsLetter)) {
        FUZZ_CHECK(replaced.size() == text.size() + count * (repl.size() - sep.size()),
                   "replacements and count differ" + shown);
    }
    return 0;
}
