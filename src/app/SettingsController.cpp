#include "app/SettingsController.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

#include "app/Language.h"
#include "app/SaveQuestion.h"
#include "config/SettingsFile.h"
#include "config/SiteNames.h"
#include "controls/KeptSlider.h"
#include "controls/StatusLine.h"
#include "notify/ApplyNotifySettings.h"
#include "notify/NotifyDialog.h"
#include "notify/NotifySettings.h"
#include "setup/SetupDialogs.h"
#include "setup/SetupFile.h"
#include "signin/SignInList.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

// The number a slider stands for in the settings: the one loaded while the slider still
// keeps what it was given, although the slider keeps no more than 0 to 32767 (a file's
// 99999 or -5 is saved as it was); the slider's own once the user has moved it.
qint32 KeptOrLoaded(const KeptSlider& slider, qint32 loaded) {
    return slider.position() == std::clamp(loaded, 0, KeptSlider::kMaxKept) ? loaded : slider.position();
}

}  // namespace

QString RefreshIntervalCaption(const QString& minutes) {
    //: The caption beside the refresh slider; %1 is the number of minutes as the settings file gives it.
    return QCoreApplication::translate("lumtrell::MainWindow", "间隔刷新%1分钟").arg(minutes);
}

QString SiteIntervalCaption(const QString& seconds) {
    //: The caption beside the site interval slider; %1 is the number of seconds.
    return QCoreApplication::translate("lumtrell::MainWindow", "站点间隔%1秒").arg(seconds);
}

QString SettingsController::SavedStatusText() {
    return QCoreApplication::translate("lumtrell::MainWindow", "已保存信息到配置文件");
}
QString SettingsController::SaveFailedStatusText() {
    return QCoreApplication::translate("lumtrell::MainWindow", "保存失败，配置文件无法写入");
}
QString SettingsController::SavedOwnerOnlyStatusText() {
    return QCoreApplication::translate("lumtrell::MainWindow",
                                       "已保存信息到配置文件；其中有通知令牌，文件已改为仅本人可读写");
}
QString SettingsController::TokenReadableByOthersStatusText() {
    return QCoreApplication::translate("lumtrell::MainWindow",
                                       "配置文件中有通知令牌，其他用户也能读取；保存一次即改为仅本人可读写");
}
QString SettingsController::SettingsFileRefusedStatusText(const QString& problem) {
    //: %1 says what is wrong with the settings file ("is not a file", say).
    return QCoreApplication::translate("lumtrell::MainWindow", "配置文件%1，已用默认设置，保存不会写入它")
        .arg(problem);
}
QString SettingsController::PlanRefusedStatusText(const QString& problem) {
    return QCoreApplication::translate("lumtrell::MainWindow", "计划设置有误：%1；计划未启用").arg(problem);
}

SettingsController::SettingsController(QString path, SettingsControls controls, QObject* parent)
    : QObject(parent), path_(std::move(path)), controls_(controls) {
    setObjectName(QStringLiteral("settingsController"));
    // The value follows every write of the controls, the user's and a load's.
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        connect(controls_.addresses[slot - 1], &QLineEdit::textChanged, this, [this, slot](const QString& text) {
            value_.siteUris[slot - 1] = loaded_.siteUris[slot - 1].edited(text);
        });
    }
    connect(controls_.refresh, &KeptSlider::positionChanged, this,
            [this] { value_.refreshMinutes = KeptOrLoaded(*controls_.refresh, loaded_.refreshMinutes); });
    connect(controls_.siteInterval, &KeptSlider::positionChanged, this, [this] {
        value_.siteIntervalSeconds = KeptOrLoaded(*controls_.siteInterval, loaded_.siteIntervalSeconds);
    });
    // The captions follow the user's moves of the sliders.
    KeptSlider* refresh = controls_.refresh;
    KeptSlider* siteInterval = controls_.siteInterval;
    connect(refresh, &KeptSlider::changed, this, [this, refresh] {
        controls_.refreshCaption->setText(RefreshIntervalCaption(QString::number(refresh->position())));
    });
    connect(siteInterval, &KeptSlider::changed, this, [this, siteInterval] {
        controls_.siteIntervalCaption->setText(SiteIntervalCaption(QString::number(siteInterval->position())));
    });
}

