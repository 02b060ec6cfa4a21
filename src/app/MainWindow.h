#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "app/RunAssembly.h"
#include "config/SettingsFile.h"
#include "config/SiteSlots.h"
#include "controls/KeptSlider.h"
#include "cycle/RunTimer.h"
#include "controls/StatusLine.h"
#include "cycle/RunControl.h"
#include "plan/RunPlan.h"
#include "signin/SignInRuleModel.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;

namespace Ui {
class MainWindow;
}

namespace lumtrell {

class BrowserBox;
class BrowserProfile;
class Notifier;
class OwnLogins;
class PlanButton;
class PageLifecycle;
class RecordTab;
class SettingsController;
class SiteTabTitles;
class TrayMode;
class WindowDragger;

// The main window: eight site tabs, the sign-in tab, the two interval sliders, the four
// buttons and the status line. The settings controller (SettingsController) moves the
// settings between the file, the controls and the 计划 and 通知 dialogs; the window forwards
// to it. The sign-in list is a view of the rule model. The run and its state
// belong to the run control, which reads the settings value and whose signals set the two
// run buttons.
//
// The controls keep their Chinese object names (the window model's, found by UI
// automation and the tests); in C++ each is bound once, in the constructor, to an English
// member. Slots are numbered 1 to kSiteCount.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // dataDir is the folder that holds the settings file (the executable's folder unless
    // the user chose another). The browser boxes make their pages with `profile`, which
    // must outlive the window; without one they load nothing. The run's waits go through
    // `clock`. `read` is the settings file as already read at start; without it the window
    // reads the file itself.
    explicit MainWindow(const QString& dataDir, BrowserProfile* profile = nullptr,
                        RunClock& clock = SystemClock(), QWidget* parent = nullptr,
                        std::optional<Settings> read = std::nullopt);
    ~MainWindow() override;

    static constexpr QSize kClientSize{521, 398};

    static QString IdleStatusText();
    static QString BrowserDataNotKeptStatusText();

    void LoadSettings();
    void SaveSettings();
    QString settingsFilePath() const;

    // Whether the settings the controls show (the addresses, the sliders, the rules) or
    // Lumtrell's own settings differ from what was last loaded or saved.
    bool hasUnsavedChanges() const;
    // Before the user ends the program: with unsaved changes, asks whether to save them
    // (AskToSaveChanges) and saves on 保存. Returns whether the program may end: not on
    // 取消, nor when the save failed.
    bool MayEnd();
    // Whether the window took a size and place kept from an earlier start (window.ini).
    bool hasKeptPlace() const { return keptPlace_; }

    // The tray mode, for the start-up: leaving the tray at a second start, the --tray start.
    TrayMode& trayMode() { return *trayMode_; }

    // The lock set of a run, visited in one order both ways: for each slot its address
    // box, jump button and browser box (silent: no dialogs of its own), then the 独立登录
    // check boxes, both sliders, the save button, the sign-in list's 添加, 复制, 删除 and
    // 撤销删除 buttons and 导入…. Every write is made, even when the control already has that
    // state. The tabs, the sign-in list, the About button and the two run buttons are not
    // touched. The browser boxes take the mouse and keyboard during a run: only the box a
    // pass is loading or reading is disabled, by the pass itself.
    void LockRunControls(bool locked);

signals:
    // The user closed the window: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls of a slot, bound once to their object names.
    QLineEdit* addressEdit(int slot) const { return addressEdits_.at(slot - 1); }
    QPushButton* jumpButton(int slot) const { return jumpButtons_.at(slot - 1); }
    BrowserBox* browserBox(int slot) const { return browserBoxes_.at(slot - 1); }

    void BindControls();
    void MakeSettings();
    void ShapeWindow();
    void ConnectEditing();
    void MakeRun(BrowserProfile* profile, RunClock& clock);
    void MakeTray();
    void MakeNotifier(RunClock& clock);
    void WindowCreated(std::optional<Settings> read);
    void ShowRunMode(RunMode mode);
    void ShowRunRecord();
    // The plan: the 计划 button and the day's sign-in minute on the sign-in tab; the plan as
    // the settings give it put in the run.
    void MakePlanControls();

    std::unique_ptr<Ui::MainWindow> ui_;
    QString dataDir_;
    std::array<QLineEdit*, kSiteCount> addressEdits_{};
    std::array<QPushButton*, kSiteCount> jumpButtons_{};
    std::array<BrowserBox*, kSiteCount> browserBoxes_{};
    QTabWidget* tabs_ = nullptr;
    SiteTabTitles* tabTitles_ = nullptr;
    OwnLogins* ownLogins_ = nullptr;
    QLabel* refreshCaption_ = nullptr;
    QLabel* siteIntervalCaption_ = nullptr;
    QLabel* ruleHelpLabel_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    QPushButton* addRuleButton_ = nullptr;
    QPushButton* duplicateRuleButton_ = nullptr;
    QPushButton* deleteRuleButton_ = nullptr;
    QPushButton* undoDeleteButton_ = nullptr;
    QPushButton* signInNowButton_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QPushButton* trayButton_ = nullptr;
    PlanButton* planButton_ = nullptr;
    KeptSlider* refreshSlider_ = nullptr;
    KeptSlider* siteIntervalSlider_ = nullptr;
    QListView* signInList_ = nullptr;
    SignInRuleModel* signInRules_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    RunTimer* runTimer_ = nullptr;
    WindowDragger* dragger_ = nullptr;
    RunControl* runControl_ = nullptr;
    TrayMode* trayMode_ = nullptr;
    PageLifecycle* pageLifecycle_ = nullptr;
    RecordTab* recordTab_ = nullptr;
    RunClock* clock_ = nullptr;
    RunParts run_;
    Notifier* notifier_ = nullptr;
    QPushButton* notifyButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    // The settings: loaded, shown, edited and saved.
    SettingsController* settings_ = nullptr;
    // Whether the window has been shown: only then is its size and place kept.
    bool shown_ = false;
    bool keptPlace_ = false;
};

}  // namespace lumtrell
