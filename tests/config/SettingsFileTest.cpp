/*
 * Exercises the settings file's load and save against a temporary folder: each test writes raw
 * bytes, calls LoadSettingsFile, may edit the returned Settings, calls SaveSettingsFile, and then
 * compares the bytes on disk or a second load. The helpers build GBK section headers, read back
 * the bytes a SettingText was loaded from, and mimic the window's save, which always sets the two
 * slider numbers. Cases cover each encoding a file comes in (GBK, and UTF-8 with or without a
 * mark), line ends, the renumbering of sign-in rules and their own keys, damaged input, and paths
 * that are not regular files. CountSectionKeys is checked against the loaded rule count
 * throughout, so the two readers of the sign-in section must agree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include "TestText.h"
#include "config/SettingsFile.h"
#include "text/Gb18030.h"

namespace lumtrell {
namespace {

// Builds a QByteArray from a string literal at its full length minus the terminating NUL. Embedded
// "\0" and high bytes such as "\x80" are kept, where the const char* constructor would stop at the
// first NUL.
template <size_t N>
QByteArray Bytes(const char (&literal)[N]) {
    return QByteArray(literal, qsizetype(N - 1));
}

using test::Gb;

// Section headers are encoded through Gb, so they match a file written in GBK as the Windows
// program writes it; the UTF-8 cases below build their own headers.
const QByteArray kSiteHeader = "[" + Gb(QStringLiteral("站点配置")) + "]\r\n";
const QByteArray kTimeHeader = "[" + Gb(QStringLiteral("时间配置")) + "]\r\n";
const QByteArray kSignInHeader = "[" + Gb(QStringLiteral("自动签到")) + "]\r\n";
// The bare section name that CountSectionKeys takes, without brackets or a line end.
const QByteArray kSignIn = Gb(QStringLiteral("自动签到"));

// The site section as a first save writes it: keys siteuri1 to siteuri8, each empty and each
// ending in CR LF.
QByteArray EmptySiteSection() {
    QByteArray out = kSiteHeader;
    for (int n = 1; n <= 8; ++n) {
        out += "siteuri" + QByteArray::number(n) + "=\r\n";
    }
    return out;
}

// A rule as the user types it: the SettingText is built from text alone and the rule's own
// settings are empty, so the save has no loaded bytes to fall back on and must encode the text.
RuleSetting Typed(const QString& text) { return RuleSetting{SettingText(text), {}}; }

// The bytes a loaded text was read from.
QByteArray StoredBytes(const SettingText& text) {
    // A text with no loaded record gives an empty array, so an empty result alone does not tell a
    // typed text from an empty loaded one.
    return text.loaded ? text.loaded->bytes : QByteArray();
}
QByteArray StoredBytes(const RuleSetting& rule) { return StoredBytes(rule.text); }

// What the window hands back when the user changed nothing since the load but the sliders.
Settings AsLoaded(const Settings& loaded, qint32 reload = 10, qint32 site = 5) {
    // Copies the whole loaded value, so every text keeps whatever it was loaded with; only the two
    // slider numbers are set. The defaults 10 and 5 are the numbers a first save writes as
    // reloadinterval and siteinterval.
    Settings save = loaded;
    save.refreshMinutes = reload;
    save.siteIntervalSeconds = site;
    return save;
}

// Collects each rule's stored bytes in order; comparing bytes rather than texts shows that a load
// kept the file's exact bytes, undecodable ones included.
std::vector<QByteArray> RuleBytes(const Settings& loaded) {
    std::vector<QByteArray> out;
    for (const RuleSetting& rule : loaded.rules) {
        out.push_back(StoredBytes(rule));
    }
    return out;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // Every path comes from dir_, so a temporary folder that failed to appear must stop the test
    // before any file call.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The fixed file name inside this test's own temporary folder, so each test starts with no
    // settings file.
    QString path() const { return SettingsPath(dir_.path()); }

    // Replaces the whole file with the given bytes. An ASSERT inside a void helper returns from
    // the helper only, but still marks the test failed.
    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A missing or unreadable file reads as empty bytes, so a comparison with the expected content
    // fails instead of crashing.
    QByteArray readFile() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.readAll();
    }

    QTemporaryDir dir_;
};

// The folder and the fixed name are joined with one separator; with "/" as the folder the result
// holds a single slash, not two.
TEST(SettingsPath, IsTheDataFolderAndTheFixedName) {
    EXPECT_EQ(SettingsPath(QStringLiteral("/opt/lumtrell")),
              QStringLiteral("/opt/lumtrell/Lumtrek配置文件.ini"));
    EXPECT_EQ(SettingsPath(QStringLiteral("/")), QStringLiteral("/Lumtrek配置文件.ini"));
}

TEST_F(SettingsFileTest, FileNameIsUtf8OnDisk) {
    ASSERT_TRUE(SaveSettingsFile(path(), Settings{}));
    // The expected name is spelled as raw bytes and checked through std::filesystem, which sees
    // the name as stored on disk rather than through Qt's conversion of file names.
    const std::string utf8Name = "Lumtrek\xE9\x85\x8D\xE7\xBD\xAE\xE6\x96\x87\xE4\xBB\xB6.ini";
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path().toStdString() + "/" + utf8Name));
}

// With no file at the path, every text is empty and there are no rules; CountSectionKeys also
// reports zero for the same path.
TEST_F(SettingsFileTest, MissingFileLoadsEmpty) {
    const Settings loaded = LoadSettingsFile(path());
    for (const SettingText& uri : loaded.siteUris) {
        EXPECT_TRUE(StoredBytes(uri).isEmpty());
        EXPECT_TRUE(uri.text.isEmpty());
    }
    EXPECT_TRUE(loaded.refreshText.isEmpty());
    EXPECT_TRUE(loaded.siteIntervalText.isEmpty());
    EXPECT_TRUE(loaded.rules.empty());
    EXPECT_EQ(CountSectionKeys(path(), kSignIn), 0);
    EXPECT_FALSE(QFile::exists(path())) << "a load never creates the file";
}

// Loading a missing file and saving it with the slider defaults gives exactly the site section and
// then the time section; no sign-in section is written, since there are no rules.
TEST_F(SettingsFileTest, FirstSaveWithoutChangesWritesTheWindowsLayout) {
    const Settings loaded = LoadSettingsFile(path());
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    EXPECT_EQ(readFile(),
              EmptySiteSection() + kTimeHeader + "reloadinterval=10\r\nsiteinterval=5\r\n");
}

// A value built in memory reads back with the same texts. The empty third rule still gets its "3="
// key, so the rule count stays at three.
TEST_F(SettingsFileTest, SaveThenLoadRoundTrips) {
    Settings save;
    save.siteUris[0] = SettingText(QStringLiteral("http://bbs.example.cn/"));
    save.siteUris[7] = SettingText(QStringLiteral("http://论坛.example/签到"));
    save.refreshMinutes = 7;
    save.siteIntervalSeconds = 0;
    save.rules = {Typed(QStringLiteral("G@1#http://a.example/get.php")),
                  Typed(QStringLiteral("P@2#http://b.example/post.php<formhash={formhash}>")),
                  Typed(QString())};
    ASSERT_TRUE(SaveSettingsFile(path(), save));

    const Settings loaded = LoadSettingsFile(path());
    EXPECT_EQ(loaded.siteUris[0].text, QStringLiteral("http://bbs.example.cn/"));
    EXPECT_EQ(loaded.siteUris[7].text, QStringLiteral("http://论坛.example/签到"));
    // A new file is written in GBK: the stored bytes of the address with Chinese text are its Gb
    // encoding.
    EXPECT_EQ(StoredBytes(loaded.siteUris[7]), Gb(QStringLiteral("http://论坛.example/签到")));
    EXPECT_EQ(loaded.refreshText, "7");
    EXPECT_EQ(loaded.siteIntervalText, "0");
    ASSERT_EQ(loaded.rules.size(), 3u);
    EXPECT_EQ(loaded.rules[1].text.text,
              QStringLiteral("P@2#http://b.example/post.php<formhash={formhash}>"));
    EXPECT_TRUE(loaded.rules[2].text.text.isEmpty());
    EXPECT_EQ(CountSectionKeys(path(), kSignIn), 3);
    EXPECT_TRUE(readFile().endsWith(kSignInHeader +
                                    "1=G@1#http://a.example/get.php\r\n"
                                    "2=P@2#http://b.example/post.php<formhash={formhash}>\r\n"
                                    "3=\r\n"));
}

// Each interval's text is kept trimmed as it stands, and the numbers are derived from it: "7.9"
// gives 7 minutes and "abc" gives 0 seconds.
TEST_F(SettingsFileTest, IntervalsAreReadAsTheyStand) {
    writeFile(kTimeHeader + "reloadinterval=7.9\r\nsiteinterval= abc \r\n");
    const Settings loaded = LoadSettingsFile(path());
    EXPECT_EQ(loaded.refreshText, QStringLiteral("7.9"));
    EXPECT_EQ(loaded.siteIntervalText, QStringLiteral("abc"));
    EXPECT_EQ(loaded.refreshMinutes, 7);
    EXPECT_EQ(loaded.siteIntervalSeconds, 0);

    // Saved with the numbers they give, they keep their texts.
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded, 7, 0)));
    // The numbers saved equal those the texts gave, so the save keeps "7.9" and "abc" rather than
    // writing "7" and "0".
    const Settings again = LoadSettingsFile(path());
    EXPECT_EQ(again.refreshText, QStringLiteral("7.9"));
    EXPECT_EQ(again.siteIntervalText, QStringLiteral("abc"));
}

// Of three rules the last is dropped, and the save removes only "3=c". The file had no time
// section, so the save appends one at the end, right after "2=b".
TEST_F(SettingsFileTest, DeletingTheLastRuleRemovesItsKey) {
    writeFile(EmptySiteSection() + kSignInHeader + "1=a\r\n2=b\r\n3=c\r\n");
    Settings loaded = LoadSettingsFile(path());
    ASSERT_EQ(loaded.rules.size(), 3u);
    loaded.rules.pop_back();
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    EXPECT_TRUE(readFile().contains(kSignInHeader + "1=a\r\n2=b\r\n" + kTimeHeader));
    EXPECT_EQ(CountSectionKeys(path(), kSignIn), 2);
}

// An empty rule list drops the whole sign-in section, header included, even though it stood before
// the site section.
TEST_F(SettingsFileTest, EmptyRuleListLeavesNoSignInSection) {
    writeFile(kSignInHeader + "1=a\r\n" + EmptySiteSection());
    Settings loaded = LoadSettingsFile(path());
    loaded.rules.clear();
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    EXPECT_FALSE(readFile().contains(kSignIn));
}

// A 12000-byte rule shows that no fixed line length cuts a value on load or save; typed again from
// its Latin-1 text, the rule encodes to the same bytes.
TEST_F(SettingsFileTest, LongRuleComesBackWholeAndIsSavedWhole) {
    const QByteArray rule = "G@1#http://a.example/?" + QByteArray(12000, 'q');
    writeFile(kSignInHeader + "1=" + rule + "\r\n");
    const Settings loaded = LoadSettingsFile(path());
    ASSERT_EQ(loaded.rules.size(), 1u);
    EXPECT_EQ(StoredBytes(loaded.rules[0]), rule);

    Settings save = AsLoaded(loaded);
    save.rules.push_back(Typed(QString::fromLatin1(rule)));
    ASSERT_TRUE(SaveSettingsFile(path(), save));
    EXPECT_EQ(RuleBytes(LoadSettingsFile(path())), (std::vector<QByteArray>{rule, rule}));
}

// One parse case: the file's bytes and the rule values expected from it, in order.
struct RuleCase {
    const char* name;
    QByteArray file;
    std::vector<QByteArray> rules;
};

// Every rule of the real section is loaded and counted, where a scan of the raw lines
// would stop early, skip lines or find the wrong header.
TEST_F(SettingsFileTest, LoadsEveryRuleOfTheRealSection) {
    // h holds the GBK header with its CR LF; the LF-only case is made by turning every CR LF into
    // LF afterwards.
    const QByteArray h = kSignInHeader;
    QByteArray lfOnly = h + "1=a\r\n2=b\r\n";
    lfOnly.replace("\r\n", "\n");
    // Together the cases fix the rule reader's rules. Keys are positive decimal integers with no
    // sign and no leading zero that fit in an int, so 2147483647 counts and 2147483648 does not.
    // Rules are sorted by number with gaps closed, so 10, 2, 5 give b, e, j. The first duplicate
    // key and the first duplicate section win. A ';' or brackets inside a value stay part of it. A
    // header standing after ';' on a comment line does not open the section.
    const RuleCase cases[] = {
        {"plain", h + "1=a\r\n2=b\r\n3=c\r\n", {"a", "b", "c"}},
        {"empty value kept as an item", h + "1=a\r\n2=\r\n3=c\r\n", {"a", "", "c"}},
        {"commented-out key not counted", h + "1=a\r\n;2=x\r\n2=b\r\n", {"a", "b"}},
        {"blank line neither counts nor ends", h + "1=a\r\n\r\n2=b\r\n", {"a", "b"}},
        {"next section's keys not counted", h + "1=a\r\n[other]\r\n2=b\r\n", {"a"}},
        {"last rule with '[' but no ']'", h + "1=a\r\n2=x[y", {"a", "x[y"}},
        {"no final line end", h + "1=a\r\n2=b", {"a", "b"}},
        {"trailing empty lines", h + "1=a\r\n2=b\r\n\r\n\r\n", {"a", "b"}},
        {"header as last line", "x=1\r\n" + h.chopped(2), {}},
        {"rule with ';'", h + "1=P@1#u<a=1;b=2>\r\n2=b\r\n", {"P@1#u<a=1;b=2>", "b"}},
        {"rule with both brackets", h + "1=G@1#u?a[]=1\r\n2=b\r\n", {"G@1#u?a[]=1", "b"}},
        {"LF-only lines", lfOnly, {"a", "b"}},
        {"comment before the header holds the header text",
         ";old " + h + h + "1=a\r\n2=b\r\n",
         {"a", "b"}},
        {"numeric order, gaps give no item", h + "10=j\r\n2=b\r\n5=e\r\n", {"b", "e", "j"}},
        {"first duplicate key counts", h + "1=a\r\n1=x\r\n2=b\r\n", {"a", "b"}},
        {"other keys are not rules",
         h + "0=z\r\n01=z\r\n+1=z\r\n1a=z\r\nname=z\r\n2147483648=z\r\n2147483647=top\r\n1=a\r\n",
         {"a", "top"}},
        {"blanks around the key", h + "  1  = a \r\n", {"a"}},
        {"first of duplicate sections", h + "1=a\r\n" + h + "1=x\r\n2=y\r\n", {"a"}},
    };
    // Each case is checked both through LoadSettingsFile and through CountSectionKeys, so the two
    // must read the section the same way.
    for (const auto& c : cases) {
        writeFile(c.file);
        EXPECT_EQ(RuleBytes(LoadSettingsFile(path())), c.rules) << c.name;
        EXPECT_EQ(CountSectionKeys(path(), kSignIn), int(c.rules.size())) << c.name;
    }
}

// The start file holds a leading comment, a site key in other case with padding, a sign-in section
// with a comment and a non-rule key between rules 1 and 3, a section of the user's own, and a
// second sign-in header holding a stale rule 9.
TEST_F(SettingsFileTest, SaveRewritesTheSignInSectionAndKeepsEverythingElse) {
    const QByteArray start = "; settings by hand\r\n" + kSiteHeader +
                             "SiteUri1 = http://old.example/ \r\n; keep me\r\nextra=1\r\n" +
                             kSignInHeader + "; rule notes\r\n1=a\r\nname=not a rule\r\n3=c\r\n" +
                             "[mine]\r\nx = 1\r\n" + kSignInHeader + "9=stale\r\n";
    writeFile(start);
    const Settings loaded = LoadSettingsFile(path());
    // Only the first sign-in section counts: keys 1 and 3 load as two rules, and "name" is not a
    // rule.
    EXPECT_EQ(RuleBytes(loaded), (std::vector<QByteArray>{"a", "c"}));

    // Changing siteuri1 rewrites its line with the file's spelling of the key and without the
    // padding. siteuri2 to 8 are added after the section's last line, extra=1; rule 3 is written
    // back as 2 in its place.
    Settings save = AsLoaded(loaded);
    save.siteUris[0] = SettingText(QStringLiteral("http://new.example/"));
    ASSERT_TRUE(SaveSettingsFile(path(), save));
    // The rules are rewritten where they stand, the section's comment and other key kept;
    // the stale copy of the section loses its rule and, left empty, its header.
    const QByteArray expected = "; settings by hand\r\n" + kSiteHeader +
                                "SiteUri1=http://new.example/\r\n; keep me\r\nextra=1\r\n"
                                "siteuri2=\r\nsiteuri3=\r\nsiteuri4=\r\nsiteuri5=\r\n"
                                "siteuri6=\r\nsiteuri7=\r\nsiteuri8=\r\n" +
                                kSignInHeader + "; rule notes\r\n1=a\r\nname=not a rule\r\n2=c\r\n" +
                                "[mine]\r\nx = 1\r\n" +
                                kTimeHeader + "reloadinterval=10\r\nsiteinterval=5\r\n";
    EXPECT_EQ(readFile(), expected);
}

// A file written by hand, in GBK or UTF-8, with LF or CR LF lines: comments and a key of the
// user's own in the sign-in section, spaces around a value, quotes, a full-width digit and a
// number the sliders cannot show. Saved unchanged, every line comes back with its bytes and
// in its place (the one key the program always writes is added, with the file's line end);
// one rule changed changes its line alone; a rule deleted and one added renumber the rules
// where they stand, and the new one follows the last.
TEST_F(SettingsFileTest, HandWrittenLinesKeepTheirBytesAndPlaces) {
    // The hand-written file as lines of text; bytes() below encodes each line in GBK or UTF-8 and
    // adds the case's line end, so positions in this list are positions in the file.
    const QStringList written = {
        QStringLiteral("; 我的配置"),
        QStringLiteral("[站点配置]"),
        QStringLiteral("siteuri1 = http://论坛.example/首页 "),
        QStringLiteral("siteuri2="),
        QStringLiteral("siteuri3=\"http://b.example/\""),
        QStringLiteral("siteuri4="),
        QStringLiteral("siteuri5="),
        QStringLiteral("siteuri6="),
        QStringLiteral("siteuri7="),
        QStringLiteral("; 站点八未用"),
        QStringLiteral("[时间配置]"),
        QStringLiteral("reloadinterval = 15"),
        QStringLiteral("siteinterval=３"),
        QString(),
        QStringLiteral("[自动签到]"),
        QStringLiteral(";论坛A 每日签到"),
        QStringLiteral("1=G@1#http://论坛.example/plugin.php?id=sign&formhash={formhash}"),
        QStringLiteral("备注=早上八点前"),
        QStringLiteral(";论坛B"),
        QStringLiteral("2=P@2#http://b.example/sign.php<formhash={formhash}&说明=今天>"),
        QString(),
        QStringLiteral("3=G@3#http://c.example/签到"),
        QStringLiteral("[其他]"),
        QStringLiteral("keep = me"),
    };
    struct Case {
        const char* name;
        bool utf8;
        QByteArray eol;
    };
    // Each encoding is tried with each line end, and the siteuri8 line the save adds must take the
    // file's line end in every case.
    const Case cases[] = {
        {"GBK, CR LF", false, "\r\n"},
        {"GBK, LF", false, "\n"},
        {"UTF-8, LF", true, "\n"},
        {"UTF-8, CR LF", true, "\r\n"},
    };
    for (const Case& c : cases) {
        // Builds input and expected output the same way, so each comparison is byte for byte in
        // the case's encoding and line end.
        const auto bytes = [&c](const QStringList& lines) {
            QByteArray out;
            for (const QString& line : lines) out += (c.utf8 ? line.toUtf8() : Gb(line)) + c.eol;
            return out;
        };
        writeFile(bytes(written));
        const Settings loaded = LoadSettingsFile(path());
        ASSERT_EQ(loaded.rules.size(), 3u) << c.name;
        // The padding around the address is trimmed on load, and the full-width digit in
        // siteinterval reads as the number 3.
        EXPECT_EQ(loaded.siteUris[0].text, QStringLiteral("http://论坛.example/首页")) << c.name;
        EXPECT_EQ(loaded.refreshMinutes, 15) << c.name;
        EXPECT_EQ(loaded.siteIntervalSeconds, 3) << c.name;

        // The only line an unchanged save adds is siteuri8. It goes at index 9, right after
        // siteuri7, the section's last key, and before the comment that follows that key.
        QStringList expected = written;
        expected.insert(9, QStringLiteral("siteuri8="));
        // 15 and 3 are the numbers the file gives, so the time lines keep their spacing and the
        // full-width digit.
        ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded, 15, 3))) << c.name;
        EXPECT_EQ(readFile(), bytes(expected)) << c.name;

        Settings edited = AsLoaded(LoadSettingsFile(path()), 15, 3);
        // edited gives a changed text for the same setting, and the save rewrites that one line
        // alone; after the insert above, rule 2's line is index 20.
        edited.rules[1].text = edited.rules[1].text.edited(QStringLiteral("P@2#http://b.example/sign2.php"));
        ASSERT_TRUE(SaveSettingsFile(path(), edited)) << c.name;
        expected[20] = QStringLiteral("2=P@2#http://b.example/sign2.php");
        EXPECT_EQ(readFile(), bytes(expected)) << c.name;

        // With rule 1 deleted and a rule appended, the remaining rule lines are renumbered 1 and 2
        // where they stand. The old rule 1 line (index 17) goes, while its comment and the
        // non-rule key above it stay. The new rule 3 follows the last rule line, before [其他].
        edited.rules.erase(edited.rules.begin());
        edited.rules.push_back(Typed(QStringLiteral("G@4#http://d.example/")));
        ASSERT_TRUE(SaveSettingsFile(path(), edited)) << c.name;
        expected[20] = QStringLiteral("1=P@2#http://b.example/sign2.php");
        expected[22] = QStringLiteral("2=G@3#http://c.example/签到");
        expected.insert(23, QStringLiteral("3=G@4#http://d.example/"));
        expected.removeAt(17);
        EXPECT_EQ(readFile(), bytes(expected)) << c.name;
        // A reload gives three rules and the same first address, so the rewrites in place left a
        // section the loader still reads fully.
        const Settings again = LoadSettingsFile(path());
        ASSERT_EQ(again.rules.size(), 3u) << c.name;
        EXPECT_EQ(again.rules[2].text.text, QStringLiteral("G@4#http://d.example/")) << c.name;
        EXPECT_EQ(again.siteUris[0].text, loaded.siteUris[0].text) << c.name;
    }
}

TEST_F(SettingsFileTest, UnchangedValuesKeepTheirBytes) {
    // 0x80 alone and a lead byte before "z" do not decode; they must not be re-encoded.
    const QByteArray oddUri = Bytes("http://a.example/\x80\xFF");
    const QByteArray oddRule = Bytes("G@1#\x81z\x80");
    writeFile(kSiteHeader + "siteuri1=" + oddUri + "\r\n" + kSignInHeader + "1=" + oddRule +
              "\r\n");
    // The load keeps the raw bytes beside a decoded text that holds U+FFFD where a byte did not
    // decode.
    const Settings loaded = LoadSettingsFile(path());
    EXPECT_EQ(StoredBytes(loaded.siteUris[0]), oddUri);
    EXPECT_TRUE(loaded.siteUris[0].text.contains(QChar(0xFFFD)));

    // The texts are unchanged, so the save writes the loaded bytes back instead of encoding the
    // replacement characters.
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    const Settings again = LoadSettingsFile(path());
    EXPECT_EQ(StoredBytes(again.siteUris[0]), oddUri);
    EXPECT_EQ(RuleBytes(again), std::vector<QByteArray>{oddRule});
}

// Only the text member is assigned below, without edited, so the save must see for itself that the
// text no longer matches what was loaded, and encode the new one.
TEST_F(SettingsFileTest, ChangedTextsAreEncodedWithoutLineBreaks) {
    writeFile(kSiteHeader + "siteuri1=" + Bytes("\x80") + "\r\n");
    Settings loaded = LoadSettingsFile(path());
    Settings save = AsLoaded(loaded);
    save.siteUris[0].text = QStringLiteral("http://签到.example/\r\npath");
    save.rules = {Typed(QStringLiteral("G@1#a\nb"))};
    ASSERT_TRUE(SaveSettingsFile(path(), save));
    const Settings again = LoadSettingsFile(path());
    // Line breaks are dropped, not replaced: the CR LF before "path" vanishes and "a\nb" becomes
    // "ab", so a value can never start a new line of its own in the file.
    EXPECT_EQ(StoredBytes(again.siteUris[0]), Gb(QStringLiteral("http://签到.example/path")));
    EXPECT_EQ(RuleBytes(again), std::vector<QByteArray>{"G@1#ab"});
    // Every LF in the saved file belongs to a CR LF, so no bare line end from a value reached the
    // file.
    EXPECT_EQ(readFile().count("\r\n"), readFile().count('\n'));
}

// Padding, quotes and a lone tab are what a reader might trim or unquote. Whatever the save writes
// for these new rules, the load must return the exact texts, and a second save of the loaded
// values must not change them.
TEST_F(SettingsFileTest, ValuesTheReaderWouldTrimReadBackUnchanged) {
    const QString texts[] = {QStringLiteral(" padded "), QStringLiteral("\"quoted\""),
                             QStringLiteral("'single'"), QStringLiteral("\t"),
                             QStringLiteral("\"half")};
    Settings save;
    for (const QString& text : texts) {
        save.rules.push_back(Typed(text));
    }
    ASSERT_TRUE(SaveSettingsFile(path(), save));
    Settings loaded = LoadSettingsFile(path());
    ASSERT_EQ(loaded.rules.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(loaded.rules[i].text.text, texts[i]);
    }
    // Saved again unchanged, they still read back the same.
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    loaded = LoadSettingsFile(path());
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(loaded.rules[i].text.text, texts[i]);
    }
}

// A file that starts with the UTF-8 mark loads as UTF-8. The save keeps the mark and writes the
// added rule in UTF-8, and no GBK form of a header appears.
TEST_F(SettingsFileTest, Utf8FileWithByteOrderMarkStaysUtf8) {
    writeFile("\xEF\xBB\xBF[" + QStringLiteral("站点配置").toUtf8() +
              "]\r\nsiteuri1=" + QStringLiteral("http://论坛.example/").toUtf8() + "\r\n[" +
              QStringLiteral("自动签到").toUtf8() +
              "]\r\n1=" + QStringLiteral("G@1#签到").toUtf8() + "\r\n");
    Settings loaded = LoadSettingsFile(path());
    EXPECT_EQ(loaded.siteUris[0].text, QStringLiteral("http://论坛.example/"));
    ASSERT_EQ(loaded.rules.size(), 1u);
    EXPECT_EQ(loaded.rules[0].text.text, QStringLiteral("G@1#签到"));
    EXPECT_EQ(CountSectionKeys(path(), kSignIn), 1);

    Settings save = AsLoaded(loaded);
    save.rules.push_back(Typed(QStringLiteral("G@2#中文")));
    ASSERT_TRUE(SaveSettingsFile(path(), save));
    const QByteArray saved = readFile();
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF[" + QStringLiteral("站点配置").toUtf8() + "]\r\n"));
    EXPECT_TRUE(saved.contains("[" + QStringLiteral("自动签到").toUtf8() +
                               "]\r\n1=" + QStringLiteral("G@1#签到").toUtf8() +
                               "\r\n2=" + QStringLiteral("G@2#中文").toUtf8() + "\r\n[" +
                               QStringLiteral("时间配置").toUtf8() + "]\r\n"));
    EXPECT_FALSE(saved.contains(Gb(QStringLiteral("站点配置"))));
}

// A settings file in the layout a save writes, in one of the encodings a file comes in.
enum class Kind { Gbk, Utf8, Utf8WithMark };

// Builds the bytes a save writes for this layout: a leading comment and a section of the user's
// own, then the site and time sections and, when there are rules, the sign-in section, all in one
// encoding with CR LF. Tests compare saves with bytes() of an edited copy.
struct LayoutFile {
    Kind kind;
    std::array<QString, 8> sites;
    std::vector<QString> rules;
    // Encodes one text; the mark is added only once, at the start in bytes().
    QByteArray encode(const QString& text) const {
        return kind == Kind::Gbk ? Gb(text) : text.toUtf8();
    }
    QByteArray bytes() const {
        QByteArray out = kind == Kind::Utf8WithMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        out += encode(QStringLiteral("; 论坛签到\r\n[其他]\r\n说明=不动\r\n"));
        out += "[" + encode(QStringLiteral("站点配置")) + "]\r\n";
        for (int n = 0; n < 8; ++n) {
            out += "siteuri" + QByteArray::number(n + 1) + "=" + encode(sites[n]) + "\r\n";
        }
        out += "[" + encode(QStringLiteral("时间配置")) +
               "]\r\nreloadinterval=12\r\nsiteinterval=3\r\n";
        // With no rules the sign-in section is left out, as a save leaves it out.
        if (!rules.empty()) {
            out += "[" + encode(QStringLiteral("自动签到")) + "]\r\n";
            for (size_t i = 0; i < rules.size(); ++i) {
                out += QByteArray::number(qulonglong(i + 1)) + "=" + encode(rules[i]) + "\r\n";
            }
        }
        return out;
    }
};

// Two addresses with the second slot empty between them, and two rules with Chinese text, one of
// them using {FORMHASH} in capitals.
LayoutFile ShortFile(Kind kind) {
    LayoutFile file{kind, {}, {}};
    file.sites[0] = QStringLiteral("http://bbs.example.cn/forum.php");
    file.sites[2] = QStringLiteral("http://论坛.example/首页");
    file.rules = {
        QStringLiteral("G@1#http://bbs.example.cn/plugin.php?id=签到&formhash={formhash}"),
        QStringLiteral("P@3#http://论坛.example/post.php<formhash={FORMHASH}&说明=今天>")};
    return file;
}

// Long lines in every slot. Each address carries 300 copies of a letter, 'a' for site 1 up to 'h'
// for site 8. The 150 rules grow by three characters each: i = 9 gives site 2, number 9 and 27
// copies of U+4E09, and i = 149 gives 447 copies.
LayoutFile LongFile(Kind kind) {
    LayoutFile file{kind, {}, {}};
    for (int n = 0; n < 8; ++n) {
        file.sites[n] = QStringLiteral("http://站点%1.example/论坛/").arg(n + 1) +
                        QString(300, QLatin1Char('a' + n));
    }
    for (int i = 0; i < 150; ++i) {
        file.rules.push_back(QStringLiteral("P@%1#http://站点.example/签到.php<formhash={formhash}&"
                                            "内容=第%2条%3>")
                                 .arg(i % 8 + 1)
                                 .arg(i)
                                 .arg(QString(i * 3, QChar(0x4E00 + i))));
    }
    return file;
}

struct KindCase {
    const char* name;
    LayoutFile file;
};

// A file saved by either program, or by an editor in UTF-8 with or without a mark, loads
// in full, saves back byte for byte when nothing changed, and keeps its encoding and one
// copy of each section when something did.
TEST_F(SettingsFileTest, EveryEncodingLoadsAndSavesInPlace) {
    // Short and long layouts, each in GBK, in UTF-8 without a mark and in UTF-8 with one.
    const KindCase cases[] = {
        {"short GBK", ShortFile(Kind::Gbk)},
        {"long GBK", LongFile(Kind::Gbk)},
        {"short UTF-8", ShortFile(Kind::Utf8)},
        {"long UTF-8", LongFile(Kind::Utf8)},
        {"short UTF-8 with a mark", ShortFile(Kind::Utf8WithMark)},
        {"long UTF-8 with a mark", LongFile(Kind::Utf8WithMark)},
    };
    // Each case is loaded and every value checked, saved unchanged and compared byte for byte,
    // then edited, saved and compared with the bytes of the edited layout.
    for (const auto& c : cases) {
        const QByteArray original = c.file.bytes();
        writeFile(original);
        const Settings loaded = LoadSettingsFile(path());
        for (int n = 0; n < 8; ++n) {
            EXPECT_EQ(loaded.siteUris[n].text, c.file.sites[n]) << c.name << " site " << n;
        }
        EXPECT_EQ(loaded.refreshText, "12") << c.name;
        EXPECT_EQ(loaded.siteIntervalText, "3") << c.name;
        ASSERT_EQ(loaded.rules.size(), c.file.rules.size()) << c.name;
        for (size_t i = 0; i < c.file.rules.size(); ++i) {
            EXPECT_EQ(loaded.rules[i].text.text, c.file.rules[i]) << c.name << " rule " << i;
        }
        EXPECT_EQ(CountSectionKeys(path(), kSignIn), int(c.file.rules.size())) << c.name;

        // 12 and 3 match the file's interval lines, so nothing differs and the save must give back
        // the original bytes.
        ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded, 12, 3))) << c.name;
        EXPECT_EQ(readFile(), original) << c.name;

        // One address and one rule changed, one rule added.
        Settings edited = AsLoaded(loaded, 12, 3);
        // A new SettingText fills the empty second slot and a typed rule replaces rule 1 outright;
        // the expected layout takes the same values, so the save must write them in the file's own
        // encoding and in their places.
        edited.siteUris[1] = SettingText(QStringLiteral("http://新站.example/"));
        edited.rules[0] = Typed(QStringLiteral("G@2#http://改过.example/"));
        edited.rules.push_back(Typed(QStringLiteral("G@8#http://新规则.example/")));
        ASSERT_TRUE(SaveSettingsFile(path(), edited)) << c.name;
        const QByteArray saved = readFile();

        LayoutFile expected = c.file;
        expected.sites[1] = edited.siteUris[1].text;
        expected.rules[0] = edited.rules[0].text.text;
        expected.rules.push_back(edited.rules.back().text.text);
        EXPECT_EQ(saved, expected.bytes()) << c.name;
        if (c.file.kind == Kind::Utf8) {
            // For a file in UTF-8 without a mark, the edited save must still decode as valid UTF-8
            // and must not gain a mark.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(saved);
            EXPECT_FALSE(utf8.hasError()) << c.name;
            EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF")) << c.name;
        }
        // Each header appears once, so an edit never writes a second copy of a section.
        for (const QString& name :
             {QStringLiteral("站点配置"), QStringLiteral("时间配置"), QStringLiteral("自动签到")}) {
            EXPECT_EQ(saved.count("[" + c.file.encode(name) + "]"), 1) << c.name;
        }
        const Settings again = LoadSettingsFile(path());
        EXPECT_EQ(again.siteUris[1].text, edited.siteUris[1].text) << c.name;
        ASSERT_EQ(again.rules.size(), edited.rules.size()) << c.name;
        EXPECT_EQ(again.rules.back().text.text, edited.rules.back().text.text) << c.name;
    }
}

// The settings file holds its Chinese section names, which in GBK are never UTF-8: a
// GBK file whose only other non-ASCII text happens to be UTF-8 (楼 is C2 A5) stays GBK.
TEST_F(SettingsFileTest, GbkFileWithUtf8LikeTextStaysGbk) {
    // The added rule must come out as Gb bytes, showing that the whole file was judged GBK and not
    // only the lines that were read.
    LayoutFile file{Kind::Gbk, {}, {QStringLiteral("G@1#http://x.example/楼")}};
    file.sites[0] = QStringLiteral("http://x.example/楼");
    writeFile(file.bytes());
    const Settings loaded = LoadSettingsFile(path());
    EXPECT_EQ(loaded.siteUris[0].text, QStringLiteral("http://x.example/楼"));
    ASSERT_EQ(loaded.rules.size(), 1u);
    EXPECT_EQ(loaded.rules[0].text.text, QStringLiteral("G@1#http://x.example/楼"));

    Settings save = AsLoaded(loaded, 12, 3);
    save.rules.push_back(Typed(QStringLiteral("G@2#楼")));
    ASSERT_TRUE(SaveSettingsFile(path(), save));
    EXPECT_TRUE(readFile().endsWith("2=" + Gb(QStringLiteral("G@2#楼")) + "\r\n"));
}

TEST_F(SettingsFileTest, FailedSaveReportsFalseAndChangesNothing) {
    // Running as root, permissions stop nothing: a folder where the file should be does.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Lumtrek配置文件.ini")));
    // The save fails and leaves the folder where it was and empty, so nothing was written into it;
    // a load of the folder gives no rules.
    EXPECT_FALSE(SaveSettingsFile(path(), Settings{}));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_TRUE(QDir(path()).isEmpty());
    EXPECT_TRUE(LoadSettingsFile(path()).rules.empty());
    EXPECT_EQ(CountSectionKeys(path(), kSignIn), 0);

    // A path whose folder does not exist: the save fails and creates neither the folder nor the
    // file.
    const QString noFolder = SettingsPath(dir_.path() + "/missing");
    EXPECT_FALSE(SaveSettingsFile(noFolder, Settings{}));
    EXPECT_FALSE(QFile::exists(noFolder));
}

// After a save over an existing file, the folder holds one entry, hidden files included, so
// nothing the save writes on the way outlasts it.
TEST_F(SettingsFileTest, SaveLeavesNoTemporaryFilesBehind) {
    writeFile(EmptySiteSection());
    ASSERT_TRUE(SaveSettingsFile(path(), Settings{}));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// One damaged-file case: the file, what siteuri1 and the rules must load as in raw bytes, and a
// stretch of bytes that a save must keep.
struct BadFileCase {
    const char* name;
    QByteArray file;
    QByteArray siteUri1;            // expected value of siteuri1
    std::vector<QByteArray> rules;  // expected rules
    QByteArray mustSurvive;         // bytes that a save must keep
};

// Damaged or odd files load without a crash, give the values the Windows reader gives,
// and keep what the program does not know on a save.
TEST_F(SettingsFileTest, OddFilesLoadAndKeepUnknownContent) {
    const QByteArray site = kSiteHeader;
    const QByteArray sign = kSignInHeader;
    // A value and a comment line of 1 MiB each test long lines on both load and save.
    const QByteArray megabyte(1 << 20, 'm');
    QByteArray garbage;
    // 7919 is odd, so over any 256 consecutive values of i the formula gives each byte value once;
    // the 4096 bytes hold every value 16 times, starting 13, 252, 235.
    for (int i = 0; i < 4096; ++i) {
        garbage.append(char((i * 7919 + 13) % 256));
    }
    // Built with CR LF, then every CR LF turned into a lone CR, so the loader must take CR alone
    // as a line end.
    QByteArray crOnly = site + "siteuri1=cr\r\n" + sign + "1=a\r\n[keep]\r\nk=v\r\n";
    crOnly.replace("\r\n", "\r");
    // A key in the site section that is not siteuri1 to 8 survives, even with bytes that do not
    // decode. Keys before any section belong to none and load as nothing. In duplicate site
    // sections the first key of the first section wins, and unlike a stale sign-in copy, the
    // second site section is kept on save.
    const BadFileCase cases[] = {
        {"invalid GBK sequences",
         site + Bytes("siteuri1=\x81\x7F\xFF\r\n\x80\x80=x\r\n"),
         Bytes("\x81\x7F\xFF"),
         {},
         Bytes("\x80\x80=x\r\n")},
        {"nul and 0x1A bytes",
         site + Bytes("siteuri1=a\0b\r\n\x1A\0\r\n") + sign + "1=r\r\n",
         Bytes("a\0b"),
         {"r"},
         Bytes("\x1A\0\r\n")},
        {"CR-only lines", crOnly, "cr", {"a"}, "[keep]\rk=v\r"},
        {"lines of a megabyte",
         site + "siteuri1=" + megabyte + "\r\n; " + megabyte + "\r\n" + sign + "1=" + megabyte +
             "\r\n",
         megabyte,
         {megabyte},
         "; " + megabyte + "\r\n"},
        {"duplicate sections and keys",
         site + "siteuri1=first\r\nsiteuri1=second\r\n" + site + "siteuri1=third\r\n",
         "first",
         {},
         site + "siteuri1=third\r\n"},
        {"keys before any section",
         "siteuri1=orphan\r\n1=orphan\r\n" + site,
         "",
         {},
         "siteuri1=orphan\r\n1=orphan\r\n"},
        {"binary garbage", garbage, "", {}, garbage},
        {"garbage then settings", garbage + "\r\n" + site + "siteuri1=ok\r\n", "ok", {}, garbage},
    };
    // Each case is loaded, saved unchanged and loaded again; the values must match both times, and
    // mustSurvive must still be in the file.
    for (const auto& c : cases) {
        writeFile(c.file);
        const Settings loaded = LoadSettingsFile(path());
        EXPECT_EQ(StoredBytes(loaded.siteUris[0]), c.siteUri1) << c.name;
        EXPECT_EQ(RuleBytes(loaded), c.rules) << c.name;

        ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded))) << c.name;
        EXPECT_TRUE(readFile().contains(c.mustSurvive)) << c.name;
        const Settings again = LoadSettingsFile(path());
        EXPECT_EQ(StoredBytes(again.siteUris[0]), c.siteUri1) << c.name;
        EXPECT_EQ(RuleBytes(again), c.rules) << c.name;
    }
}

// Lumtrell's own sections: a file without them (one the Windows program wrote) saves without
// them; their values come back in either encoding; a rule's own settings follow the rule when
// a save renumbers the list; an own key the user did not change keeps its line.
TEST_F(SettingsFileTest, OwnSettingsRoundTripAndFollowTheirRules) {
    struct Case {
        const char* name;
        QByteArray bom;
        std::function<QByteArray(const QString&)> encode;
    };
    const std::vector<Case> cases = {
        {"GBK", {}, [](const QString& text) { return Gb(text); }},
        {"UTF-8 with a mark", Bytes("\xEF\xBB\xBF"), [](const QString& text) { return text.toUtf8(); }},
    };
    for (const Case& c : cases) {
        // The rules have keys 1 and 3, so the second rule loads from key 3 and is saved as key 2.
        const QByteArray windowsFile =
            c.bom + c.encode(QStringLiteral("[站点配置]\r\nsiteuri1=http://一.example/\r\n"
                                            "[自动签到]\r\n1=G@1#http://一.example/\r\n"
                                            "3=G@2#http://二.example/\r\n"));
        writeFile(windowsFile);
        Settings loaded = LoadSettingsFile(path());
        // Without Lumtrell sections the loaded own maps are empty, and an unchanged save adds
        // none.
        EXPECT_TRUE(loaded.own.isEmpty()) << c.name;
        ASSERT_EQ(loaded.rules.size(), 2u) << c.name;
        EXPECT_TRUE(loaded.rules[1].own.isEmpty()) << c.name;
        ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded))) << c.name;
        EXPECT_FALSE(readFile().contains("Lumtrell")) << c.name;

        // The second rule (key 3, saved as 2) gets settings of its own, and so does Lumtrell.
        loaded.own.insert(QStringLiteral("quiet_hours"), SettingText(QStringLiteral("23:00-07:00")));
        // A rule's own settings are saved in the [Lumtrell签到规则] section as keys of the form
        // number.key, numbered by the rule's place at save time.
        loaded.rules[1].own.insert(QStringLiteral("success"), QStringLiteral("签到成功"));
        loaded.rules[1].own.insert(QStringLiteral("failure"), QStringLiteral("请先登录"));
        ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded))) << c.name;
        const QByteArray saved = readFile();
        EXPECT_TRUE(saved.contains("[Lumtrell]\r\nquiet_hours=23:00-07:00\r\n")) << c.name;
        // failure is written before success although it was added second; this section's name is
        // encoded in the file's encoding, while "[Lumtrell]" is plain ASCII in both.
        EXPECT_TRUE(saved.contains(c.encode(QStringLiteral("[Lumtrell签到规则]\r\n2.failure=请先登录\r\n"
                                                           "2.success=签到成功\r\n"))))
            << c.name;
        Settings again = LoadSettingsFile(path());
        // A full reload compares equal to the value that was saved, own maps and rule settings
        // included.
        EXPECT_EQ(again, loaded) << c.name;
        EXPECT_EQ(again.own.value(QStringLiteral("quiet_hours")).text, QStringLiteral("23:00-07:00"));

        // The first rule deleted: the second becomes rule 1, its settings with it, and no
        // stale "2." key stays behind for a rule that is not there.
        again.rules.erase(again.rules.begin());
        // Once rule 1 is deleted, the second rule is saved as 1, and its own settings move with it
        // to keys starting with "1.".
        ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(again))) << c.name;
        const Settings renumbered = LoadSettingsFile(path());
        ASSERT_EQ(renumbered.rules.size(), 1u) << c.name;
        EXPECT_EQ(renumbered.rules[0].own.value(QStringLiteral("success")), QStringLiteral("签到成功"))
            << c.name;
        EXPECT_FALSE(readFile().contains("2.success")) << c.name;
    }
}

// A Lumtrell key padded and quoted loads as the bare text; saved unchanged, its line keeps those
// bytes, and a key the program does not know stays beside it.
TEST_F(SettingsFileTest, AnOwnSettingTheUserDidNotChangeKeepsItsLine) {
    writeFile(EmptySiteSection() + "[Lumtrell]\r\nlanguage = \"en\"  \r\nfuture_key=kept\r\n");
    Settings loaded = LoadSettingsFile(path());
    EXPECT_EQ(loaded.own.value(QStringLiteral("language")).text, QStringLiteral("en"));
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    EXPECT_TRUE(readFile().contains("language = \"en\"  \r\nfuture_key=kept\r\n"));

    // Changed through edited, the value makes the Settings differ from a fresh load; the save
    // rewrites only that line as "language=zh", without the old spacing or quotes, still before
    // future_key.
    loaded.own[QStringLiteral("language")] = loaded.own.value(QStringLiteral("language")).edited(QStringLiteral("zh"));
    EXPECT_NE(AsLoaded(loaded), AsLoaded(LoadSettingsFile(path()))) << "a changed setting is an unsaved change";
    ASSERT_TRUE(SaveSettingsFile(path(), AsLoaded(loaded)));
    EXPECT_TRUE(readFile().contains("language=zh\r\nfuture_key=kept\r\n"));
}

// What is not a settings file is never opened: a FIFO would hold the start for ever, a link
// to a device would never end, and a file of gigabytes is no settings file. The load gives
// the defaults at once, the save refuses, and nothing is written over them.
TEST_F(SettingsFileTest, WhatIsNoSettingsFileIsNeitherReadNorWrittenOver) {
    // How to make something that is not a settings file at the path, and the text
    // SettingsFileProblem must give for it.
    struct Case {
        const char* name;
        std::function<bool(const QString& path)> make;
        QString problem;
    };
    // A FIFO, a link to /dev/zero and a folder share one problem text; a regular file one byte
    // past kMaxSettingsFileBytes gets its own.
    const std::vector<Case> cases = {
        {"a FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         QStringLiteral("不是普通文件")},
        {"a link to /dev/zero", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         QStringLiteral("不是普通文件")},
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }, QStringLiteral("不是普通文件")},
        {"a file of more than 64 MB",
         [](const QString& path) {
             QFile file(path);
             // resize grows the file to one byte past the limit without the test writing that much
             // data itself.
             return file.open(QIODevice::WriteOnly) && file.resize(kMaxSettingsFileBytes + 1);
         },
         QStringLiteral("大于 64 MB")},
    };
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so a FIFO or link left by one case cannot spoil the
        // next.
        QTemporaryDir dir;
        const QString path = SettingsPath(dir.path());
        ASSERT_TRUE(c.make(path)) << c.name;
        // Records type and size before the save, so the checks below show that nothing was
        // replaced, followed or grown.
        const QFileInfo before(path);
        EXPECT_EQ(SettingsFileProblem(path), c.problem) << c.name;

        // Run on a thread, so that a load stuck on the FIFO fails the case instead of the run.
        auto load = std::async(std::launch::async, [&path] { return LoadSettingsFile(path); });
        // If the load still waits after two seconds, the test opens the FIFO for writing without
        // blocking; an open for reading that blocks on a FIFO returns once a writer opens it, so
        // get() below can finish instead of hanging the run.
        if (load.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": the load did not come back";
            const int unblock = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (unblock >= 0) ::close(unblock);
        }
        const Settings loaded = load.get();
        EXPECT_TRUE(loaded.rules.empty()) << c.name;
        // Nothing was read, so the refresh number is kDefaultRefreshMinutes.
        EXPECT_EQ(loaded.refreshMinutes, kDefaultRefreshMinutes) << c.name;

        // A changed address makes this a real write, which the save must still refuse.
        Settings edited = loaded;
        edited.siteUris[0] = SettingText(QStringLiteral("http://new.example/"));
        EXPECT_FALSE(SaveSettingsFile(path, edited)) << c.name;
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.name;
        EXPECT_EQ(after.isFile(), before.isFile()) << c.name;
        EXPECT_EQ(after.size(), before.size()) << c.name;
        // The folder must hold only the original entry: no temporary file and no replacement
        // beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                             QDir::System),
                  QStringList{QStringLiteral("Lumtrek配置文件.ini")})
            << c.name << ": nothing else is written beside it";
    }
}

}  // namespace
}  // namespace lumtrell
