// Lumtrell's section as a typed value, through the settings file: every key read as
// written, and a save that writes back only what changed, adding no key with its default.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "config/LumtrellSettings.h"
#include "config/SettingsFile.h"

namespace lumtrell {
namespace {

const QByteArray kWindowsLayout =
    "[站点配置]\r\nsiteuri1=\r\nsiteuri2=\r\nsiteuri3=\r\nsiteuri4=\r\nsiteuri5=\r\nsiteuri6=\r\n"
    "siteuri7=\r\nsiteuri8=\r\n[时间配置]\r\nreloadinterval=10\r\nsiteinterval=5\r\n";

class LumtrellSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path() const { return SettingsPath(dir_.path()); }
    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray readFile() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Loads the file, lets `edit` change the typed value, and saves as the window does.
    void LoadEditSave(const std::function<void(LumtrellSettings&)>& edit) const {
        Settings settings = LoadSettingsFile(path());
        LumtrellSettings own = LumtrellSettings::Read(settings.own);
        edit(own);
        own.WriteTo(settings.own);
        ASSERT_TRUE(SaveSettingsFile(path(), settings));
    }

    QTemporaryDir dir_;
};

TEST_F(LumtrellSettingsTest, EveryKeyIsReadAsWrittenAndAnUnchangedSectionIsSavedByteForByte) {
    const QByteArray section =
        "[Lumtrell]\r\n; kept comment\r\nsignin_window = 08:00-09:00 \r\nquiet_hours=01:00-07:00\r\n"
        "refresh_variation=20%\r\nsite_variation=5\r\nnotify= Webhook \r\nnotify_url=https://h.example/x\r\n"
        "notify_token=t0k\r\nnotify_chat=42\r\nnotify_method=get\r\nnotify_body=a={text}\r\n"
        "notify_on=ALL\r\ndigest_time=7:05\r\nrest_unwatched= 12 \r\nlanguage=\"en\"\r\nfuture_key=kept\r\n";
    writeFile(kWindowsLayout + section);
    const LumtrellSettings read = LumtrellSettings::Read(LoadSettingsFile(path()).own);
    EXPECT_EQ(read.plan, (PlanTexts{"08:00-09:00", "01:00-07:00", "20%", "5"}));
    EXPECT_EQ(read.notify, (NotifyTexts{"Webhook", "https://h.example/x", "t0k", "42", "get", "a={text}", "ALL",
                                        "7:05"}));
    EXPECT_EQ(read.restUnwatchedMinutes, 12);
    EXPECT_EQ(read.language, QStringLiteral("en"));

    LoadEditSave([](LumtrellSettings&) {});
    EXPECT_EQ(readFile(), kWindowsLayout + section);

    // A missing section: every default, and nothing added by a save.
    writeFile(kWindowsLayout);
    EXPECT_EQ(LumtrellSettings::Read(LoadSettingsFile(path()).own), LumtrellSettings());
    LoadEditSave([](LumtrellSettings& own) {
        own.notify.channel = QStringLiteral("off");
        own.notify.method = QStringLiteral("POST");
        own.notify.on = QStringLiteral("failures");
        own.restUnwatchedMinutes = kDefaultRestUnwatchedMinutes;
    });
    EXPECT_EQ(readFile(), kWindowsLayout) << "a default value adds no key";
}

TEST_F(LumtrellSettingsTest, OnlyTheChangedValueIsWritten) {
    const QByteArray before = "[Lumtrell]\r\nnotify = ntfy \r\n;c\r\nquiet_hours=01:00-07:00\r\nx=1\r\n";
    const struct {
        const char* name;
        std::function<void(LumtrellSettings&)> edit;
        QByteArray after;
    } cases[] = {
        {"a key the file has is rewritten in its place",
         [](LumtrellSettings& own) { own.plan.quietHours = QStringLiteral("02:00-06:00"); },
         "[Lumtrell]\r\nnotify = ntfy \r\n;c\r\nquiet_hours=02:00-06:00\r\nx=1\r\n"},
        {"turned off, a key the file has stays, empty",
         [](LumtrellSettings& own) { own.plan.quietHours.clear(); },
         "[Lumtrell]\r\nnotify = ntfy \r\n;c\r\nquiet_hours=\r\nx=1\r\n"},
        {"a default value on a key the file has is written",
         [](LumtrellSettings& own) { own.notify.channel = QStringLiteral("off"); },
         "[Lumtrell]\r\nnotify=off\r\n;c\r\nquiet_hours=01:00-07:00\r\nx=1\r\n"},
        {"a value other than the default on a missing key is added",
         [](LumtrellSettings& own) {
             own.notify.digestTime = QStringLiteral("21:30");
             own.restUnwatchedMinutes = 0;
         },
         "[Lumtrell]\r\nnotify = ntfy \r\n;c\r\nquiet_hours=01:00-07:00\r\nx=1\r\ndigest_time=21:30\r\n"
         "rest_unwatched=0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(kWindowsLayout + before);
        LoadEditSave(c.edit);
        EXPECT_EQ(readFile(), kWindowsLayout + c.after);
    }
}

// The sites' names: site_name1..8, each kept trimmed, on one line and at most 20 characters,
// whether it comes from the file or from the user.
TEST_F(LumtrellSettingsTest, SiteNamesAreReadAndSavedCleanAndAWindowsFileStaysAsItWas) {
    const QString hundred(100, QChar(u'坛'));
    const QString twenty(20, QChar(u'坛'));

    // A file of the Windows program: no names, and a save without one adds nothing.
    writeFile(kWindowsLayout);
    EXPECT_EQ(LumtrellSettings::Read(LoadSettingsFile(path()).own).siteNames, SiteNameList{});
    LoadEditSave([](LumtrellSettings&) {});
    EXPECT_EQ(readFile(), kWindowsLayout);

    const struct {
        const char* name;
        int slot;
        QString typed;
        QString kept;
    } cases[] = {
        {"a plain name", 3, QStringLiteral("水区"), QStringLiteral("水区")},
        {"blanks around it go", 1, QStringLiteral("  原创区 "), QStringLiteral("原创区")},
        {"a line break is a blank", 8, QStringLiteral("子版\r\n块 A\n"), QStringLiteral("子版  块 A")},
        {"100 characters are cut to 20", 5, hundred, twenty},
        {"blanks alone are no name", 2, QStringLiteral(" \n "), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(kWindowsLayout);
        LoadEditSave([&c](LumtrellSettings& own) { own.siteNames[size_t(c.slot - 1)] = c.typed; });
        SiteNameList expected{};
        expected[size_t(c.slot - 1)] = c.kept;
        EXPECT_EQ(LumtrellSettings::Read(LoadSettingsFile(path()).own).siteNames, expected);
        // One line in the section, or none at all for no name.
        const QByteArray line = "site_name" + QByteArray::number(c.slot) + "=" + c.kept.toUtf8() + "\r\n";
        if (c.kept.isEmpty())
            EXPECT_EQ(readFile(), kWindowsLayout);
        else
            EXPECT_EQ(readFile(), kWindowsLayout + "[Lumtrell]\r\n" + line);
    }

    // A name the file holds too long, or padded, reads cut; left alone it keeps its line.
    const QByteArray section = "[Lumtrell]\r\nsite_name4= " + hundred.toUtf8() + "\r\n";
    writeFile(kWindowsLayout + section);
    EXPECT_EQ(LumtrellSettings::Read(LoadSettingsFile(path()).own).siteNames[3], twenty);
    LoadEditSave([](LumtrellSettings&) {});
    EXPECT_EQ(readFile(), kWindowsLayout + section);
}

// own_login1..8: "1" is a login of the slot's own; turned off, a key the file has stays as
// "0", one it lacks is not added; a value meaning the same is left as written.
TEST_F(LumtrellSettingsTest, OwnLoginsAreReadAsOnOrOffAndOnlyAChangeIsWritten) {
    writeFile(kWindowsLayout + "[Lumtrell]\r\nown_login2= 1 \r\nown_login5=yes\r\nown_login7=0\r\n");
    const LumtrellSettings read = LumtrellSettings::Read(LoadSettingsFile(path()).own);
    std::array<bool, kSiteCount> expected{};
    expected[1] = true;
    EXPECT_EQ(read.ownLogins, expected) << "only 1 means on";

    const struct {
        const char* name;
        std::function<void(LumtrellSettings&)> edit;
        QByteArray section;
    } cases[] = {
        {"left alone, every line stays", [](LumtrellSettings&) {},
         "own_login2= 1 \r\nown_login5=yes\r\nown_login7=0\r\n"},
        {"turned on where the file lacks the key",
         [](LumtrellSettings& own) { own.ownLogins[3] = true; },
         "own_login2= 1 \r\nown_login5=yes\r\nown_login7=0\r\nown_login4=1\r\n"},
        {"turned on where the file says otherwise",
         [](LumtrellSettings& own) { own.ownLogins[4] = own.ownLogins[6] = true; },
         "own_login2= 1 \r\nown_login5=1\r\nown_login7=1\r\n"},
        {"turned off stays as 0", [](LumtrellSettings& own) { own.ownLogins[1] = false; },
         "own_login2=0\r\nown_login5=yes\r\nown_login7=0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(kWindowsLayout + "[Lumtrell]\r\nown_login2= 1 \r\nown_login5=yes\r\nown_login7=0\r\n");
        LoadEditSave(c.edit);
        EXPECT_EQ(readFile(), kWindowsLayout + "[Lumtrell]\r\n" + c.section);
    }

    // Off by default: a file without the keys gets none.
    writeFile(kWindowsLayout);
    LoadEditSave([](LumtrellSettings& own) { own.ownLogins.fill(false); });
    EXPECT_EQ(readFile(), kWindowsLayout);
}

TEST(SiteNames, ASlotShowsItsNameElseItsNumber) {
    SetSiteNames({QStringLiteral("水区"), QString(), QStringLiteral(" 二手\n区 ")});
    EXPECT_EQ(SiteLabel(1), QStringLiteral("水区"));
    EXPECT_EQ(SiteLabel(2), QStringLiteral("站点2"));
    EXPECT_EQ(SiteLabel(3), QStringLiteral("二手 区"));
    // A rule's site that is no slot keeps its number.
    EXPECT_EQ(SiteLabel(9), QStringLiteral("站点9"));
    EXPECT_EQ(SiteLabel(0), QStringLiteral("站点0"));
    EXPECT_EQ(NumberedSiteLabel(1), QStringLiteral("站点1"));
    SetSiteNames({});
    EXPECT_EQ(SiteLabel(1), QStringLiteral("站点1"));
}

TEST(SiteNames, ACutNeverSplitsACharacter) {
    // 19 characters and then one written as two UTF-16 units: the cut keeps it out whole.
    const QString name = QString(19, QChar(u'a')) + QString::fromUtf8("😀") + QStringLiteral("bc");
    EXPECT_EQ(CleanSiteName(name), QString(19, QChar(u'a')));
}

}  // namespace
}  // namespace lumtrell
