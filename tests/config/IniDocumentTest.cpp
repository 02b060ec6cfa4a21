/*
 * These tests pin IniDocument, which keeps an INI file as raw bytes, answers lookups the way the
 * Windows profile reader does, and writes edits back while leaving untouched bytes alone. Read
 * cases call fromBytes and then check value, entries or hasSection. Write cases apply setValue and
 * RemoveSection in order and compare the result of toBytes. Encoding is detected from the bytes: a
 * mark, else strict UTF-8, else GB18030. encode and decode convert text in that encoding, and an
 * unedited document must give back exactly the bytes it was read from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/IniDocument.h"
#include "text/Gb18030.h"

namespace lumtrell {
namespace {

// Takes the literal's full array size minus its terminating NUL, so embedded zero bytes stay in.
// For example, Bytes("a\0b") is 3 bytes, while building a QByteArray from the bare pointer would
// stop at the first NUL. Callers also split literals like "a\x1A" "b", because "\x1Ab" would be
// read as a single hex escape.
template <size_t N>
QByteArray Bytes(const char (&literal)[N]) {
    return QByteArray(literal, qsizetype(N - 1));
}

// Line ends are CR LF. name3 has no '=', and [section2] is left empty at the end; one case
// rewrites every CR LF here as a bare CR.
const QByteArray kBase =
    "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n[section2]\r\n";

// A file, the section and key asked for, and the bytes value() must return, where "" means not
// found; name labels a failing case.
struct ReadCase {
    const char* name;
    QByteArray file;
    QByteArray section;
    QByteArray key;
    QByteArray expected;
};

TEST(IniDocumentRead, FollowsTheWindowsProfileReader) {
    // Same content with CR-only line ends, to show that a bare CR ends a line.
    QByteArray baseWithCr = kBase;
    baseWithCr.replace("\r\n", "\r");
    // Covers case folding, quote and blank trimming, comments, duplicates, odd headers and GB18030
    // trail bytes. In the trail-byte cases, a ']' or a letter that is the second byte of a
    // double-byte character must not be treated as ASCII.
    const ReadCase cases[] = {
        {"plain value", kBase, "section1", "name1", "val1"},
        {"key case ignored", kBase, "section1", "NaMe1", "val1"},
        {"section case ignored", kBase, "SECTION1", "name1", "val1"},
        {"quotes dropped", kBase, "section1", "name2", "val2"},
        {"line without equals is no key", kBase, "section1", "name3", ""},
        {"missing key", kBase, "section1", "nothere", ""},
        {"missing section", kBase, "section9", "name1", ""},
        {"CR-only lines", baseWithCr, "section1", "name1", "val1"},
        {"LF-only lines", "[Test]\nProfileInt=123\n", "Test", "ProfileInt", "123"},
        {"blanks around value", "[S]\r\nk=\t v \v\r\n", "S", "k", "v"},
        {"blanks inside quotes kept", "[S]\r\nk=  \"   v   \"  \r\n", "S", "k", "   v   "},
        {"outer single quotes only", "[S]\r\nk=  '\"v\"'  \r\n", "S", "k", "\"v\""},
        {"mismatched quotes stay", "[S]\r\nk=  \"v'  \r\n", "S", "k", "\"v'"},
        {"lone quote stays", "[S]\r\nk=\"\r\n", "S", "k", "\""},
        {"comment never matches", "[S]\r\n ;k=v\r\n", "S", "k", ""},
        {"comment not matched by ;k", "[S]\r\n ;k=v\r\n", "S", ";k", ""},
        {"semicolon inside value kept", "[S]\r\nk=;nocomment\r\n", "S", "k", ";nocomment"},
        {"first duplicate key wins", "[S]\r\nk=v1\r\nk=v2\r\n", "S", "k", "v1"},
        {"only first duplicate section searched", "[S]\r\n[S]\r\nk=v\r\n", "S", "k", ""},
        {"blanks in header trimmed", "[ S ]\r\nk=v\r\n", "S", "k", "v"},
        {"header without closing bracket", "[S   \r\nk=v\r\n", "S", "k", "v"},
        {"text after the first bracket ignored", "[sec]whoops]\r\nk=v\r\n", "sec", "k", "v"},
        {"key on the header line unreachable", "[S]k=v\r\n", "S", "k", ""},
        {"quoted key is literal", "[S]\r\n\"k\"=v\r\n", "S", "k", ""},
        {"quoted key asked literally", "[S]\r\n\"k\"=v\r\n", "S", "\"k\"", "v"},
        {"hash is no comment", "[S]\r\n#k=v\r\n", "S", "#k", "v"},
        {"split at the first equals", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
        {"blanks around key", "[S]\r\n\t k \t=v\r\n", "S", "k", "v"},
        {"asked names lose spaces", "[S]\r\nk=v\r\n", " S ", " k ", "v"},
        {"asked names keep tabs", "[S]\r\nk=v\r\n", "S", "\tk", ""},
        {"keys before any section unreachable", "k=v\r\n[S]\r\n", "S", "k", ""},
        {"empty section name", "[]\r\nk=v\r\n", "", "k", "v"},
        {"empty key name", "[S]\r\n=v\r\n", "S", "", "v"},
        {"indented header", "  [S]\r\nk=v\r\n", "S", "k", "v"},
        {"no final line end", "[S]\r\nk=v", "S", "k", "v"},
        {"CR CR LF", "[S]\r\r\nk=v\r\r\n", "S", "k", "v"},
        // 0x81 0x5D is one character whose trail byte is "]"; the name runs past it.
        {"trail byte ']' inside a section name",
         Bytes("[a\x81\x5D"
               "b]\r\nk=v\r\n"),
         Bytes("a\x81\x5D"
               "b"),
         "k", "v"},
        // Only letters at character starts fold: 0x81 0x41 and 0x81 0x61 differ.
        {"trail byte letters keep their case", Bytes("[S]\r\n\x81\x41=v\r\n"), "S",
         Bytes("\x81\x61"), ""},
        {"ascii letters after a double-byte character fold", Bytes("[S]\r\n\x81\x41K=v\r\n"), "s",
         Bytes("\x81\x41k"), "v"},
        {"nul inside a value kept", Bytes("[S]\r\nk=a\0b\r\n"), "S", "k", Bytes("a\0b")},
        {"0x1A inside a value kept",
         Bytes("[S]\r\nk=a\x1A"
               "b\r\n"),
         "S", "k",
         Bytes("a\x1A"
               "b")},
    };
    // Each case parses its own document, so no state carries between cases.
    for (const auto& c : cases) {
        const IniDocument doc = IniDocument::fromBytes(c.file);
        EXPECT_EQ(doc.value(c.section, c.key), c.expected) << c.name;
    }
}

TEST(IniDocumentRead, NeverCutsALongValue) {
    // 12000 bytes: value() must return the whole value with no length cap.
    const QByteArray longValue(12000, 'x');
    const IniDocument doc = IniDocument::fromBytes("[S]\r\nk=" + longValue + "\r\n");
    EXPECT_EQ(doc.value("S", "k"), longValue);
}

// With a mark, encode gives plain UTF-8 bytes, so section names are asked in that form; toBytes
// must still start with the mark.
TEST(IniDocumentRead, Utf8WithByteOrderMark) {
    const QByteArray file = "\xEF\xBB\xBF[" + QStringLiteral("自动签到").toUtf8() +
                            "]\r\n1=" + QStringLiteral("中文").toUtf8() + "\r\n";
    const IniDocument doc = IniDocument::fromBytes(file);
    EXPECT_EQ(doc.encoding(), IniDocument::Encoding::Utf8WithBom);
    // encode turns text into the document's encoding before lookup, because value() compares
    // bytes, not text.
    EXPECT_EQ(doc.encode(QStringLiteral("自动签到")), QStringLiteral("自动签到").toUtf8());
    EXPECT_EQ(doc.decode(doc.value(doc.encode(QStringLiteral("自动签到")), "1")),
              QStringLiteral("中文"));
    EXPECT_EQ(doc.toBytes(), file);
}

// A file and the encoding fromBytes must report for it.
struct EncodingCase {
    const char* name;
    QByteArray file;
    IniDocument::Encoding expected;
};

// The encoding is the file's: a byte-order mark, else strict UTF-8 with at least one
// non-ASCII byte, else GB18030. Whatever it is, the bytes read come back unchanged.
TEST(IniDocumentRead, TakesTheEncodingFromTheBytes) {
    using E = IniDocument::Encoding;
    // The same section and value as utf8Sections, but in GB18030 bytes, so the two differ only in
    // encoding.
    const QByteArray gbSections = "[" + ToGb18030(QStringLiteral("自动签到")) +
                                  "]\r\n1=" + ToGb18030(QStringLiteral("G@1#http://论坛/签到")) +
                                  "\r\n";
    const QByteArray utf8Sections = "[" + QStringLiteral("自动签到").toUtf8() +
                                    "]\r\n1=" + QStringLiteral("G@1#http://论坛/签到").toUtf8() +
                                    "\r\n";
    // Walks the edges of strict UTF-8: the smallest and largest forms of each length pass, while
    // overlong forms, surrogates, code points above U+10FFFF, stray trail bytes and truncated
    // sequences fail. A failing sequence anywhere makes the whole file GB18030, even after valid
    // UTF-8 text. Plain ASCII and empty files are GB18030 too.
    const EncodingCase cases[] = {
        {"empty", "", E::Gb18030},
        {"plain ASCII", "[S]\r\nk=v\r\n", E::Gb18030},
        {"GBK Chinese sections", gbSections, E::Gb18030},
        {"UTF-8 Chinese sections", utf8Sections, E::Utf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8Sections, E::Utf8WithBom},
        {"a mark before GBK bytes", "\xEF\xBB\xBF" + gbSections, E::Utf8WithBom},
        {"a mark alone", "\xEF\xBB\xBF", E::Utf8WithBom},
        // GBK characters whose two bytes are also a UTF-8 character: 楼 is C2 A5 (¥).
        {"GBK pair that is UTF-8", Bytes("[S]\r\nk=\xC2\xA5\r\n"), E::Utf8},
        {"smallest two-byte form", Bytes("k=\xC2\x80"), E::Utf8},
        {"largest code point", Bytes("k=\xF4\x8F\xBF\xBF"), E::Utf8},
        {"last before the surrogates", Bytes("k=\xED\x9F\xBF"), E::Utf8},
        {"smallest three-byte form", Bytes("k=\xE0\xA0\x80"), E::Utf8},
        {"four-byte form", Bytes("k=\xF0\x9F\x98\x80"), E::Utf8},
        {"smallest four-byte form", Bytes("k=\xF0\x90\x80\x80"), E::Utf8},
        {"first after the surrogates", Bytes("k=\xEE\x80\x80"), E::Utf8},
        {"noncharacter U+FFFF is still UTF-8", Bytes("k=\xEF\xBF\xBF"), E::Utf8},
        {"overlong two bytes C0", Bytes("k=\xC0\xAF"), E::Gb18030},
        {"overlong two bytes C1", Bytes("k=\xC1\xBF"), E::Gb18030},
        {"overlong three bytes", Bytes("k=\xE0\x80\xAF"), E::Gb18030},
        {"overlong four bytes", Bytes("k=\xF0\x80\x80\xAF"), E::Gb18030},
        {"largest overlong three bytes", Bytes("k=\xE0\x9F\xBF"), E::Gb18030},
        {"largest overlong four bytes", Bytes("k=\xF0\x8F\xBF\xBF"), E::Gb18030},
        {"surrogate", Bytes("k=\xED\xA0\x80"), E::Gb18030},
        {"last surrogate", Bytes("k=\xED\xBF\xBF"), E::Gb18030},
        {"above U+10FFFF", Bytes("k=\xF4\x90\x80\x80"), E::Gb18030},
        {"lead byte F5", Bytes("k=\xF5\x80\x80\x80"), E::Gb18030},
        {"lone trail byte", Bytes("k=\x80"), E::Gb18030},
        {"truncated at the end", Bytes("k=\xE4\xB8"), E::Gb18030},
        {"four-byte form truncated at the end", Bytes("k=\xF0\x9F\x98"), E::Gb18030},
        {"truncated before ASCII", Bytes("k=\xE4\xB8=\r\n"), E::Gb18030},
        {"UTF-8 then one GBK character",
         QStringLiteral("k=中文").toUtf8() + ToGb18030(QStringLiteral("中")), E::Gb18030},
    };
    for (const auto& c : cases) {
        const IniDocument doc = IniDocument::fromBytes(c.file);
        EXPECT_EQ(doc.encoding(), c.expected) << c.name;
        // Detection must not touch the bytes: even files judged GB18030 or carrying only a mark
        // come back unchanged.
        EXPECT_EQ(doc.toBytes(), c.file) << c.name;
    }
}

// A file without a mark, with LF-only lines and a leading comment line, is still detected as UTF-8
// from its non-ASCII bytes.
TEST(IniDocumentRead, Utf8WithoutByteOrderMark) {
    const QByteArray file =
        "; " + QStringLiteral("注释").toUtf8() + "\n[" + QStringLiteral("自动签到").toUtf8() +
        "]\n1=" + QStringLiteral("中文").toUtf8() + "\n" + QStringLiteral("中K").toUtf8() + "=x\n";
    const IniDocument doc = IniDocument::fromBytes(file);
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Utf8);
    const QByteArray section = doc.encode(QStringLiteral("自动签到"));
    EXPECT_EQ(section, QStringLiteral("自动签到").toUtf8());
    EXPECT_EQ(doc.decode(doc.value(section, "1")), QStringLiteral("中文"));
    // UTF-8 has no trail bytes in ASCII: the letter after a Chinese character folds.
    EXPECT_EQ(doc.value(section, QStringLiteral("中k").toUtf8()), "x");
}

TEST(IniDocumentRead, EntriesListEveryKeyLineOfTheFirstSection) {
    // Only the first [S] counts, asked as "s". Its " a = 1 " is trimmed, the ";b=2" comment,
    // "plain" (no '=') and the blank line are skipped, and the quotes around 3 are dropped. That
    // leaves two entries. Keys keep their file spelling, so "A" is not folded to "a".
    const IniDocument doc = IniDocument::fromBytes(
        "[S]\r\n a = 1 \r\n;b=2\r\nplain\r\n\r\nA=\"3\"\r\n[T]\r\nc=4\r\n[S]\r\nd=5\r\n");
    const QList<IniDocument::Entry> entries = doc.entries("s");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].value, "1");
    EXPECT_EQ(entries[1].key, "A");
    EXPECT_EQ(entries[1].value, "3");
    // An unknown section gives an empty list rather than failing.
    EXPECT_TRUE(doc.entries("missing").isEmpty());
}

TEST(IniDocumentRead, KeepsEveryByteOfFilesItDoesNotEdit) {
    // Files with mixed line ends, a lone "[", a key line before any section, invalid bytes, NUL,
    // 0x1A, a trailing bare CR, or only a mark must all survive fromBytes and toBytes unchanged.
    const QByteArray files[] = {
        "",
        "\r\n\r\n",
        "[S]\nk=v\r\nx=y\rz=w",
        "no section\r\n=\r\n[",
        Bytes("[S]\r\nk=\x80\xFF\x81\r\n\0\x1A garbage \x01\x02\r"),
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF[S]\nk=v",
        Bytes("\x81\x30\x81\x30[\xD7\xD4]\r\n"),
    };
    for (const QByteArray& file : files) {
        // Printed as hex, because the raw bytes would not show readably in the failure message.
        EXPECT_EQ(IniDocument::fromBytes(file).toBytes(), file) << file.toHex().constData();
    }
}

// One edit step: Set writes value under section/key, while Remove deletes a section and leaves key
// and value empty.
struct Operation {
    enum Kind { Set, Remove } kind;
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

Operation Set(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    return {Operation::Set, section, key, value};
}

Operation Remove(const QByteArray& section) { return {Operation::Remove, section, {}, {}}; }

// A starting file, the edits to apply in order, and the bytes toBytes must give afterwards.
struct WriteCase {
    const char* name;
    QByteArray start;
    std::vector<Operation> operations;
    QByteArray expected;
};

// Serves both as the expected result of writing five keys into an empty file and as the start of
// the delete case.
const QByteArray kThreeSections =
    "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
    "[App3]\r\nkey5=string5\r\n";

TEST(IniDocumentWrite, FollowsTheWindowsProfileWriter) {
    // New keys go after the section's last key line, ahead of trailing comments and blank lines.
    // Replaced lines are rewritten as key=value with the file's key spelling and no blanks. Only
    // the first duplicate key or section is touched, line breaks inside values are dropped, and a
    // section that is not found is appended at the end.
    const WriteCase cases[] = {
        {"new file", "", {Set("App", "key", "string")}, "[App]\r\nkey=string\r\n"},
        {"empty value keeps the key", "", {Set("App", "key", "")}, "[App]\r\nkey=\r\n"},
        {"sections in order of writing",
         "",
         {Set("App1", "key1", "string1"), Set("App1", "key2", "string2"),
          Set("App1", "key3", "string3"), Set("App2", "key4", "string4"),
          Set("App3", "key5", "string5")},
         kThreeSections},
        {"delete a middle section",
         kThreeSections,
         {Remove("App2")},
         "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App3]\r\nkey5=string5\r\n"},
        {"replace in place, append new keys after the last key",
         "[S]\r\nb=value\r\na=value\r\n",
         {Set("S", "z", ""), Set("S", "b", ""), Set("S", "y", ""), Set("S", "a", "")},
         "[S]\r\nb=\r\na=\r\nz=\r\ny=\r\n"},
        {"comments survive deleted sections",
         ";c0\r\n[S]\r\n;c1\r\n[S2]\r\n;c2\r\n",
         {Remove("S"), Remove("S2")},
         ";c0\r\n;c1\r\n;c2\r\n"},
        {"spelling kept, line end added",
         "[SectionName]\r\nTestKey=TestValue",
         {Set("SECTIONNAME", "TESTKEY", "X")},
         "[SectionName]\r\nTestKey=X\r\n"},
        {"untouched lines keep their bytes",
         "[S]\r\nk = v \r\n; note\r\nother=1\r\n",
         {Set("S", "other", "2")},
         "[S]\r\nk = v \r\n; note\r\nother=2\r\n"},
        {"replaced key loses its blanks",
         "[S]\r\n  Key  =  old  \r\n",
         {Set("s", "KEY", "new")},
         "[S]\r\nKey=new\r\n"},
        {"first duplicate key replaced",
         "[S]\r\nk=1\r\nk=2\r\n",
         {Set("S", "k", "3")},
         "[S]\r\nk=3\r\nk=2\r\n"},
        {"new key goes before trailing comments and blank lines",
         "[S]\r\na=1\r\n;note\r\n\r\n[T]\r\n",
         {Set("S", "b", "2")},
         "[S]\r\na=1\r\nb=2\r\n;note\r\n\r\n[T]\r\n"},
        {"new key in a section without keys goes after the header",
         "[S]\r\n;note\r\n[T]\r\n",
         {Set("S", "k", "v")},
         "[S]\r\nk=v\r\n;note\r\n[T]\r\n"},
        {"header as last line without line end", "[S]", {Set("S", "k", "v")}, "[S]\r\nk=v\r\n"},
        {"new section after a file without final line end",
         "[S]\r\nk=v",
         {Set("T", "a", "b")},
         "[S]\r\nk=v\r\n[T]\r\na=b\r\n"},
        {"new section without blank line",
         "[S]\r\nk=v\r\n",
         {Set("T", "a", "b")},
         "[S]\r\nk=v\r\n[T]\r\na=b\r\n"},
        {"LF-only lines keep their line ends",
         "[S]\nk=v\nx=1\n",
         {Set("S", "x", "2")},
         "[S]\nk=v\nx=2\n"},
        {"key written to the first of duplicate sections",
         "[S]\r\n[S]\r\nk=v\r\n",
         {Set("S", "k", "w")},
         "[S]\r\nk=w\r\n[S]\r\nk=v\r\n"},
        {"delete removes only the first duplicate section",
         "[S]\r\na=1\r\n[S]\r\nb=2\r\n",
         {Remove("s")},
         "[S]\r\nb=2\r\n"},
        {"delete keeps blank and other lines",
         "[A]\r\nx=1\r\n[S]\r\na=1\r\n\r\nplain\r\n",
         {Remove("S")},
         "[A]\r\nx=1\r\n\r\nplain\r\n"},
        {"delete then write adds the section at the end",
         "[S]\r\na=1\r\n[T]\r\nt=1\r\n",
         {Remove("S"), Set("S", "1", "x")},
         "[T]\r\nt=1\r\n[S]\r\n1=x\r\n"},
        {"delete a missing section changes nothing",
         "[S]\r\na=1\r\n",
         {Remove("X")},
         "[S]\r\na=1\r\n"},
        {"line breaks dropped from values",
         "",
         {Set("S", "k", "a\r\nb\rc\nd")},
         "[S]\r\nk=abcd\r\n"},
        {"keys before the first section stay put",
         "k=v\r\n",
         {Set("S", "k", "w")},
         "k=v\r\n[S]\r\nk=w\r\n"},
    };
    // Operations run in order on one document, so a later Set sees the effect of an earlier
    // Remove; RemoveSection's return value is not checked here.
    for (const auto& c : cases) {
        IniDocument doc = IniDocument::fromBytes(c.start);
        for (const Operation& op : c.operations) {
            if (op.kind == Operation::Set) {
                doc.setValue(op.section, op.key, op.value);
            } else {
                doc.RemoveSection(op.section);
            }
        }
        EXPECT_EQ(doc.toBytes(), c.expected) << c.name;
    }
}

// A line the document adds ends as the file's first line does; a file without any line end
// gets CR LF, as the Windows writer gives it.
TEST(IniDocumentWrite, NewLinesEndAsTheFilesLinesDo) {
    // Runs once each for CR LF, LF and CR, so added lines must copy the file's own line end rather
    // than a fixed one.
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        IniDocument doc = IniDocument::fromBytes("[S]" + eol + "a=1" + eol + "; end" + eol);
        doc.setValue("S", "b", "2");
        doc.setValue("T", "c", "3");
        EXPECT_EQ(doc.toBytes(), "[S]" + eol + "a=1" + eol + "b=2" + eol + "; end" + eol + "[T]" + eol +
                                     "c=3" + eol)
            << eol.toHex().constData();

        // The last line has no end: replacing a=1 keeps it last, so adding b must first end that
        // line with the file's eol.
        IniDocument unended = IniDocument::fromBytes("[S]" + eol + "a=1");
        unended.setValue("S", "a", "2");
        unended.setValue("S", "b", "3");
        EXPECT_EQ(unended.toBytes(), "[S]" + eol + "a=2" + eol + "b=3" + eol) << eol.toHex().constData();
    }
    // A file with no line end at all has nothing to copy, so CR LF is used.
    IniDocument oneLine = IniDocument::fromBytes("[S]");
    oneLine.setValue("S", "a", "1");
    EXPECT_EQ(oneLine.toBytes(), "[S]\r\na=1\r\n");
}

TEST(IniDocumentWrite, WrittenValuesReadBackAndKeepTheIndexRight) {
    // Inserting b and c shifts the lines below them, and the later lookups of a and of x in [T]
    // prove that positions are tracked after each edit.
    IniDocument doc = IniDocument::fromBytes("[S]\r\na=1\r\n;c\r\n[T]\r\nx=1\r\n");
    doc.setValue("S", "b", "2");
    doc.setValue("S", "c", "3");
    doc.setValue("S", "a", "4");
    EXPECT_EQ(doc.value("S", "a"), "4");
    EXPECT_EQ(doc.value("S", "b"), "2");
    EXPECT_EQ(doc.value("S", "c"), "3");
    EXPECT_EQ(doc.value("T", "x"), "1");

    // The ";c" comment inside [S] outlives the section, and y still lands after x in [T].
    EXPECT_TRUE(doc.RemoveSection("S"));
    EXPECT_FALSE(doc.hasSection("S"));
    EXPECT_EQ(doc.value("S", "a"), "");
    doc.setValue("T", "y", "2");
    EXPECT_EQ(doc.toBytes(), ";c\r\n[T]\r\nx=1\r\ny=2\r\n");
}

TEST(IniDocumentWrite, SecondDuplicateSectionTakesOverAfterDelete) {
    // value() and RemoveSection act only on the first [S]; once it is gone, the second becomes the
    // first. The third call returns false, as no [S] is left.
    IniDocument doc = IniDocument::fromBytes("[S]\r\nk=first\r\n[T]\r\n[S]\r\nk=second\r\n");
    EXPECT_EQ(doc.value("S", "k"), "first");
    EXPECT_TRUE(doc.RemoveSection("S"));
    EXPECT_EQ(doc.value("S", "k"), "second");
    EXPECT_TRUE(doc.RemoveSection("S"));
    EXPECT_FALSE(doc.RemoveSection("S"));
    EXPECT_EQ(doc.toBytes(), "[T]\r\n");
}

// Writing into a document that has a mark keeps the mark at the front of toBytes.
TEST(IniDocumentWrite, Utf8DocumentKeepsItsByteOrderMark) {
    IniDocument doc = IniDocument::fromBytes("\xEF\xBB\xBF[S]\r\nk=v\r\n");
    doc.setValue("S", "k", doc.encode(QStringLiteral("值")));
    EXPECT_EQ(doc.toBytes(), "\xEF\xBB\xBF[S]\r\nk=" + QStringLiteral("值").toUtf8() + "\r\n");
}

TEST(IniDocumentWrite, GbFileNeverComesToStartLikeUtf8) {
    // The first section goes, and its line of text, whose first two GB18030 characters are
    // the bytes EF BB BF 5B, moves to the top of the file.
    const QByteArray file = "[S]\r\n\xEF\xBB\xBF[\xB0\xA1\r\nk=v\r\n[T]\r\nx=1\r\n";
    // The bytes EF BB BF here are not valid UTF-8 in context, so the file is read as GB18030.
    IniDocument doc = IniDocument::fromBytes(file);
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Gb18030);
    EXPECT_TRUE(doc.RemoveSection("S"));
    const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
    EXPECT_EQ(reread.encoding(), IniDocument::Encoding::Gb18030);
    EXPECT_EQ(reread.value("T", "x"), "1");
    // The expected output keeps a line end ahead of the moved line, so the file does not begin
    // with EF BB BF and the reread stays GB18030.
    EXPECT_EQ(doc.toBytes(), "\r\n\xEF\xBB\xBF[\xB0\xA1\r\n[T]\r\nx=1\r\n");
}

TEST(IniDocumentWrite, Utf8DocumentWithoutMarkStaysWithoutMark) {
    // The section name's bytes make this strict UTF-8 without a mark.
    const QByteArray file = "[" + QStringLiteral("站点配置").toUtf8() + "]\r\nk=v\r\n";
    IniDocument doc = IniDocument::fromBytes(file);
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Utf8);
    // Both the existing section and the new [时间配置] are written as encoded UTF-8. Neither the edit
    // nor the new section adds a mark, and the result still reads as Utf8.
    doc.setValue(doc.encode(QStringLiteral("站点配置")), "k", doc.encode(QStringLiteral("值")));
    doc.setValue(doc.encode(QStringLiteral("时间配置")), "n", "1");
    const QByteArray expected = "[" + QStringLiteral("站点配置").toUtf8() +
                                "]\r\nk=" + QStringLiteral("值").toUtf8() + "\r\n[" +
                                QStringLiteral("时间配置").toUtf8() + "]\r\nn=1\r\n";
    EXPECT_EQ(doc.toBytes(), expected);
    EXPECT_EQ(IniDocument::fromBytes(expected).encoding(), IniDocument::Encoding::Utf8);
}

// Edits never change how the next read takes the file: the bytes written keep the
// document's encoding, and every value reads back as set.
TEST(IniDocumentWrite, WrittenBytesReadInTheDocumentsEncoding) {
    // value goes into [S] k; expectedStart is the prefix toBytes must have, which shows any line
    // or mark the document adds to keep its encoding.
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray value;  // set into [S] k
        IniDocument::Encoding expected;
        QByteArray expectedStart;
    };
    // The first case expects this GB18030 comment line ahead of [S]. Without it, an ASCII file
    // holding only the bytes of 楼 would read back as UTF-8.
    const QByteArray gbMark = ToGb18030(QStringLiteral("; 编码：GB18030")) + "\r\n";
    // The other cases leave the start alone when the value keeps the file's encoding. A UTF-8
    // document given bytes that are not UTF-8 gains a mark instead, and reads back as Utf8WithBom.
    const Case cases[] = {
        // An ASCII file is GB18030; the two bytes of 楼 would make it read as UTF-8.
        {"GB18030 made UTF-8-like", "[S]\r\nk=v\r\n", ToGb18030(QStringLiteral("楼")),
         IniDocument::Encoding::Gb18030, gbMark + "[S]\r\n"},
        {"GB18030 staying unlike UTF-8", "[S]\r\nk=v\r\n", ToGb18030(QStringLiteral("签到")),
         IniDocument::Encoding::Gb18030, "[S]\r\n"},
        {"UTF-8 given bytes that are no UTF-8", QStringLiteral("[S]\r\nk=值\r\n").toUtf8(),
         Bytes("\xB0\xA1"), IniDocument::Encoding::Utf8WithBom, "\xEF\xBB\xBF[S]\r\n"},
        {"UTF-8 given UTF-8", QStringLiteral("[S]\r\nk=值\r\n").toUtf8(),
         QStringLiteral("楼").toUtf8(), IniDocument::Encoding::Utf8, "[S]\r\n"},
    };
    // Each case checks the start bytes, the reread encoding, the value, and that a second round
    // trip changes nothing.
    for (const auto& c : cases) {
        IniDocument doc = IniDocument::fromBytes(c.file);
        doc.setValue("S", "k", c.value);
        const QByteArray bytes = doc.toBytes();
        EXPECT_TRUE(bytes.startsWith(c.expectedStart)) << c.name;
        const IniDocument reread = IniDocument::fromBytes(bytes);
        EXPECT_EQ(reread.encoding(), c.expected) << c.name;
        EXPECT_EQ(reread.value("S", "k"), c.value) << c.name;
        EXPECT_EQ(reread.toBytes(), bytes) << c.name;
    }
}

TEST(IniDocumentWrite, Utf8FileNeverComesToStartWithAMark) {
    // U+FEFF at the start of a line of the first section; the section goes and the line
    // moves to the top, where the next read would take it for a mark and the
    // "[" after it for a header.
    const QByteArray file =
        "[S]\r\n\xEF\xBB\xBF[X]\r\n[T]\r\nx=" + QStringLiteral("值").toUtf8() + "\r\n";
    // The line "\xEF\xBB\xBF[X]" sits inside [S], so it is no header while [S] exists.
    IniDocument doc = IniDocument::fromBytes(file);
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Utf8);
    EXPECT_TRUE(doc.RemoveSection("S"));
    const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
    // The reread must keep Utf8, find no section X, and still read the non-ASCII value in [T].
    EXPECT_EQ(reread.encoding(), IniDocument::Encoding::Utf8);
    EXPECT_FALSE(reread.hasSection("X"));
    EXPECT_EQ(reread.value("T", "x"), QStringLiteral("值").toUtf8());
}

}  // namespace
}  // namespace lumtrell
