#include <gtest/gtest.h>

#include <vector>

#include "config/IniDocument.h"

namespace lumtrell {
namespace {

template <size_t N>
QByteArray Bytes(const char (&literal)[N]) {
    return QByteArray(literal, qsizetype(N - 1));
}

const QByteArray kBase =
    "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n[section2]\r\n";

struct ReadCase {
    const char* name;
    QByteArray file;
    QByteArray section;
    QByteArray key;
    QByteArray expected;
};

TEST(IniDocumentRead, FollowsTheWindowsProfileReader) {
    QByteArray baseWithCr = kBase;
    baseWithCr.replace("\r\n", "\r");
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
    for (const auto& c : cases) {
        const IniDocument doc = IniDocument::fromBytes(c.file);
        EXPECT_EQ(doc.value(c.section, c.key), c.expected) << c.name;
    }
}

TEST(IniDocumentRead, NeverCutsALongValue) {
    const QByteArray longValue(12000, 'x');
    const IniDocument doc = IniDocument::fromBytes("[S]\r\nk=" + longValue + "\r\n");
    EXPECT_EQ(doc.value("S", "k"), longValue);
}

TEST(IniDocumentRead, Utf8WithByteOrderMark) {
    const QByteArray file = "\xEF\xBB\xBF[" + QStringLiteral("自动签到").toUtf8() +
                            "]\r\n1=" + QStringLiteral("中文").toUtf8() + "\r\n";
    const IniDocument doc = IniDocument::fromBytes(file);
    EXPECT_EQ(doc.encoding(), IniDocument::Encoding::Utf8WithBom);
    EXPECT_EQ(doc.encode(QStringLiteral("自动签到")), QStringLiteral("自动签到").toUtf8());
    EXPECT_EQ(doc.decode(doc.value(doc.encode(QStringLiteral("自动签到")), "1")),
              QStringLiteral("中文"));
    EXPECT_EQ(doc.toBytes(), file);
}

TEST(IniDocumentRead, EntriesListEveryKeyLineOfTheFirstSection) {
    const IniDocument doc = IniDocument::fromBytes(
        "[S]\r\n a = 1 \r\n;b=2\r\nplain\r\n\r\nA=\"3\"\r\n[T]\r\nc=4\r\n[S]\r\nd=5\r\n");
    const QList<IniDocument::Entry> entries = doc.entries("s");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].value, "1");
    EXPECT_EQ(entries[1].key, "A");
    EXPECT_EQ(entries[1].value, "3");
    EXPECT_TRUE(doc.entries("missing").isEmpty());
}

TEST(IniDocumentRead, KeepsEveryByteOfFilesItDoesNotEdit) {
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
        EXPECT_EQ(IniDocument::fromBytes(file).toBytes(), file) << file.toHex().constData();
    }
}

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

struct WriteCase {
    const char* name;
    QByteArray start;
    std::vector<Operation> operations;
    QByteArray expected;
};

const QByteArray kThreeSections =
    "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
    "[App3]\r\nkey5=string5\r\n";

TEST(IniDocumentWrite, FollowsTheWindowsProfileWriter) {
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
    for (const auto& c : cases) {
        IniDocument doc = IniDocument::fromBytes(c.start);
        for (const Operation& op : c.operations) {
            if (op.kind == Operation::Set) {
                doc.setValue(op.section, op.key, op.value);
            } else {
                doc.removeSection(op.section);
            }
        }
        EXPECT_EQ(doc.toBytes(), c.expected) << c.name;
    }
}

TEST(IniDocumentWrite, WrittenValuesReadBackAndKeepTheIndexRight) {
    IniDocument doc = IniDocument::fromBytes("[S]\r\na=1\r\n;c\r\n[T]\r\nx=1\r\n");
    doc.setValue("S", "b", "2");
    doc.setValue("S", "c", "3");
    doc.setValue("S", "a", "4");
    EXPECT_EQ(doc.value("S", "a"), "4");
    EXPECT_EQ(doc.value("S", "b"), "2");
    EXPECT_EQ(doc.value("S", "c"), "3");
    EXPECT_EQ(doc.value("T", "x"), "1");

    EXPECT_TRUE(doc.removeSection("S"));
    EXPECT_FALSE(doc.hasSection("S"));
    EXPECT_EQ(doc.value("S", "a"), "");
    doc.setValue("T", "y", "2");
    EXPECT_EQ(doc.toBytes(), ";c\r\n[T]\r\nx=1\r\ny=2\r\n");
}

TEST(IniDocumentWrite, SecondDuplicateSectionTakesOverAfterDelete) {
    IniDocument doc = IniDocument::fromBytes("[S]\r\nk=first\r\n[T]\r\n[S]\r\nk=second\r\n");
    EXPECT_EQ(doc.value("S", "k"), "first");
    EXPECT_TRUE(doc.removeSection("S"));
    EXPECT_EQ(doc.value("S", "k"), "second");
    EXPECT_TRUE(doc.removeSection("S"));
    EXPECT_FALSE(doc.removeSection("S"));
    EXPECT_EQ(doc.toBytes(), "[T]\r\n");
}

TEST(IniDocumentWrite, Utf8DocumentKeepsItsByteOrderMark) {
    IniDocument doc = IniDocument::fromBytes("\xEF\xBB\xBF[S]\r\nk=v\r\n");
    doc.setValue("S", "k", doc.encode(QStringLiteral("值")));
    EXPECT_EQ(doc.toBytes(), "\xEF\xBB\xBF[S]\r\nk=" + QStringLiteral("值").toUtf8() + "\r\n");
}

TEST(IniDocumentWrite, GbFileNeverComesToStartLikeUtf8) {
    // The first section goes, and its line of text, whose first two GB18030 characters are
    // the bytes EF BB BF 5B, moves to the top of the file.
    const QByteArray file = "[S]\r\n\xEF\xBB\xBF[\xB0\xA1\r\nk=v\r\n[T]\r\nx=1\r\n";
    IniDocument doc = IniDocument::fromBytes(file);
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Gb18030);
    EXPECT_TRUE(doc.removeSection("S"));
    const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
    EXPECT_EQ(reread.encoding(), IniDocument::Encoding::Gb18030);
    EXPECT_EQ(reread.value("T", "x"), "1");
    EXPECT_EQ(doc.toBytes(), "\r\n\xEF\xBB\xBF[\xB0\xA1\r\n[T]\r\nx=1\r\n");
}

}  // namespace
}  // namespace lumtrell
