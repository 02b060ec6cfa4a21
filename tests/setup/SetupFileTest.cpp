#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "config/LumtrellSettings.h"
#include "config/SettingsFile.h"
#include "setup/SetupFile.h"

namespace lumtrell {
namespace {

constexpr char kRule1[] = "P@1#http://bbs.example.com/plugin.php<formhash={formhash}&qdxq=kx>";
constexpr char kRule2[] = "G@2#http://forum.example.net/sign.php";

void PutOwn(Settings& settings, const QString& key, const QString& value) {
    settings.own.insert(key, SettingText(value));
}

// A setup with every part set, a webhook with a key in its address and a token.
Settings FullSettings() {
    Settings settings;
    settings.siteUris[0] = SettingText(QStringLiteral("http://bbs.example.com/"));
    settings.siteUris[1] = SettingText(QStringLiteral("http://forum.example.net/"));
    settings.refreshMinutes = 7;
    settings.siteIntervalSeconds = 3;
    settings.rules.push_back({SettingText(QString::fromUtf8(kRule1)),
                              {{QStringLiteral("success"), QStringLiteral("签到成功")},
                               {QStringLiteral("failure"), QStringLiteral("/已经.*签到/")}}});
    settings.rules.push_back({SettingText(QString::fromUtf8(kRule2)), {}});
    PutOwn(settings, SiteNameKey(1), QStringLiteral("论坛甲"));
    PutOwn(settings, SiteNameKey(2), QStringLiteral("Forum B"));
    PutOwn(settings, OwnLoginKey(2), QStringLiteral("1"));
    PutOwn(settings, QString::fromUtf16(kSignInWindowKey), QStringLiteral("08:00-09:00"));
    PutOwn(settings, QString::fromUtf16(kRefreshVariationKey), QStringLiteral("20"));
    PutOwn(settings, QString::fromUtf16(kNotifyKey), QStringLiteral("webhook"));
    PutOwn(settings, QString::fromUtf16(kNotifyUrlKey),
           QStringLiteral("https://hook.example/send?key=SECRETKEY"));
    PutOwn(settings, QString::fromUtf16(kNotifyTokenKey), QStringLiteral("SECRETTOKEN"));
    PutOwn(settings, QString::fromUtf16(kLanguageKey), QStringLiteral("en"));
    return settings;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Setup RoundTrip(const Settings& settings, bool withSecrets) {
    const SetupRead read = ReadSetupJson(SetupJson(SetupOf(settings, withSecrets)));
    EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    return read.setup.value_or(Setup{});
}

TEST(SetupFileTest, AnExportImportedIntoEmptySettingsGivesTheSameSetupWithoutSecrets) {
    const Settings source = FullSettings();
    const QByteArray json = SetupJson(SetupOf(source, false));
    EXPECT_FALSE(json.contains("SECRET")) << json.toStdString();

    const Settings imported = WithSetup(Settings(), RoundTrip(source, false));
    EXPECT_EQ(imported.siteUris, source.siteUris);
    EXPECT_EQ(imported.refreshMinutes, 7);
    EXPECT_EQ(imported.siteIntervalSeconds, 3);
    EXPECT_EQ(imported.rules, source.rules);
    const LumtrellSettings own = LumtrellSettings::Read(imported.own);
    EXPECT_EQ(own.siteNames, LumtrellSettings::Read(source.own).siteNames);
    EXPECT_EQ(own.plan, LumtrellSettings::Read(source.own).plan);
    EXPECT_EQ(imported.own.value(OwnLoginKey(2)).text, QStringLiteral("1"));
    EXPECT_FALSE(imported.own.contains(OwnLoginKey(1)));
    EXPECT_EQ(own.notify.channel, QStringLiteral("webhook"));
    EXPECT_EQ(own.notify.url, QStringLiteral("https://hook.example/send"));
    EXPECT_TRUE(own.notify.token.isEmpty());
    EXPECT_FALSE(SettingsHoldSecret(imported));
    // The language is the machine's, not the setup's.
    EXPECT_FALSE(imported.own.contains(QString::fromUtf16(kLanguageKey)));
}

TEST(SetupFileTest, AnExportWithSecretsCarriesTheTokenAndTheAddressesKey) {
    const Settings imported = WithSetup(Settings(), RoundTrip(FullSettings(), true));
    const LumtrellSettings own = LumtrellSettings::Read(imported.own);
    EXPECT_EQ(own.notify.token, QStringLiteral("SECRETTOKEN"));
    EXPECT_EQ(own.notify.url, QStringLiteral("https://hook.example/send?key=SECRETKEY"));
    EXPECT_TRUE(SettingsHoldSecret(imported));
}

TEST(SetupFileTest, AFileWithoutSecretsKeepsTheSecretsOfTheSameChannelOnly) {
    const lumtrell::Setup withoutSecrets = RoundTrip(FullSettings(), false);
    struct Case {
        const char* channel;
        const char* url;
        const char* expectedUrl;
        const char* expectedToken;
    } cases[] = {
        // The same webhook: its key and token stay.
        {"webhook", "https://hook.example/send?key=MINE", "https://hook.example/send?key=MINE",
         "MYTOKEN"},
        // The same channel at another address: the file's address, the token kept.
        {"webhook", "https://other.example/hook?key=MINE", "https://hook.example/send", "MYTOKEN"},
        // Another channel: nothing of its secrets is carried over to the webhook.
        {"serverchan", "", "https://hook.example/send", ""},
    };
    for (const Case& c : cases) {
        Settings target;
        PutOwn(target, QString::fromUtf16(kNotifyKey), QString::fromLatin1(c.channel));
        PutOwn(target, QString::fromUtf16(kNotifyUrlKey), QString::fromLatin1(c.url));
        PutOwn(target, QString::fromUtf16(kNotifyTokenKey), QStringLiteral("MYTOKEN"));
        const NotifyTexts notify =
            LumtrellSettings::Read(WithSetup(target, withoutSecrets).own).notify;
        EXPECT_EQ(notify.url.toStdString(), c.expectedUrl) << c.channel << " " << c.url;
        EXPECT_EQ(notify.token.toStdString(), c.expectedToken) << c.channel << " " << c.url;
    }
}

TEST(SetupFileTest, SecretsAreTheQueryAndTheUserOfTheAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://hook.example/send?key=1&to=2", "https://hook.example/send"},
        {"https://user:pass@hook.example/send", "https://hook.example/send"},
        {"https://user@hook.example:8443/a?k=1", "https://hook.example:8443/a"},
        {"https://ntfy.sh/topic", "https://ntfy.sh/topic"},
        {"https://hook.example/a@b", "https://hook.example/a@b"},
        {"https://hook.example/p#frag?not-a-query", "https://hook.example/p#frag?not-a-query"},
        {"", ""},
    };
    for (const auto& [url, bare] : cases)
        EXPECT_EQ(WithoutSecret(QString::fromLatin1(url)).toStdString(), bare) << url;
}

TEST(SetupFileTest, APartTheFileLeavesOutIsLeftAlone) {
    const SetupRead read = ReadSetupJson(R"({"app": "lumtrell-setup", "format": 1,
        "rules": [{"rule": "G@2#http://forum.example.net/sign.php"}]})");
    ASSERT_TRUE(read.setup) << read.problem.toStdString();
    const Settings target = FullSettings();
    const Settings imported = WithSetup(target, *read.setup);
    EXPECT_EQ(imported.siteUris, target.siteUris);
    EXPECT_EQ(imported.own, target.own);
    ASSERT_EQ(imported.rules.size(), 1u);
    EXPECT_EQ(imported.rules[0].text.text, QString::fromUtf8(kRule2));
    EXPECT_TRUE(imported.rules[0].own.isEmpty());
}

TEST(SetupFileTest, ABrokenOrForeignFileIsRefusedWithItsReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json at all", "不是 JSON 文件"},
        {"[1, 2]", "不是 Lumtrell 的设置文件"},
        {R"({"app": "other", "format": 1})", "不是 Lumtrell 的设置文件"},
        {R"({"app": "lumtrell-setup"})", "format"},
        {R"({"app": "lumtrell-setup", "format": "1"})", "format"},
        {R"({"app": "lumtrell-setup", "format": 2})", "更新的格式 2"},
        {R"({"app": "lumtrell-setup", "format": 1, "token": "x"})", "未知的键“token”"},
        {R"({"app": "lumtrell-setup", "format": 1, "plan": {"signin": "08:00-09:00"}})",
         "未知的键“signin”"},
        {R"({"app": "lumtrell-setup", "format": 1, "rules": [{"rule": "G@1#http://a.example/", "x": 1}]})",
         "未知的键“x”"},
        {R"({"app": "lumtrell-setup", "format": 1, "sites": ["", "", "", "", "", "", "", "", "http://9.example/"]})",
         "有 9 项，最多 8 个站点"},
        {R"({"app": "lumtrell-setup", "format": 1, "sites": [1]})", "sites[1] 应为文字"},
        {R"({"app": "lumtrell-setup", "format": 1, "sites": ["http://a.example/\n[自动签到]"]})",
         "含有换行"},
        {R"({"app": "lumtrell-setup", "format": 1, "ownLogin": [1]})",
         "ownLogin[1] 应为 true 或 false"},
        {R"({"app": "lumtrell-setup", "format": 1, "refreshMinutes": 1.5})", "0 到 32767 的整数"},
        {R"({"app": "lumtrell-setup", "format": 1, "siteIntervalSeconds": -1})",
         "0 到 32767 的整数"},
        {R"({"app": "lumtrell-setup", "format": 1, "rules": [{"rule": "G@1#http://a.example/"}, {"rule": "hello"}]})",
         "签到规则2"},
        {R"({"app": "lumtrell-setup", "format": 1, "rules": [{"rule": "X@9#http://a.example/"}]})",
         "签到规则1"},
        {R"({"app": "lumtrell-setup", "format": 1, "rules": [{"rule": "G@1#http://a.example/", "own": {"a=b": ""}}]})",
         "设置名“a=b”不可用"},
        {R"({"app": "lumtrell-setup", "format": 1, "rules": [{"rule": "G@1#http://a.example/", "own": {"success": "/(/"}}]})",
         "签到规则1.success"},
        {R"({"app": "lumtrell-setup", "format": 1, "plan": {"signInWindow": "25:00-26:00"}})",
         "plan："},
        {R"({"app": "lumtrell-setup", "format": 1, "notify": {"channel": "pigeon"}})",
         "notify：notify=pigeon"},
        {R"({"app": "lumtrell-setup", "format": 1, "secrets": "no"})", "secrets"},
    };
    for (const auto& [json, reason] : cases) {
        const SetupRead read = ReadSetupJson(QByteArray(json));
        EXPECT_FALSE(read.setup) << json;
        EXPECT_TRUE(read.problem.contains(QString::fromUtf8(reason)))
            << json << "\n  said: " << read.problem.toStdString();
    }
}

