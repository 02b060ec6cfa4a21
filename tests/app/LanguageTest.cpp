#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/Language.h"
#include "app/MainWindow.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

TEST(LanguageTest, TheCommandLineThenTheSettingThenTheDesktopDecide) {
    const struct {
        const char* name;
        QString option;
        QString setting;
        QStringList desktop;
        Language language;
        QString qtLocale;
    } cases[] = {
        {"a Chinese desktop", "", "", {"zh-CN", "zh-Hans-CN", "zh"}, Language::Chinese, "zh_CN"},
        {"a Traditional Chinese desktop", "", "", {"zh-TW", "zh-Hant-TW"}, Language::Chinese, "zh_TW"},
        {"the C locale of scripts keeps every text as it was", "", "", {"C"}, Language::Chinese, ""},
        {"POSIX too", "", "", {"POSIX"}, Language::Chinese, ""},
        {"no desktop language at all", "", "", {}, Language::Chinese, ""},
        {"an English desktop", "", "", {"en-US", "en-Latn-US", "en"}, Language::English, ""},
        {"any other desktop gets English", "", "", {"de-DE", "de"}, Language::English, ""},
        {"the first of several desktop languages", "", "", {"en-GB", "zh-CN"}, Language::English, ""},
        {"the setting over the desktop", "", "en", {"zh-CN"}, Language::English, ""},
        {"the setting written loosely", "", " ZH ", {"en-US"}, Language::Chinese, "zh_CN"},
        {"the option over the setting", "zh", "en", {"en-US"}, Language::Chinese, "zh_CN"},
        {"the option over the desktop", "en", "", {"zh-CN"}, Language::English, ""},
        {"a bad setting counts as none", "", "fr", {"en-US"}, Language::English, ""},
        {"a bad setting on a C locale", "", "chinese", {"C"}, Language::Chinese, ""},
        {"a bad setting under an option", "zh", "fr", {"en-US"}, Language::Chinese, "zh_CN"},
    };
    for (const auto& c : cases) {
        const LanguageChoice choice = ChooseLanguage(c.option, c.setting, c.desktop);
        EXPECT_EQ(choice.language, c.language) << c.name;
        EXPECT_EQ(choice.qtLocale, c.qtLocale) << c.name;
    }
}

TEST(LanguageTest, OnlyASettingThatNamesNoLanguageIsAProblem) {
    for (const char* fine : {"", "  ", "zh", "EN", " en "}) {
        EXPECT_TRUE(LanguageSettingProblem(QString::fromLatin1(fine)).isEmpty()) << fine;
    }
    for (const char* bad : {"fr", "chinese", "zh_CN", "en-US"}) {
        EXPECT_TRUE(LanguageSettingProblem(QString::fromLatin1(bad)).contains(QString::fromLatin1(bad)))
            << bad;
    }
}

// The English translation is built into the program and reaches the window's texts; taking
// it away again gives back the Chinese ones.
TEST(LanguageTest, EnglishReachesTheWindowAndChineseComesBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(InstallLanguage(qApp, ChooseLanguage("en", "", {})));
    QString english;
    {
        MainWindow window(dir.path());
        english = test::Controls(window).saveButton()->text();
    }
    ASSERT_TRUE(InstallLanguage(qApp, ChooseLanguage("zh", "", {"C"})));
    MainWindow window(dir.path());
    EXPECT_EQ(test::Controls(window).saveButton()->text(), QStringLiteral("保存配置"));
    EXPECT_NE(english, QStringLiteral("保存配置"));
    EXPECT_FALSE(english.isEmpty());
    for (const QChar c : english) EXPECT_LT(c.unicode(), 0x2E80) << english.toStdString();
    InstallLanguage(qApp, LanguageChoice{});
}

}  // namespace
}  // namespace lumtrell
