/*
 * Tests the GB18030 helpers with tables of cases: CharLengthAt, which gives how many bytes the
 * character at a position takes; ToGb18030 and FromGb18030, which convert between text and bytes;
 * and NumberFromText, which reads a leading decimal number from GB18030 bytes. Each table loop
 * tags a failure with the case's name.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "text/Gb18030.h"

namespace lumtrell {
namespace {

// Byte strings may hold NUL, so their length comes from the literal.
template <size_t N>
QByteArray Bytes(const char (&literal)[N]) {
    // N counts the literal's terminating NUL, so N - 1 is the length; built this way an embedded
    // NUL stays, e.g. Bytes("\0") has size 1, where the const char* constructor would stop at it
    // and give an empty array.
    return QByteArray(literal, qsizetype(N - 1));
}

struct CharLengthCase {
    const char* name;
    QByteArray bytes;
    qsizetype pos;
    int expected;
};

// Any bytes that are not a whole valid character count as one byte (a lone lead, a bad trail, a
// cut-off four-byte run), so a scanner moves on by one; a position past the end also answers 1,
// not 0.
TEST(CharLengthAt, StepsOverWholeCharacters) {
    const CharLengthCase cases[] = {
        {"ascii letter", "a", 0, 1},
        {"nul byte", Bytes("\0"), 0, 1},
        {"two-byte GBK character", Bytes("\xD7\xD4"), 0, 2},
        {"trail byte is '['", Bytes("\x81\x5B"), 0, 2},
        {"trail byte is ']'", Bytes("\x81\x5D"), 0, 2},
        {"trail byte is an ASCII letter", Bytes("\xB0\x41"), 0, 2},
        {"four-byte character", Bytes("\x81\x30\x81\x30"), 0, 4},
        {"second character of a string", Bytes("a\xD7\xD4"), 1, 2},
        {"lone 0x80", Bytes("\x80\x41"), 0, 1},
        {"lone 0xFF", Bytes("\xFF\x41"), 0, 1},
        {"lead byte at the end", Bytes("\xD7"), 0, 1},
        {"lead byte before '='", Bytes("\xD7="), 0, 1},
        {"lead byte before CR", Bytes("\xD7\r"), 0, 1},
        {"trail 0x7F is invalid", Bytes("\xD7\x7F"), 0, 1},
        {"truncated four-byte sequence", Bytes("\x81\x30\x81"), 0, 1},
        {"four-byte sequence with a bad third byte", Bytes("\x81\x30\x41\x30"), 0, 1},
        {"position past the end", Bytes("ab"), 5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharLengthAt(c.bytes, c.pos), c.expected) << c.name;
    }
}

TEST(Gb18030, EncodesGbkCharactersWithTheirGbkBytes) {
    // Each of the four characters takes two bytes, eight in all; ASCII passes through unchanged
    // and an empty string gives empty bytes.
    EXPECT_EQ(ToGb18030(QStringLiteral("自动签到")), Bytes("\xD7\xD4\xB6\xAF\xC7\xA9\xB5\xBD"));
    EXPECT_EQ(ToGb18030(QStringLiteral("siteuri1")), QByteArray("siteuri1"));
    EXPECT_EQ(ToGb18030(QString()), QByteArray());
}

TEST(Gb18030, RoundTripsCharactersOutsideGbk) {
    // An emoji needs a four-byte sequence; the euro sign has a two-byte code.
    const QString text = QStringLiteral("a€😀中");
    const QByteArray bytes = ToGb18030(text);
    // Nine bytes: one for the letter, two for the euro sign, four for the emoji and two for the
    // last character.
    EXPECT_EQ(bytes, Bytes("a\xA2\xE3\x94\x39\xFC\x36\xD6\xD0"));
    EXPECT_EQ(FromGb18030(bytes), text);
}

// Each bad byte or unfinished sequence becomes one U+FFFD and decoding goes on; in the truncated
// case the lead is replaced, the byte after it comes back as the digit 0, and the final lone lead
// is replaced again.
TEST(Gb18030, DecodesBadBytesAsReplacementCharacters) {
    const QChar bad(0xFFFD);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    } const cases[] = {
        {"lone 0x80", Bytes("a\x80z"), QStringLiteral("a") + bad + QStringLiteral("z")},
        {"lead byte at the end", Bytes("ab\xD7"), QStringLiteral("ab") + bad},
        {"only a lead byte", Bytes("\x81"), QString(bad)},
        {"truncated four-byte sequence at the end", Bytes("x\x81\x30\x81"),
         QStringLiteral("x") + bad + QStringLiteral("0") + bad},
        {"nul kept", Bytes("a\0b"), QString(QChar('a')) + QChar(0) + QChar('b')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromGb18030(c.bytes), c.expected) << c.name;
    }
}

struct NumberCase {
    const char* name;
    QByteArray text;
    qint32 expected;
};

constexpr qint32 kMax = std::numeric_limits<qint32>::max();
constexpr qint32 kMin = std::numeric_limits<qint32>::min();

// Truncation is toward zero, so "-0.9" gives 0; an exponent marker without digits after it ("1e",
// "4e+x") is left unread, so only the part before it counts, and inf, nan and hex prefixes give 0.
TEST(NumberFromText, ReadsTheLongestDecimalPrefixTruncatedTowardZero) {
    const NumberCase cases[] = {
        {"integer", "15", 15},
        {"fraction truncated", "7.9", 7},
        {"negative fraction truncated toward zero", "-7.9", -7},
        {"negative below one", "-0.9", 0},
        {"plus sign", "+4", 4},
        {"leading white space", " \t\r\n\v\f12", 12},
        {"trailing text ignored", "3x", 3},
        {"comma ends the number", "1,000", 1},
        {"fraction without integer part", ".5", 0},
        {"point without fraction", "5.", 5},
        {"exponent", "2.5e1", 25},
        {"capital exponent with sign", "25E-1", 2},
        {"exponent without digits is not read", "1e", 1},
        {"exponent sign without digits is not read", "4e+x", 4},
        {"blank after sign", "- 5", 0},
        {"empty", "", 0},
        {"letters", "abc", 0},
        {"lone point", ".", 0},
        {"lone sign", "-", 0},
        {"inf is not a number", "inf", 0},
        {"infinity is not a number", "-infinity", 0},
        {"nan is not a number", "nan", 0},
        {"hexadecimal is not read", "0x10", 0},
        {"negative zero", "-0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFromText(c.text), c.expected) << c.name;
    }
}

// Values out of range clamp to the int32 ends, even past double's range. The last case is 399
// zeros then 1 after the point, i.e. 10^-400, scaled by e401 to 10: those digits must not
// underflow to 0 before the exponent applies.
TEST(NumberFromText, SaturatesAtTheInt32Range) {
    const std::string manyNines(400, '9');
    const std::string tinyFraction = "0." + std::string(399, '0') + "1";
    const NumberCase cases[] = {
        {"largest int32", "2147483647", kMax},
        {"just above int32", "2147483648", kMax},
        {"fraction just below the limit", "2147483646.99", 2147483646},
        {"smallest int32", "-2147483648", kMin},
        {"just below int32", "-2147483649", kMin},
        {"ten billion", "1e10", kMax},
        {"minus ten billion", "-1e10", kMin},
        {"beyond double", "1e400", kMax},
        {"below minus double", "-1e400", kMin},
        {"exponent with many digits", "1e99999999999999999999999", kMax},
        {"negative exponent with many digits", "5e-99999999999999999999999", 0},
        {"zero with a huge exponent", "0e99999999999999999999999", 0},
        {"underflow", "1e-400", 0},
        {"four hundred digits", QByteArray::fromStdString(manyNines), kMax},
        {"tiny fraction scaled up", QByteArray::fromStdString(tinyFraction + "e401"), 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFromText(c.text), c.expected) << c.name;
    }
}

// Full-width digits, sign, point and exponent letter count as their ASCII forms, so "2", a
// full-width e and a full-width 2 read as 2e2 = 200; another two-byte character ends the number.
TEST(NumberFromText, CountsFullWidthFormsAsAscii) {
    const NumberCase cases[] = {
        {"full-width digits", Bytes("\xA3\xB1\xA3\xB5"), 15},
        {"full-width three in the middle", Bytes("1\xA3\xB3"), 13},
        {"ideographic space and full-width minus", Bytes("\xA1\xA1\xA3\xAD\xA3\xB3"), -3},
        {"full-width point", Bytes("\xA3\xB7\xA3\xAE\xA3\xB9"), 7},
        {"full-width exponent", Bytes("2\xA3\xE5\xA3\xB2"), 200},
        {"a Chinese character stops the number",
         Bytes("1\xD6\xD0"
               "2"),
         1},
        // B0A3 is one character: its trail byte must not start a full-width digit.
        {"trail byte A3 is not a full-width lead", Bytes("\xB0\xA3\xB1"), 0},
        {"lone lead A3 at the end", Bytes("9\xA3"), 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFromText(c.text), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace lumtrell