TEST(SetupFileTest, AChannelWithoutItsTokenIsNoReasonToRefuse) {
    const SetupRead read = ReadSetupJson(
        R"({"app": "lumtrell-setup", "format": 1, "notify": {"channel": "serverchan"}})");
    EXPECT_TRUE(read.setup) << read.problem.toStdString();
}

TEST(SetupFileTest, TheChangesNameWhatIsAddedReplacedAndRemovedAndNeverASecret) {
    Settings before = FullSettings();
    Settings after = before;
    after.siteUris[0] = SettingText();                                            // removed
    after.siteUris[2] = SettingText(QStringLiteral("http://c.example/"));         // added
    after.rules[0] = {SettingText(QStringLiteral("G@2#http://x.example/")), {}};  // replaced
    after.rules.pop_back();                                                       // removed
    PutOwn(after, QString::fromUtf16(kNotifyTokenKey), QStringLiteral("OTHERTOKEN"));
    PutOwn(after, OwnLoginKey(2), QStringLiteral("0"));
    after.refreshMinutes = 9;

    QStringList lines;
    for (const SetupChange& change : SetupChanges(before, after)) lines << SetupChangeText(change);
    const QStringList expected = {
        QStringLiteral("删除 站点1 地址：http://bbs.example.com/"),
        QStringLiteral("替换 站点2 独立登录：是 → 否"),
        QStringLiteral("新增 站点3 地址：http://c.example/"),
        QStringLiteral("替换 刷新间隔（分钟）：7 → 9"),
        QStringLiteral("替换 签到规则1：") + QString::fromUtf8(kRule1) +
            QStringLiteral("  [failure=/已经.*签到/, success=签到成功] → G@2#http://x.example/"),
        QStringLiteral("删除 签到规则2：") + QString::fromUtf8(kRule2),
        QStringLiteral("替换 通知：notify_token：（令牌，不显示） → （令牌，不显示）（已更换）"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("TOKEN")));
    EXPECT_TRUE(SetupChanges(before, before).isEmpty());
}

