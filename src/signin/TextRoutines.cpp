#include "signin/TextRoutines.h"

#include <vector>

#include "text/Gb18030.h"

namespace lumtrell {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares sep with the bytes of text at pos. When foldCase is set, the ASCII letters of
// sep that stand as characters of their own compare without regard to case; a letter
// that is the trail byte of a double-byte character in sep still compares exactly.
class Matcher {
public:
    Matcher(const QByteArray& sep, bool foldCase) : sep_(sep) {
        if (!foldCase) {
            return;
        }
        foldable_.assign(static_cast<size_t>(sep.size()), false);
        for (qsizetype i = 0; i < sep.size();) {
            const int length = CharLengthAt(sep, i);
            if (length == 1 && IsAsciiLetter(sep[i])) {
                foldable_[static_cast<size_t>(i)] = true;
            }
            i += length;
        }
    }

    bool MatchesAt(const QByteArray& text, qsizetype pos) const {
        if (sep_.isEmpty() || text.size() - pos < sep_.size()) {
            return false;
        }
        for (qsizetype k = 0; k < sep_.size(); ++k) {
            const char t = text[pos + k];
            const char s = sep_[k];
            if (t == s) {
                continue;
            }
            if (foldable_.empty() || !foldable_[static_cast<size_t>(k)] ||
                AsciiLower(t) != AsciiLower(s)) {
                return false;
            }
        }
        return true;
    }

private:
    const QByteArray& sep_;
    std::vector<bool> foldable_;  // empty: exact comparison throughout
};

// Calls onMatch(pos) for each non-overlapping occurrence of sep at a character start, in
// order. A search resumes right after the previous match, and only at character starts
// counted from the beginning of text.
template <typename OnMatch>
void ForEachOccurrence(const QByteArray& text, const QByteArray& sep, bool foldCase,
                       OnMatch onMatch) {
    if (sep.isEmpty()) {
        return;
    }
    const Matcher matcher(sep, foldCase);
    qsizetype resumeAt = 0;
    for (qsizetype pos = 0; pos < text.size(); pos += CharLengthAt(text, pos)) {
        if (pos >= resumeAt && matcher.MatchesAt(text, pos)) {
            onMatch(pos);
            resumeAt = pos + sep.size();
        }
    }
}

qsizetype IndexOf(const QByteArray& text, const QByteArray& sep, qsizetype from = 0) {
    if (sep.isEmpty()) {
        return -1;
    }
    const Matcher matcher(sep, false);
    for (qsizetype pos = 0; pos < text.size(); pos += CharLengthAt(text, pos)) {
        if (pos >= from && matcher.MatchesAt(text, pos)) {
            return pos;
        }
    }
    return -1;
}

}  // namespace

QByteArray TextLeftOf(const QByteArray& text, const QByteArray& sep) {
    const qsizetype pos = IndexOf(text, sep);
    return pos < 0 ? QByteArray() : text.left(pos);
}

QByteArray TextBetween(const QByteArray& text, const QByteArray& open, const QByteArray& close) {
    const qsizetype openPos = IndexOf(text, open);
    if (openPos < 0) {
        return {};
    }
    const qsizetype begin = openPos + open.size();
    const qsizetype closePos = IndexOf(text, close, begin);
    if (closePos <= begin) {
        return {};
    }
    return text.mid(begin, closePos - begin);
}

qsizetype CountOccurrences(const QByteArray& text, const QByteArray& sep) {
    qsizetype count = 0;
    ForEachOccurrence(text, sep, false, [&count](qsizetype) { ++count; });
    return count;
}

QByteArray ReplaceAllIgnoreCase(const QByteArray& text, const QByteArray& find,
                                const QByteArray& repl) {
    QByteArray out;
    qsizetype copied = 0;
    bool replaced = false;
    ForEachOccurrence(text, find, true, [&](qsizetype pos) {
        out.append(text.constData() + copied, pos - copied);
        out.append(repl);
        copied = pos + find.size();
        replaced = true;
    });
    if (!replaced) {
        return text;
    }
    out.append(text.constData() + copied, text.size() - copied);
    return out;
}

}  // namespace lumtrell