bool SettingsController::MayEnd(QWidget* window) {
    if (!hasUnsavedChanges()) return true;
    switch (AskToSaveChanges(window)) {
        case SaveAnswer::Save:
            Save();
            // A save that failed says so on the status line; ending now would lose the values.
            return !hasUnsavedChanges();
        case SaveAnswer::Discard:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

void SettingsController::Load() { Load(LoadSettingsFile(path_)); }

void SettingsController::Load(const Settings& read) {
    // Both problems stand on the status line at once: one must not hide the other.
    QStringList said = Take(read);
    saved_ = current();
    // The language was taken at start; a value that names none is said here.
    if (const QString problem = LanguageSettingProblem(own_.language); !problem.isEmpty()) said << problem;
    // A /regular expression/ of a rule that does not compile would match nothing unsaid.
    said << PatternProblems(*controls_.rules);
    // A push service's token that other users may read: the next save makes the file the
    // user's alone.
    if (HoldsNotifySecret(own_.notify) && ReadableByOthers(path_)) said << TokenReadableByOthersStatusText();
    //: Between two problems said at once on the status line.
    if (!said.isEmpty()) controls_.status->Write(said.join(QCoreApplication::translate("lumtrell::MainWindow", "；")));
    // A settings file that is no file (a FIFO, a device) or far too large is never opened:
    // the window starts with the defaults and a save leaves it alone.
    const QString problem = SettingsFileProblem(path_);
    if (!problem.isEmpty()) {
        qWarning("the settings file %s: %s; starting with the default settings, and a save "
                 "will not write over it",
                 qPrintable(path_), qPrintable(problem));
        controls_.status->Write(SettingsFileRefusedStatusText(problem));
    }
}

// The captions show an interval's text as read (the default number when the file has
// none); the sliders keep the numbers.
void SettingsController::Show(const Settings& settings) {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        controls_.addresses[slot - 1]->setText(settings.siteUris[slot - 1].text);
    }
    controls_.rules->setRules(settings.rules);
    users_.restAfter(own_.restUnwatchedMinutes * 60'000);
    controls_.refresh->setPosition(settings.refreshMinutes);
    controls_.refreshCaption->setText(RefreshIntervalCaption(
        settings.refreshText.isEmpty() ? QString::number(settings.refreshMinutes) : settings.refreshText));
    controls_.siteInterval->setPosition(settings.siteIntervalSeconds);
    controls_.siteIntervalCaption->setText(SiteIntervalCaption(
        settings.siteIntervalText.isEmpty() ? QString::number(settings.siteIntervalSeconds)
                                            : settings.siteIntervalText));
}

Settings SettingsController::current() const {
    Settings settings = value_;
    settings.rules = controls_.rules->ruleSettings();
    own_.WriteTo(settings.own);
    return settings;
}

void SettingsController::Save() {
    const Settings settings = current();
    // A push service's token is for the user's eyes only: a file that holds one is saved as
    // the user's alone, and the save that makes it so says so.
    const bool secret = HoldsNotifySecret(LumtrellSettings::Read(settings.own).notify);
    const bool wasReadable = secret && ReadableByOthers(path_);
    const bool saved = SaveSettingsFile(path_, settings, secret);
    controls_.status->Write(!saved                                     ? SaveFailedStatusText()
                            : wasReadable && !ReadableByOthers(path_) ? SavedOwnerOnlyStatusText()
                                                                      : SavedStatusText());
    if (saved) {
        saved_ = settings;
        controls_.rules->forgetRemovals();
    }
}

void SettingsController::SetPlanTexts(const PlanTexts& texts) {
    own_.plan = texts;
    if (const QString problem = ApplyPlan(); !problem.isEmpty()) controls_.status->Write(problem);
}

QString SettingsController::ApplyPlan() {
    RunPlan plan;
    const QString problem = ReadPlan(own_.plan, plan);
    users_.plan(plan);
    return problem.isEmpty() ? QString() : PlanRefusedStatusText(problem);
}

QString SettingsController::siteAddress(int slot) const {
    return IsSiteSlot(slot) ? value_.siteUris[size_t(slot - 1)].text : QString();
}

QString SettingsController::siteName(int slot) const {
    return IsSiteSlot(slot) ? own_.siteNames[size_t(slot - 1)] : QString();
}

void SettingsController::SetSiteName(int slot, const QString& name) {
    if (!IsSiteSlot(slot)) return;
    own_.siteNames[size_t(slot - 1)] = CleanSiteName(name);
    ApplySiteNames();
}

void SettingsController::SetOwnLogin(int slot, bool ownLogin) {
    if (IsSiteSlot(slot)) own_.ownLogins[size_t(slot - 1)] = ownLogin;
}

void SettingsController::ApplySiteNames() {
    SetSiteNames(own_.siteNames);
    if (users_.siteNames) users_.siteNames();
}

void SettingsController::ExportSetup(QWidget* parent) {
    const Settings settings = current();
    ExportDialog dialog(SettingsHoldSecret(settings), parent);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString failed = WriteSetupFile(dialog.path(), SetupOf(settings, dialog.withSecrets()));
    const QString file = QDir::toNativeSeparators(dialog.path());
    controls_.status->Write(
        failed.isEmpty()
            ? QCoreApplication::translate("lumtrell::MainWindow", "已导出设置到 %1").arg(file)
            //: %1 is the file, %2 why it was not written.
            : QCoreApplication::translate("lumtrell::MainWindow", "导出失败，%1 无法写入：%2")
                  .arg(file, failed));
}

void SettingsController::ImportSetup(QWidget* parent, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    const SetupRead read = ReadSetupFile(path);
    if (!read.setup) {
        //: %1 is the file, %2 why it cannot be imported.
        controls_.status->Write(
            QCoreApplication::translate("lumtrell::MainWindow", "无法导入 %1：%2；设置未改动")
                .arg(file, read.problem));
        return;
    }
    const Settings before = current();
    const Settings after = WithSetup(before, *read.setup);
    const QList<SetupChange> changes = SetupChanges(before, after);
    if (changes.isEmpty()) {
        controls_.status->Write(
            QCoreApplication::translate("lumtrell::MainWindow", "%1 中的设置与现在相同，没有改动")
                .arg(file));
        return;
    }
    ImportPreview preview(path, changes, parent);
    if (preview.exec() != QDialog::Accepted) return;
    QStringList said = Take(after);
    //: %1 counts the changes.
    said.prepend(QCoreApplication::translate("lumtrell::MainWindow",
                                             "已导入 %1 项改动，尚未保存：点“保存配置”写入配置文件")
                     .arg(changes.size()));
    controls_.status->Write(said.join(QCoreApplication::translate("lumtrell::MainWindow", "；")));
}

QStringList SettingsController::Take(const Settings& settings) {
    // The settings are the loaded ones with edits: each text that reads as loaded keeps its
    // bytes, and what differs from the last save is unsaved.
    loaded_ = settings;
    value_ = settings;
    own_ = LumtrellSettings::Read(loaded_.own);
    ApplySiteNames();
    if (users_.ownLogins) users_.ownLogins(own_.ownLogins);
    Show(loaded_);
    QStringList said;
    if (const QString planProblem = ApplyPlan(); !planProblem.isEmpty()) said << planProblem;
    if (const QStringList problems = ApplyNotifySettings(*users_.notifier, own_.notify);
        !problems.isEmpty())
        said << QCoreApplication::translate("lumtrell::MainWindow", "通知设置有误：%1")
                    .arg(problems.first());
    return said;
}

void SettingsController::EditNotify(QWidget* parent) { EditNotifySettings(parent, *users_.notifier, own_.notify); }

}  // namespace lumtrell