TEST(SetupFileTest, ImportingTheFoldersOwnExportLeavesTheSettingsFileByteForByte) {
    QTemporaryDir dir;
    const QString path = SettingsPath(dir.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Texts written in ways a save would not write them: the import must not rewrite them.
    file.write(
        QStringLiteral(
            "[站点配置]\r\nsiteuri1 = http://bbs.example.com/  \r\n[时间配置]\r\n"
            "reloadinterval=０7\r\n[自动签到]\r\n1=%1\r\n[Lumtrell]\r\nsite_name1= 论坛甲 \r\n"
            "own_login1=1\r\nnotify=WebHook\r\nnotify_url=https://hook.example/s?k=1\r\n")
            .arg(QString::fromUtf8(kRule1))
            .toUtf8());
    file.close();
    // A save writes the keys the file lacks: the file as a save of it leaves it.
    ASSERT_TRUE(SaveSettingsFile(path, LoadSettingsFile(path)));
    const QByteArray original = [&] {
        QFile read(path);
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }();
    const Settings loaded = LoadSettingsFile(path);
    for (const bool withSecrets : {false, true}) {
        const Settings imported = WithSetup(loaded, RoundTrip(loaded, withSecrets));
        EXPECT_TRUE(SetupChanges(loaded, imported).isEmpty()) << withSecrets;
        ASSERT_TRUE(SaveSettingsFile(path, imported));
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(read.readAll()).toStdString(),
                  QString::fromUtf8(original).toStdString())
            << withSecrets;
    }
}

