#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "version/VersionBlock.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

quint16 Word(const QByteArray& bytes, qsizetype offset) {
    return quint16(uchar(bytes[offset]) | (uchar(bytes[offset + 1]) << 8));
}

QByteArray Utf16z(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

VersionStringTable Table(const QString& key, const QString& fileVersion) {
    return {key,
            {{QStringLiteral("CompanyName"), QStringLiteral("Example")},
             {QStringLiteral("FileVersion"), fileVersion},
             {QStringLiteral("ProductName"), QStringLiteral("Example")}}};
}

VersionBlockLayout Layout(QList<VersionStringTable> tables, std::optional<QByteArray> translation) {
    VersionBlockLayout layout;
    layout.fileVersion = {9, 9, 9, 9};
    layout.stringTables = std::move(tables);
    layout.translation = std::move(translation);
    return layout;
}

class FileFixture : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& contents) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    QTemporaryDir dir_;
};

// ---- the writer, checked against the Windows layout on its own ----

TEST(BuildVersionBlock, LaysOutNodesInTheWindowsLayout) {
    VersionBlockLayout layout;
    layout.fileVersion = {1, 3, 0, 0};
    layout.productVersion = {1, 3, 0, 0};
    layout.stringTables = {
        {QStringLiteral("080404B0"), {{QStringLiteral("FileVersion"), QStringLiteral("1.3.0.0")}}}};
    layout.translation = TranslationEntry(0x0804, 0x04B0);
    const QByteArray block = BuildVersionBlock(layout);

    // offset, wLength, wValueLength, wType, key: every node on a 32-bit boundary, its
    // value after the key padded to 32 bits.
    struct Node {
        qsizetype offset;
        quint16 length, valueLength, type;
        const char* key;
    };
    const Node nodes[] = {
        {0, 268, 0x34, 0, "VS_VERSION_INFO"},  // fixed info at 40, children at 92
        {92, 108, 0, 1, "StringFileInfo"},    {128, 72, 0, 1, "080404B0"},
        {152, 48, 8, 1, "FileVersion"},  // 8 UTF-16 units: "1.3.0.0" and its zero
        {200, 68, 0, 1, "VarFileInfo"},       {232, 36, 4, 0, "Translation"},  // 4 bytes
    };
    ASSERT_EQ(block.size(), 268);
    for (const Node& node : nodes) {
        SCOPED_TRACE(node.key);
        EXPECT_EQ(Word(block, node.offset), node.length);
        EXPECT_EQ(Word(block, node.offset + 2), node.valueLength);
        EXPECT_EQ(Word(block, node.offset + 4), node.type);
        const QByteArray key = Utf16z(QString::fromLatin1(node.key));
        EXPECT_EQ(block.mid(node.offset + 6, key.size()), key);
    }
    // VS_FIXEDFILEINFO: signature, structure version, file version 1.3 / 0.0.
    EXPECT_EQ(block.mid(40, 4), QByteArray::fromHex("BD04EFFE"));
    EXPECT_EQ(block.mid(44, 4), QByteArray::fromHex("00000100"));
    EXPECT_EQ(block.mid(48, 8), QByteArray::fromHex("0300010000000000"));
    EXPECT_EQ(block.mid(184, 16), Utf16z(QStringLiteral("1.3.0.0")));
    EXPECT_EQ(block.mid(264, 4), QByteArray::fromHex("0408B004"));
}

// ---- the seven steps: which FileVersion the first translation entry leads to ----

struct LookupCase {
    const char* name;
    VersionBlockLayout layout;
    QString expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class FileVersionLookup : public FileFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FileVersionLookup, ReadsTheStringOfTheFirstTranslation) {
    const QString path = Write(QStringLiteral("block.bin"), BuildVersionBlock(GetParam().layout));
    EXPECT_EQ(ReadFileVersionString(path), GetParam().expected);
}

const QByteArray kChineseUnicode = TranslationEntry(0x0804, 0x04B0);

