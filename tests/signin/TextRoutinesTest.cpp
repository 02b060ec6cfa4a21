#include <gtest/gtest.h>

#include <QByteArray>

#include "signin/TextRoutines.h"

namespace lumtrell {
namespace {

// Bytes used below: "\x81\x40", "\x81\x7B", "\x81\x7D" are double-byte characters whose
// second byte is "@", "{" and "}"; "\x81\x30\x81\x30" is a four-byte character holding
// two "0" bytes; "\xD6\xD0" is an ordinary Chinese character.

struct SplitCase {
    const char* text;
    const char* sep;
    const char* left;  // TextLeftOf
};

TEST(TextRoutinesTest, LeftOfTheFirstOccurrence) {
    const SplitCase cases[] = {
        {"a#b#c", "#", "a"},
        {"#a#", "#", ""},
        {"abc", "#", ""},
        {"", "#", ""},
        {"abc", "", ""},
        {"ab==cd==ef", "==", "ab"},
        {"aaa", "aa", ""},  // the first occurrence starts at the first byte
        // a separator byte that is the second byte of a character is no separator
        {"\x81\x40@x", "@", "\x81\x40"},
        {"x@\x81\x40", "@", "x"},
        {"\x81\x40", "@", ""},
        {"\xD6\xD0#\xD6\xD0", "#", "\xD6\xD0"},
        {"\xD6\xD0\xB9\xFA", "\xB9\xFA", "\xD6\xD0"},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(TextLeftOf(c.text, c.sep), QByteArray(c.left)) << c.text << " / " << c.sep;
    }
}

TEST(TextRoutinesTest, BetweenTakesTheFirstOpenAndTheFirstCloseAfterIt) {
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        const char* between;
    };
    const Case cases[] = {
        {"a{x}b", "{", "}", "x"},
        {"{a}{b}", "{", "}", "a"},
        {"a{x{y}z}", "{", "}", "x{y"},
        {"a}b{c}", "{", "}", "c"},  // a close before the open does not count
        {"a{}b", "{", "}", ""},
        {"a{x", "{", "}", ""},
        {"a}x", "{", "}", ""},
        {"", "{", "}", ""},
        {"|ab|cd|", "|", "|", "ab"},  // the close is searched after the open
        {"<<a>>", "<<", ">>", "a"},
        {"a<b", "", ">", ""},
        {"\x81\x7Bx}", "{", "}", ""},             // the only "{" is a second byte
        {"{a\x81\x7D}b", "{", "}", "a\x81\x7D"},  // so is the first "}"
        {"{\xD6\xD0}", "{", "}", "\xD6\xD0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextBetween(c.text, c.open, c.close), QByteArray(c.between)) << c.text;
    }
}

TEST(TextRoutinesTest, CountsNonOverlappingOccurrencesAtCharacterStarts) {
    struct Case {
        const char* text;
        const char* sep;
        qsizetype count;
    };
    const Case cases[] = {
        {"", "{", 0},
        {"abc", "", 0},
        {"a{b{c", "{", 2},
        {"aaaa", "aa", 2},
        {"aaa", "aa", 1},
        {"\x81\x7B", "{", 0},
        {"\x81\x7B{", "{", 1},
        {"\x81\x30\x81\x30", "0", 0},  // the "0" bytes sit inside a four-byte character
        {"\x81\x30\x81\x30"
         "0",
         "0", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountOccurrences(c.text, c.sep), c.count) << c.text << " / " << c.sep;
    }
}

TEST(TextRoutinesTest, ReplaceAllIgnoresAsciiCaseOnly) {
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        const char* result;
    };
    const Case cases[] = {
        {"a={x}&b={X}", "{x}", "v", "a=v&b=v"},
        {"{FORMHASH}/{FormHash}", "{formhash}", "ab12", "ab12/ab12"},
        {"a={x}&b={y}", "{x}", "v", "a=v&b={y}"},
        {"aaa", "aa", "b", "ba"},
        {"x", "x", "xx", "xx"},  // the replacement is not searched again
        {"abc", "b", "", "ac"},
        {"abc", "", "z", "abc"},
        {"", "a", "z", ""},
        {"v={v}", "{V}", "\xD6\xD0", "v=\xD6\xD0"},
        {"\x81{x}", "{x}", "v", "\x81{x}"},  // "\x81\x7B" is one character: no "{" here
        // a letter that is the second byte of a character is compared exactly
        {"\x81\x61", "\x81\x41", "z", "\x81\x61"},
        {"\x81\x41", "\x81\x41", "z", "z"},
        // bytes of 0x80 and above are not letters
        {"\xC4\xE3", "\xE4\xE3", "z", "\xC4\xE3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceAllIgnoreCase(c.text, c.find, c.repl), QByteArray(c.result))
            << c.text << " / " << c.find;
    }
}

}  // namespace
}  // namespace lumtrell