TEST(SetupFileTest, FilesThatAreNoSetupAreRefusedUnread) {
    QTemporaryDir dir;
    // 100 MB, sparse: refused by its size alone.
    const QString large = dir.filePath(QStringLiteral("large.json"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
    }
    EXPECT_TRUE(ReadSetupFile(large).problem.contains(QStringLiteral("文件太大（100 MB）")));
    // A FIFO would hold a read for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ReadSetupFile(fifo).problem, QStringLiteral("不是普通文件"));
    EXPECT_EQ(ReadSetupFile(dir.filePath(QStringLiteral("none.json"))).problem,
              QStringLiteral("文件不存在"));
    EXPECT_EQ(ReadSetupFile(dir.path()).problem, QStringLiteral("不是普通文件"));
}

TEST(SetupFileTest, AnExportIsTheUsersAloneAndAPlaceThatTakesNoFileSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.json"));
    EXPECT_EQ(WriteSetupFile(path, SetupOf(FullSettings(), true)), QString());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const SetupRead read = ReadSetupFile(path);
    ASSERT_TRUE(read.setup) << read.problem.toStdString();
    EXPECT_EQ(*read.setup, SetupOf(FullSettings(), true));

    // An earlier export is replaced; any other file is not.
    EXPECT_EQ(WriteSetupFile(path, SetupOf(FullSettings(), false)), QString());
    EXPECT_FALSE(ReadAll(path).contains("SECRETTOKEN"));
    const QString settings = SettingsPath(dir.path());
    for (const QByteArray& other : {QByteArray("[站点配置]\r\nsiteuri1=http://a.example/\r\n"),
                                    QByteArray("{}"), QByteArray("{\"app\": \"other\"}")}) {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
        file.close();
        EXPECT_TRUE(WriteSetupFile(settings, SetupOf(FullSettings(), false))
                        .contains(QStringLiteral("不会覆盖")))
            << other.toStdString();
        EXPECT_EQ(ReadAll(settings), other);
    }
    EXPECT_FALSE(WriteSetupFile(dir.path(), SetupOf(FullSettings(), false)).isEmpty());
    EXPECT_FALSE(WriteSetupFile(dir.filePath(QStringLiteral("no/such/folder/setup.json")),
                                SetupOf(FullSettings(), false))
                     .isEmpty());
}

}  // namespace
}  // namespace lumtrell