INSTANTIATE_TEST_SUITE_P(
    Cases, FileVersionLookup,
    ::testing::Values(
        LookupCase{"ShippedBlock", ProgramVersionBlockLayout({1, 3, 0, 0}), "1.3.0.0"},
        LookupCase{"NoTranslation", Layout({Table("080404B0", "1.3.0.0")}, std::nullopt), ""},
        // Missing bytes of a short value count as 0: 04 08 -> language 0x0804, code page 0.
        LookupCase{"TwoByteTranslation",
                   Layout({Table("080404B0", "1.0.0.0"), Table("08040000", "2.0.0.0")},
                        QByteArray::fromHex("0408")),
                   "2.0.0.0"},
        LookupCase{"ThreeByteTranslation",
                   Layout({Table("080404B0", "1.0.0.0"), Table("080400B0", "3.0.0.0")},
                        QByteArray::fromHex("0408B0")),
                   "3.0.0.0"},
        LookupCase{"EmptyTranslation",
                   Layout({Table("080404B0", "1.0.0.0"), Table("00000000", "4.0.0.0")}, QByteArray()),
                   "4.0.0.0"},
        LookupCase{"NoFileVersionString",
                   Layout({{QStringLiteral("080404B0"),
                          {{QStringLiteral("ProductVersion"), QStringLiteral("1.3.0.0")}}}},
                        kChineseUnicode),
                   ""},
        LookupCase{"NoTableForTheTranslation",
                   Layout({Table("040904B0", "1.3.0.0")}, kChineseUnicode), ""},
        LookupCase{"NoStringFileInfo", Layout({}, kChineseUnicode), ""},
        LookupCase{"EnglishWestern",
                   Layout({Table("080404B0", "1.0.0.0"), Table("040904E4", "5.6.7.8")},
                        TranslationEntry(0x0409, 0x04E4)),
                   "5.6.7.8"},
        // Table keys written in lower case by some resource compilers name the same table.
        LookupCase{"LowerCaseTableKey",
                   Layout({Table("040904e4", "5.6.7.8")}, TranslationEntry(0x0409, 0x04E4)),
                   "5.6.7.8"},
        LookupCase{"OnlyTheFirstEntryCounts",
                   Layout({Table("080404B0", "1.0.0.0"), Table("041104B0", "6.0.0.0")},
                        TranslationEntry(0x0411, 0x04B0) + kChineseUnicode),
                   "6.0.0.0"},
        LookupCase{"TextVersionKeptAsWritten",
                   Layout({Table("080404B0", "1, 3, 0, 0 beta")}, kChineseUnicode),
                   "1, 3, 0, 0 beta"},
        LookupCase{"EmptyFileVersion", Layout({Table("080404B0", "")}, kChineseUnicode), ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// ---- finding the block inside a file ----

using FindBlock = FileFixture;

TEST_F(FindBlock, SkipsSignaturesWithoutTheirHeader) {
    const QByteArray block = BuildVersionBlock(ProgramVersionBlockLayout({1, 3, 0, 0}));
    QByteArray file(101, '\x90');
    // The reader's own machine code holds the signature as an immediate ...
    file += QByteArray::fromHex("B8BD04EFFE") + QByteArray(57, '\xCC');
    // ... and a near miss: the key in place, but not the fixed info's size.
    QByteArray nearMiss = block.left(92);
    nearMiss[2] = 0x30;
    file += nearMiss + QByteArray(3, '\0');
    // ... and a header whose length runs past the end of the file.
    QByteArray tooLong = block;
    tooLong[0] = '\xFF';
    tooLong[1] = '\xFF';
    file += tooLong + QByteArray(5, '\0');
    file += block + QByteArray(17, '\0');
    EXPECT_EQ(ReadFileVersionString(Write(QStringLiteral("program.bin"), file)),
              QStringLiteral("1.3.0.0"));

    QByteArray truncated = QByteArray(64, 'x') + block.left(block.size() - 1);
    EXPECT_EQ(ReadFileVersionString(Write(QStringLiteral("truncated.bin"), truncated)), QString());
}

TEST_F(FindBlock, MissingOrUnreadableFilesGiveEmptyText) {
    EXPECT_EQ(ReadFileVersionString(QString()), QString());
    EXPECT_EQ(ReadFileVersionString(dir_.filePath(QStringLiteral("absent.exe"))), QString());
    EXPECT_EQ(ReadFileVersionString(Write(QStringLiteral("empty.exe"), QByteArray())), QString());
    EXPECT_EQ(ReadFileVersionString(dir_.path()), QString());  // a folder
    EXPECT_EQ(
        ReadFileVersionString(Write(QStringLiteral("sig.bin"), QByteArray::fromHex("BD04EFFE"))),
        QString());
}

TEST_F(FindBlock, CorruptBlocksNeverReadOutside) {
    // Every byte of the block set to each of a few values in turn: the reader must stay
    // inside the data and end (zero lengths, lengths past their parent, keys without end).
    const QByteArray block = BuildVersionBlock(ProgramVersionBlockLayout({1, 3, 0, 0}));
    for (qsizetype i = 0; i < block.size(); ++i) {
        for (const char value : {'\x00', '\x01', '\xFF'}) {
            QByteArray corrupt = block;
            corrupt[i] = value;
            const QString read = FileVersionStringOf(corrupt);
            EXPECT_LE(read.size(), 8) << "byte " << i;
        }
    }
    for (qsizetype length = 0; length < block.size(); ++length) {
        EXPECT_EQ(FileVersionStringOf(block.left(length)), QString()) << "length " << length;
    }
}

TEST(FindBlockInProgram, ReaderDoesNotMatchItsOwnCode) {
    // This test program links the reader and the writer, so its file holds the signature
    // and the key, but carries no version block of its own.
    int argc = 1;
    char name[] = "version_block_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    ASSERT_TRUE(QFile::exists(self));
    EXPECT_EQ(ReadFileVersionString(self), QString());
    EXPECT_EQ(ReadVersionText(), QString());
}

TEST(ReadVersionTextWithoutApplication, IsEmpty) { EXPECT_EQ(ReadVersionText(), QString()); }

// ---- the short version text ----

TEST(ShortenVersion, KeepsMajorAndMinorOfFourParts) {
    const struct {
        const char* fileVersion;
        const char* expected;
    } cases[] = {
        {"1.3.0.0", "1.3"},         {"10.20.30.40", "10.20"}, {"1.3.0", "1.3.0"},  // three parts:
                                                                                   // whole
        {"1..3.0", "1."},            // four parts, the second empty
        {"1.3.0.0.", "1.3"},         // the empty text after the last dot is no part
        {"1.3.0.0..", "1.3.0.0.."},  // but empty parts between dots are
        {"1.3.0.0.0", "1.3.0.0.0"}, {".3.0.0", ".3"},         {"1,3,0,0", "1,3,0,0"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortenVersion(QString::fromLatin1(c.fileVersion)),
                  QString::fromLatin1(c.expected))
            << "file version \"" << c.fileVersion << '"';
    }
}

}  // namespace
}  // namespace lumtrell
