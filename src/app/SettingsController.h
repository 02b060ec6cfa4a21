#pragma once
// The window's settings as one value: loaded from the settings file (with the bytes each
// value was read from, so that a value the user did not change is saved back byte for
// byte), shown in the controls and following their edits, with Lumtrell's own section as a
// typed value that the 计划 and 通知 dialogs edit; the save, and whether anything is unsaved.
// The run reads the addresses and intervals from here, never from the controls. The plan,
// the rest time and the notification settings go to whoever uses them at each load and edit.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "config/LumtrellSettings.h"
#include "config/Settings.h"
#include "config/SiteSlots.h"
#include "plan/RunPlan.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace lumtrell {

class KeptSlider;
class Notifier;
class SignInRuleModel;
class StatusLine;

// The controls that show the settings, the window's.
struct SettingsControls {
    std::array<QLineEdit*, kSiteCount> addresses{};
    KeptSlider* refresh = nullptr;
    KeptSlider* siteInterval = nullptr;
    QLabel* refreshCaption = nullptr;
    QLabel* siteIntervalCaption = nullptr;
    SignInRuleModel* rules = nullptr;
    StatusLine* status = nullptr;
};

// Who takes the values of Lumtrell's section.
struct SettingsUsers {
    std::function<void(const RunPlan&)> plan;
    std::function<void(int restAfterMs)> restAfter;
    Notifier* notifier = nullptr;
    // The sites' names, after SetSiteNames has them (the tabs show them).
    std::function<void()> siteNames;
    // Which slots log in apart, at each load.
    std::function<void(const std::array<bool, kSiteCount>&)> ownLogins;
};

// The captions beside the sliders; %1 is the number as the settings file gives it.
QString RefreshIntervalCaption(const QString& minutes);
QString SiteIntervalCaption(const QString& seconds);

class SettingsController : public QObject {
    Q_OBJECT
public:
    SettingsController(QString path, SettingsControls controls, QObject* parent);
    // Who takes Lumtrell's section's values; set before the first Load.
    void setUsers(SettingsUsers users) { users_ = std::move(users); }

    static QString SavedStatusText();
    static QString SaveFailedStatusText();
    static QString SavedOwnerOnlyStatusText();
    static QString TokenReadableByOthersStatusText();
    static QString SettingsFileRefusedStatusText(const QString& problem);
    static QString PlanRefusedStatusText(const QString& problem);

    QString path() const { return path_; }

    // Reads the settings file and shows it; what is wrong with it goes on the status line.
    void Load();
    // The same with the file as already read (at start, for the language).
    void Load(const Settings& read);
    void Save();
    // The settings as the controls and the dialogs have them now.
    Settings current() const;
    // What the run reads: the address typed for the slot (1..kSiteCount), exactly as typed,
    // and the intervals as the value has them (a loaded number until the slider is moved).
    QString siteAddress(int slot) const;
    int refreshMinutes() const { return value_.refreshMinutes; }
    int siteIntervalSeconds() const { return value_.siteIntervalSeconds; }
    bool hasUnsavedChanges() const { return current() != saved_; }
    // Before the user ends the program: with unsaved changes, asks whether to save them
    // (AskToSaveChanges, over window) and saves on 保存. Whether the program may end: not on
    // 取消, nor when the save failed.
    bool MayEnd(QWidget* window);

    const PlanTexts& planTexts() const { return own_.plan; }
    // The 计划 dialog's texts: the plan goes to the run at once, as a slider's value does;
    // one with a problem is off, and the status line says why.
    void SetPlanTexts(const PlanTexts& texts);
    // The 通知 dialog on the notifier's settings; on 确定 they are the section's.
    void EditNotify(QWidget* parent);

    // 导出…: the 导出设置 dialog, then the settings as they stand now (unsaved edits too) in
    // the file it names; the status line says where, or why not.
    void ExportSetup(QWidget* parent);
    // 导入… of the file at path: a file that cannot be imported is said on the status line and
    // changes nothing; else the preview lists what the import changes, and on 导入 the window
    // shows the imported settings as unsaved changes, which 保存配置 writes.
    void ImportSetup(QWidget* parent, const QString& path);

    // The slot's name, as CleanSiteName keeps it; a new one counts as an unsaved change and
    // is shown at once (SetSiteNames).
    QString siteName(int slot) const;
    void SetSiteName(int slot, const QString& name);
    // The user switched the slot's own login: an unsaved change, in effect already.
    void SetOwnLogin(int slot, bool ownLogin);

private:
    void Show(const Settings& settings);
    // Shows settings made from the current ones (an import) as unsaved changes; returns what
    // is wrong with their plan and notification settings, for the status line.
    QStringList Take(const Settings& settings);
    // Returns the status text of a plan refused, empty when none.
    QString ApplyPlan();
    void ApplySiteNames();

    QString path_;
    SettingsControls controls_;
    SettingsUsers users_;
    // As last loaded, and as last loaded or saved.
    Settings loaded_;
    Settings saved_;
    // The addresses and intervals as the controls have them now, kept as they are edited.
    Settings value_;
    // Lumtrell's section as the dialogs last left it.
    LumtrellSettings own_;
};

}  // namespace lumtrell
