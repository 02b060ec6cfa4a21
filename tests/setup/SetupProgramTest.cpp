// --export and --import of the program itself, run as a child process without a display: an
// export imported into a new data folder gives the same setup without the token; an import
// into a folder that a running Lumtrell holds is refused; files that are no usable setup end
// with exit code 2 and leave the settings file byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include "ChildProcess.h"
#include "TestText.h"
#include "config/LumtrellSettings.h"
#include "config/SettingsFile.h"

namespace lumtrell {
namespace {

using test::ChildRun;

QString Program() { return QStringLiteral(LUMTRELL_PROGRAM); }

// The program's environment with no display of any kind.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

ChildRun RunLumtrell(const QStringList& arguments) {
    return test::RunProcess(Program(), arguments, NoDisplay());
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

std::string Said(const ChildRun& run) { return (run.output + run.errors).toStdString(); }

class SetupProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.filePath(QStringLiteral("source"));
        ASSERT_TRUE(QDir().mkpath(source));
        Write(SettingsPath(source),
              test::Gb(QStringLiteral(
                  "[站点配置]\r\nsiteuri1=http://bbs.example.com/\r\nsiteuri4=http://d.example/\r\n"
                  "[时间配置]\r\nreloadinterval=3\r\nsiteinterval=8\r\n"
                  "[自动签到]\r\n1=P@1#http://bbs.example.com/plugin.php<formhash={formhash}>\r\n"
                  "2=G@4#http://d.example/sign\r\n"
                  "[Lumtrell签到规则]\r\n1.success=签到成功\r\n2.failure=/请先登录/\r\n"
                  "[Lumtrell]\r\nsite_name1=甲论坛\r\nsite_name4=Forum D\r\nown_login4=1\r\n"
                  "quiet_hours=01:00-06:00\r\nnotify=webhook\r\n"
                  "notify_url=https://hook.example/"
                  "send?key=HOOKSECRET\r\nnotify_token=TOKENSECRET\r\n")));
    }

    QString exported(bool withSecrets) {
        const QString file = dir.filePath(QStringLiteral("setup.json"));
        QStringList arguments = {QStringLiteral("--data-dir"), source, QStringLiteral("--export"),
                                 file};
        if (withSecrets) arguments << QStringLiteral("--with-secrets");
        const ChildRun run = RunLumtrell(arguments);
        EXPECT_TRUE(test::Succeeded(run)) << Said(run);
        return file;
    }

    QTemporaryDir dir;
    QString source;
};

TEST_F(SetupProgramTest, AnExportImportedIntoANewDataFolderGivesTheSameSetupAndNoToken) {
    const QString file = exported(false);
    EXPECT_FALSE(ReadAll(file).contains("SECRET"));
    const QString target = dir.filePath(QStringLiteral("new"));
    const ChildRun run =
        RunLumtrell({QStringLiteral("--data-dir"), target, QStringLiteral("--import"), file});
    ASSERT_TRUE(test::Succeeded(run)) << Said(run);
    EXPECT_TRUE(run.output.contains("新增 站点4 地址：http://d.example/")) << Said(run);

    const Settings from = LoadSettingsFile(SettingsPath(source));
    const Settings to = LoadSettingsFile(SettingsPath(target));
    EXPECT_EQ(to.siteUris, from.siteUris);
    EXPECT_EQ(to.refreshMinutes, 3);
    EXPECT_EQ(to.siteIntervalSeconds, 8);
    EXPECT_EQ(to.rules, from.rules);
    const LumtrellSettings own = LumtrellSettings::Read(to.own);
    EXPECT_EQ(own.siteNames, LumtrellSettings::Read(from.own).siteNames);
    EXPECT_EQ(own.plan, LumtrellSettings::Read(from.own).plan);
    EXPECT_EQ(to.own.value(QStringLiteral("own_login4")).text, QStringLiteral("1"));
    EXPECT_EQ(own.notify.url, QStringLiteral("https://hook.example/send"));
    const QByteArray written = ReadAll(SettingsPath(target));
    EXPECT_FALSE(written.contains("SECRET")) << written.toStdString();
    EXPECT_FALSE(written.contains("notify_token")) << written.toStdString();

    // The same file again: nothing to change, the file left as it is.
    const ChildRun again =
        RunLumtrell({QStringLiteral("--data-dir"), target, QStringLiteral("--import"), file});
    EXPECT_TRUE(test::Succeeded(again)) << Said(again);
    EXPECT_TRUE(again.output.contains("没有改动")) << Said(again);
    EXPECT_EQ(ReadAll(SettingsPath(target)), written);
}

TEST_F(SetupProgramTest, SecretsGoOnlyWithTheOptionAndKeepTheFileTheUsersAlone) {
    const QString file = exported(true);
    EXPECT_TRUE(ReadAll(file).contains("TOKENSECRET"));
    EXPECT_EQ(test::ModeOf(file), "0600");
    // A settings file that others could read gets the token and becomes the user's alone.
    const QString target = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(target));
    Write(SettingsPath(target), "[Lumtrell]\r\nlanguage=zh\r\n");
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(target),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const ChildRun run =
        RunLumtrell({QStringLiteral("--data-dir"), target, QStringLiteral("--import"), file});
    ASSERT_TRUE(test::Succeeded(run)) << Said(run);
    EXPECT_FALSE(run.output.contains("SECRET")) << "the changes never show a secret";
    EXPECT_TRUE(ReadAll(SettingsPath(target)).contains("notify_token=TOKENSECRET"));
    EXPECT_EQ(test::ModeOf(SettingsPath(target)), "0600");
}

