#include "app/SetupCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "app/DataFolder.h"
#include "app/Language.h"
#include "app/SingleInstance.h"
#include "config/LumtrellSettings.h"
#include "config/SettingsFile.h"
#include "setup/SetupFile.h"
#include "signin/RuleCheck.h"

namespace lumtrell {

namespace {

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

void Say(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void Refuse(const QString& text) { Say(stderr, QStringLiteral("lumtrell: ") + text); }

// The texts in the command line's language, else the settings file's (once the data folder
// is found sound), else the desktop's.
void UseLanguage(const StartOptions& options, const QString& settingsPath) {
    QString setting;
    if (options.language.isEmpty() && !settingsPath.isEmpty() &&
        SettingsFileProblem(settingsPath).isEmpty())
        setting = LumtrellSettings::Read(LoadSettingsFile(settingsPath).own).language;
    InstallLanguage(QCoreApplication::instance(),
                    ChooseLanguage(options.language, setting, DesktopLanguages()));
}

// The data folder, refused when others control it (it is made when missing); the settings'
// language from then on.
bool DataFolderUsable(const StartOptions& options, const QString& dataDir) {
    if (const QString refused = PrepareDataFolder(dataDir); !refused.isEmpty()) {
        //: %1 is the data folder, %2 why it is refused.
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand",
                                           "数据文件夹 %1 %2；Lumtrell 不使用别人能控制的文件夹")
                   .arg(Native(dataDir), refused));
        return false;
    }
    UseLanguage(options, SettingsPath(dataDir));
    return true;
}

int Export(const StartOptions& options, const QString& dataDir) {
    const QString settingsPath = SettingsPath(dataDir);
    // A folder without settings is most likely the wrong one: there is nothing to export.
    if (!QFileInfo::exists(settingsPath)) {
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand",
                                           "没有配置文件 %1，没有可导出的设置")
                   .arg(Native(settingsPath)));
        return kSetupUnusableExitCode;
    }
    if (!DataFolderUsable(options, dataDir)) return kDataFolderRefusedExitCode;
    if (const QString problem = SettingsFileProblem(settingsPath); !problem.isEmpty()) {
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand", "配置文件 %1 %2")
                   .arg(Native(settingsPath), problem));
        return kSetupUnusableExitCode;
    }
    const Settings settings = LoadSettingsFile(settingsPath);
    const Setup setup = SetupOf(settings, options.withSecrets);
    if (const QString failed = WriteSetupFile(options.exportPath, setup); !failed.isEmpty()) {
        //: %1 is the file, %2 why it was not written.
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand", "无法写入 %1：%2")
                   .arg(Native(options.exportPath), failed));
        return kSetupUnusableExitCode;
    }
    //: %1 is the file; %2 and %3 count the sites with an address and the rules.
    Say(stdout, QCoreApplication::translate("lumtrell::SetupCommand",
                                            "已导出设置到 %1：%2 个站点，%3 条签到规则")
                    .arg(Native(options.exportPath))
                    .arg(std::count_if(setup.sites->cbegin(), setup.sites->cend(),
                                       [](const QString& site) { return !site.isEmpty(); }))
                    .arg(setup.rules->size()));
    if (SettingsHoldSecret(settings)) {
        Say(stdout, options.withSecrets
                        ? QCoreApplication::translate("lumtrell::SetupCommand",
                                                      "文件中含有通知密钥，请妥善保管")
                        : QCoreApplication::translate("lumtrell::SetupCommand",
                                                      "通知密钥未导出（需要时加 --with-secrets）"));
    }
    // The export is the settings as they are; a rule that an import refuses is said now.
    for (size_t i = 0; i < setup.rules->size(); ++i) {
        if (const RuleCheck check = CheckSignInRule((*setup.rules)[i].text); check.sendsNothing) {
            //: %1 is the rule's number, %2 what is wrong with it.
            Say(stderr,
                QCoreApplication::translate("lumtrell::SetupCommand",
                                            "注意：签到规则%1不会发送（%2），导入此文件时会被拒绝")
                    .arg(i + 1)
                    .arg(check.text));
        }
    }
    return 0;
}

int Import(const StartOptions& options, const QString& dataDir) {
    // The file is read and checked whole before anything of the data folder is touched.
    const SetupRead read = ReadSetupFile(options.importPath);
    if (!read.setup) {
        //: %1 is the file, %2 why it cannot be imported.
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand", "无法导入 %1：%2；设置未改动")
                   .arg(Native(options.importPath), read.problem));
        return kSetupUnusableExitCode;
    }
    if (!DataFolderUsable(options, dataDir)) return kDataFolderRefusedExitCode;
    const QString settingsPath = SettingsPath(dataDir);
    // The running program would write its own settings over the import at its next save.
    SingleInstance instance(dataDir);
    if (instance.TryHold() == SingleInstance::Claim::Held) {
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand",
                                           "数据文件夹 %1 正被运行中的 Lumtrell "
                                           "使用；请先退出它，或在它的窗口中用“导入…”；设置未改动")
                   .arg(Native(dataDir)));
        return kDataFolderHeldExitCode;
    }
    if (const QString problem = SettingsFileProblem(settingsPath); !problem.isEmpty()) {
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand", "配置文件 %1 %2；设置未改动")
                   .arg(Native(settingsPath), problem));
        return kSetupUnusableExitCode;
    }
    const Settings before = LoadSettingsFile(settingsPath);
    const Settings after = WithSetup(before, *read.setup);
    const QList<SetupChange> changes = SetupChanges(before, after);
    if (changes.isEmpty()) {
        Say(stdout, QCoreApplication::translate("lumtrell::SetupCommand",
                                                "%1 中的设置与现有设置相同，没有改动")
                        .arg(Native(options.importPath)));
        return 0;
    }
    // A file that holds a token is the user's alone, as every save makes it.
    if (!SaveSettingsFile(settingsPath, after, SettingsHoldSecret(after))) {
        Refuse(QCoreApplication::translate("lumtrell::SetupCommand",
                                           "配置文件 %1 无法写入；设置未改动")
                   .arg(Native(settingsPath)));
        return kSettingsNotWrittenExitCode;
    }
    //: %1 is the file, %2 the settings file, %3 the number of changes listed after it.
    Say(stdout,
        QCoreApplication::translate("lumtrell::SetupCommand", "已从 %1 导入到 %2，%3 项改动：")
            .arg(Native(options.importPath), Native(settingsPath))
            .arg(changes.size()));
    for (const SetupChange& change : changes)
        Say(stdout, QStringLiteral("  ") + SetupChangeText(change));
    return 0;
}

}  // namespace

int RunSetupCommand(int argc, char** argv, const StartOptions& options) {
    QCoreApplication core(argc, argv);
    UseLanguage(options, QString());
    const QString dataDir = DataDirFor(options);
    return options.exportPath.isEmpty() ? Import(options, dataDir) : Export(options, dataDir);
}

}  // namespace lumtrell
