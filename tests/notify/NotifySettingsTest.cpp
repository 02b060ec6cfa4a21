// The notification keys of Lumtrell's section: what each value reads as, what a hand-edited
// value that makes no sense is reported as (never silently), and how the dialog's values
// are written back without touching a file that has none.

#include <gtest/gtest.h>

#include "notify/NotifySettings.h"

namespace lumtrell {
namespace {

QMap<QString, SettingText> Own(std::initializer_list<std::pair<const char*, const char*>> values) {
    QMap<QString, SettingText> own;
    for (const auto& [key, value] : values) {
        own.insert(QString::fromUtf8(key), SettingText::Loaded({QByteArray(value), QString::fromUtf8(value)}));
    }
    return own;
}

// The notification keys of the section read, and the settings written back as a save
// writes them.
NotifySettingsRead ReadOwn(const QMap<QString, SettingText>& own) {
    return ReadNotifySettings(LumtrellSettings::Read(own).notify);
}
void WriteOwn(const NotifySettings& settings, QMap<QString, SettingText>& own) {
    LumtrellSettings section = LumtrellSettings::Read(own);
    WriteNotifySettings(settings, section.notify);
    section.WriteTo(own);
}

TEST(NotifySettingsKeys, ASectionWithoutThemKeepsNotificationsOffAndSaysNothing) {
    const NotifySettingsRead read = ReadOwn(Own({{"other", "1"}}));
    EXPECT_EQ(read.settings, NotifySettings());
    EXPECT_EQ(read.settings.channel, Channel::Off);
    EXPECT_FALSE(read.settings.everything);
    EXPECT_FALSE(read.settings.digestTime.has_value());
    EXPECT_TRUE(read.problems.isEmpty());

    // Written back unchanged, the section gets no key of its own.
    QMap<QString, SettingText> own = Own({{"other", "1"}});
    WriteOwn(read.settings, own);
    EXPECT_EQ(own.keys(), QStringList{"other"});
}

TEST(NotifySettingsKeys, ValuesReadAsWrittenAndBadOnesAreReported) {
    const struct {
        const char* name;
        QMap<QString, SettingText> own;
        Channel channel;
        bool everything;
        QString digest;  // "HH:mm", empty for none
        QString method;
        QStringList says;  // a text each problem holds, in order; empty: no problem
    } cases[] = {
        {"a full webhook",
         Own({{"notify", "webhook"}, {"notify_url", "https://hook.example.com/x"}, {"notify_method", "get"},
              {"notify_body", "t={text}"}, {"notify_on", "all"}, {"digest_time", "7:05"}}),
         Channel::Webhook, true, "07:05", "GET", {}},
        {"case and blanks around the words do not matter",
         Own({{"notify", " Telegram "}, {"notify_token", "1:x"}, {"notify_chat", "5"}, {"notify_on", "FAILURES"}}),
         Channel::Telegram, false, {}, "POST", {}},
        {"an unknown channel turns notifications off and says so",
         Own({{"notify", "pigeon"}, {"notify_url", "https://hook.example.com/"}}), Channel::Off, false, {}, "POST",
         {"notify=pigeon"}},
        {"an unknown notify_on sends failures only", Own({{"notify", "bark"}, {"notify_url", "https://api.day.app/K"}, {"notify_on", "some"}}),
         Channel::Bark, false, {}, "POST", {"notify_on=some"}},
        {"a digest time that is no time gives no digest",
         Own({{"notify", "ntfy"}, {"notify_url", "https://ntfy.sh/t"}, {"digest_time", "25:61"}}), Channel::Ntfy,
         false, {}, "POST", {"digest_time=25:61"}},
        {"a method other than GET or POST is sent as POST",
         Own({{"notify", "webhook"}, {"notify_url", "https://hook.example.com/"}, {"notify_method", "PUT"}}),
         Channel::Webhook, false, {}, "POST", {"notify_method=PUT"}},
        {"a channel without what it needs",
         Own({{"notify", "telegram"}, {"notify_url", "not an address"}}), Channel::Telegram, false, {}, "POST",
         {"notify_url", "notify_token", "notify_chat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NotifySettingsRead read = ReadOwn(c.own);
        EXPECT_EQ(read.settings.channel, c.channel);
        EXPECT_EQ(read.settings.everything, c.everything);
        EXPECT_EQ(read.settings.digestTime ? read.settings.digestTime->toString(QStringLiteral("HH:mm")) : QString(),
                  c.digest);
        EXPECT_EQ(read.settings.method, c.method);
        const QStringList problems = read.problemTexts();
        ASSERT_EQ(problems.size(), c.says.size()) << problems.join(QStringLiteral(" | ")).toStdString();
        for (qsizetype i = 0; i < c.says.size(); ++i) {
            EXPECT_TRUE(problems[i].contains(c.says[i])) << problems[i].toStdString();
        }
    }
}

// A refused value names its key, whatever the words of its text: the save replaces those
// and keeps every other text. What a channel lacks is about no one key.
TEST(NotifySettingsKeys, ARefusedValueNamesItsKeyAndWhatAChannelLacksNamesNone) {
    const NotifySettingsRead read = ReadOwn(Own({{"notify", "telegram"}, {"notify_method", "put"},
                                                 {"notify_on", "some"}, {"digest_time", "x"}}));
    QStringList keys;
    for (const SettingProblem& problem : read.problems) keys << problem.key;
    EXPECT_EQ(keys, (QStringList{"notify_method", "notify_on", "digest_time", "", ""}));
    EXPECT_EQ(read.problemTexts().size(), read.problems.size());
}

TEST(NotifySettingsKeys, ProblemsNeverShowATokenOrAnAddress) {
    const NotifySettingsRead read = ReadOwn(
        Own({{"notify", "serverchan"}, {"notify_url", "ftp://relay.example.com/SECRETPATH"}, {"notify_token", ""}}));
    ASSERT_FALSE(read.problems.isEmpty());
    for (const QString& problem : read.problemTexts()) {
        EXPECT_FALSE(problem.contains(QStringLiteral("SECRETPATH"))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QStringLiteral("relay.example.com"))) << problem.toStdString();
    }
}

TEST(NotifySettingsKeys, TheDialogsValuesAreWrittenBackAndReadAgainAsTheyWere) {
    NotifySettings settings;
    settings.channel = Channel::PushPlus;
    settings.token = QStringLiteral("be8652e98bd0413");
    settings.everything = true;
    settings.digestTime = QTime(21, 30);
    // A key the file had keeps its loaded bytes beside the new text.
    QMap<QString, SettingText> own = Own({{"notify", "off"}, {"keep", "me"}});
    WriteOwn(settings, own);
    EXPECT_EQ(own.value(QStringLiteral("notify")).text, QStringLiteral("pushplus"));
    ASSERT_TRUE(own.value(QStringLiteral("notify")).loaded.has_value());
    EXPECT_EQ(own.value(QStringLiteral("notify")).loaded->bytes, QByteArray("off"));
    EXPECT_EQ(own.value(QStringLiteral("digest_time")).text, QStringLiteral("21:30"));
    EXPECT_EQ(own.value(QStringLiteral("notify_on")).text, QStringLiteral("all"));
    EXPECT_FALSE(own.contains(QStringLiteral("notify_body"))) << "a default value adds no key";
    EXPECT_EQ(own.value(QStringLiteral("keep")).text, QStringLiteral("me"));
    const NotifySettingsRead read = ReadOwn(own);
    EXPECT_EQ(read.settings, settings);
    EXPECT_TRUE(read.problems.isEmpty());

    // Back to off: the keys the file now has are kept, with the default values.
    WriteOwn(NotifySettings(), own);
    EXPECT_EQ(own.value(QStringLiteral("notify")).text, QStringLiteral("off"));
    EXPECT_EQ(own.value(QStringLiteral("digest_time")).text, QString());
    EXPECT_EQ(ReadOwn(own).settings, NotifySettings());

    // A value that reads the same keeps its text; one that was reported is written anew.
    QMap<QString, SettingText> handEdited = Own({{"notify", "pigeon"}, {"notify_method", "get"}, {"notify_on", "ALL"}});
    NotifySettings asRead = ReadOwn(handEdited).settings;
    WriteOwn(asRead, handEdited);
    EXPECT_EQ(handEdited.value(QStringLiteral("notify")).text, QStringLiteral("off"));
    EXPECT_EQ(handEdited.value(QStringLiteral("notify_method")).text, QStringLiteral("get"));
    EXPECT_EQ(handEdited.value(QStringLiteral("notify_on")).text, QStringLiteral("ALL"));
    EXPECT_TRUE(ReadOwn(handEdited).problems.isEmpty());
}

}  // namespace
}  // namespace lumtrell