TEST_F(SetupProgramTest, AnImportIntoAFolderThatALumtrellHoldsIsRefused) {
    const QString file = exported(false);
    const QString target = dir.filePath(QStringLiteral("held"));
    ASSERT_TRUE(QDir().mkpath(target));
    Write(SettingsPath(target), "[Lumtrell]\r\nlanguage=zh\r\n");
    const QByteArray before = ReadAll(SettingsPath(target));
    // This process holds the folder's lock as a running Lumtrell does.
    QLockFile lock(QDir(target).filePath(QStringLiteral("lumtrell.lock")));
    ASSERT_TRUE(lock.tryLock());
    const ChildRun run =
        RunLumtrell({QStringLiteral("--data-dir"), target, QStringLiteral("--import"), file});
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3) << Said(run);
    EXPECT_TRUE(run.errors.contains("正被运行中的 Lumtrell 使用")) << Said(run);
    EXPECT_EQ(ReadAll(SettingsPath(target)), before);
    lock.unlock();
    // Once it is gone, the import goes through.
    EXPECT_TRUE(test::Succeeded(
        RunLumtrell({QStringLiteral("--data-dir"), target, QStringLiteral("--import"), file})));
}

TEST_F(SetupProgramTest, UnusableFilesAndPathsEndWithTwoAndLeaveTheSettingsFileAsItWas) {
    const QByteArray before = ReadAll(SettingsPath(source));
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    const QString large = dir.filePath(QStringLiteral("large.json"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024));  // sparse
    }
    const std::pair<QByteArray, const char*> files[] = {
        {"{ not json", "不是 JSON 文件"},
        {R"({"app": "lumtrell-setup", "format": 1, "notify_token": "x"})",
         "未知的键“notify_token”"},
        {R"({"app": "lumtrell-setup", "format": 1, "rules": [{"rule": "G@9#http://a.example/"}]})",
         "签到规则1"},
        {R"({"app": "lumtrell-setup", "format": 1, "sites": ["1", "2", "3", "4", "5", "6", "7", "8", "9"]})",
         "最多 8 个站点"},
        {R"({"app": "lumtrell-setup", "format": 2, "sites": []})", "更新的格式 2"},
    };
    for (const auto& [bytes, reason] : files) {
        Write(bad, bytes);
        const ChildRun run =
            RunLumtrell({QStringLiteral("--data-dir"), source, QStringLiteral("--import"), bad});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << bytes.toStdString() << "\n" << Said(run);
        EXPECT_TRUE(run.errors.contains(reason)) << Said(run);
        EXPECT_EQ(ReadAll(SettingsPath(source)), before) << bytes.toStdString();
    }
    const QList<QStringList> commandLines = {
        {QStringLiteral("--import"), large},
        {QStringLiteral("--import"), dir.filePath(QStringLiteral("missing.json"))},
        {QStringLiteral("--export"), dir.filePath(QStringLiteral("no/such/folder/setup.json"))},
        {QStringLiteral("--export"), dir.path()},
        {QStringLiteral("--export"), SettingsPath(source)},
        {QStringLiteral("--import"), bad, QStringLiteral("--with-secrets")},
        {QStringLiteral("--import"), bad, QStringLiteral("--export"), bad},
    };
    for (const QStringList& arguments : commandLines) {
        const ChildRun run =
            RunLumtrell(QStringList{QStringLiteral("--data-dir"), source} + arguments);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString() << "\n" << Said(run);
        EXPECT_FALSE(run.errors.trimmed().isEmpty()) << arguments.join(u' ').toStdString();
        EXPECT_EQ(ReadAll(SettingsPath(source)), before) << arguments.join(u' ').toStdString();
    }
    const ChildRun tooLarge =
        RunLumtrell({QStringLiteral("--data-dir"), source, QStringLiteral("--import"), large});
    EXPECT_TRUE(tooLarge.errors.contains("文件太大（100 MB）")) << Said(tooLarge);
}

}  // namespace
}  // namespace lumtrell
