#pragma once

#include <QByteArray>

// Small routines over GB18030 byte strings (GBK texts keep their bytes in GB18030).
// Lengths and offsets count bytes. A separator is only tried where a character starts
// (see lumtrell::CharLengthAt), so the trail byte of a double-byte character never
// matches an ASCII marker such as "{" or "@". Searches are exact (case-sensitive) except
// in ReplaceAllIgnoreCase. An empty separator never occurs. None of them fails.

namespace lumtrell {

// The bytes before the first occurrence of sep; empty if sep does not occur.
QByteArray TextLeftOf(const QByteArray& text, const QByteArray& sep);

// The bytes strictly between the first occurrence of open and the first occurrence of
// close after it; empty if either is missing or nothing lies between them.
QByteArray TextBetween(const QByteArray& text, const QByteArray& open, const QByteArray& close);

// The number of non-overlapping occurrences of sep, each search resuming right after the
// previous match; 0 if text or sep is empty.
qsizetype CountOccurrences(const QByteArray& text, const QByteArray& sep);

// Every non-overlapping occurrence of find, scanning from the first byte, replaced by
// repl. ASCII letters compare without regard to case, every other byte exactly. An empty
// find leaves the text unchanged.
QByteArray ReplaceAllIgnoreCase(const QByteArray& text, const QByteArray& find,
                                const QByteArray& repl);

}  // namespace lumtrell
