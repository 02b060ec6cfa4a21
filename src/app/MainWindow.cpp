#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>

#include "about/AboutWindow.h"
#include "app/WindowPlaceFile.h"
#include "app/OwnLogins.h"
#include "app/PageLifecycle.h"
#include "plan/PlanButton.h"
#include "app/RecordView.h"
#include "app/RunAssembly.h"
#include "app/SettingsController.h"
#include "app/SetupButtons.h"
#include "app/RecordSignIn.h"
#include "app/SiteTab.h"
#include "app/SiteTabTitles.h"
#include "app/WindowShape.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserBox.h"
#include "browser/EngineSurface.h"
#include "controls/WindowDragger.h"
#include "cycle/Quitting.h"
#include "record/RecordTab.h"
#include "signin/SignInList.h"
#include "signin/SignInRuleModel.h"
#include "sites/SiteJump.h"
#include "tray/TrayMode.h"
#include "ui_MainWindow.h"
#include "version/VersionBlock.h"

namespace lumtrell {

QString MainWindow::IdleStatusText() {
    return tr("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");
}
QString MainWindow::BrowserDataNotKeptStatusText() {
    return tr("浏览器数据目录无法写入，登录只保留到本次退出");
}

namespace {

// The window's control of that object name, from the .ui file (a site tab's once its slot is
// set); a name that the file does not hold is a fault of the build.
template <typename T>
T* Bind(const QWidget* window, const QString& objectName) {
    T* child = window->findChild<T*>(objectName);
    if (child == nullptr) qFatal("the main window has no control named %s", qPrintable(objectName));
    return child;
}

}  // namespace

MainWindow::MainWindow(const QString& dataDir, BrowserProfile* profile, RunClock& clock,
                       QWidget* parent, std::optional<Settings> read)
    : QWidget(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      dataDir_(dataDir) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("主窗口"));
    BindControls();
    MakeSettings();
    ShapeWindow();
    ConnectEditing();
    MakeRun(profile, clock);
    MakePlanControls();
    MakeTray();

    // Made for the engine's surfaces before the first show, so the first page does not
    // make the native window anew.
    PrepareWindowForEngineSurfaces(*this);
    // Pages out of view are frozen between passes.
    pageLifecycle_ = new PageLifecycle(*this, *tabs_, browserBoxes_, *runControl_, this);
    ShowRunRecord();
    MakeNotifier(clock);
    // 导出… and 导入… beside 通知; a run locks 导入….
    importButton_ = AddSetupButtons(*recordTab_, *settings_, *this);

    WindowCreated(std::move(read));

    // Where the browser data cannot be kept, the pages still load; the logins end with the
    // program. Said once, on the status line.
    if (profile != nullptr && !profile->keepsLogins()) statusLine_->Write(BrowserDataNotKeptStatusText());

    if (const std::optional<WindowPlace> place = LoadWindowPlace(dataDir_)) keptPlace_ = RestoreWindowPlace(*place, *this);
}

// The window's border, size, icon and fonts.
void MainWindow::ShapeWindow() {
    ShapeMainWindow(*this, kClientSize, *tabs_, *ruleHelpLabel_, {refreshCaption_, siteIntervalCaption_},
                    *findChild<QStatusBar*>(QStringLiteral("状态条")));
    dragger_ = new WindowDragger(this);
    for (QLabel* label : findChildren<QLabel*>()) dragger_->Watch(label);
    std::array<QWidget*, kSiteCount> pages{};
    for (int slot = 1; slot <= kSiteCount; ++slot)
        pages[slot - 1] = Bind<SiteTab>(this, QStringLiteral("站点页") + QString::number(slot));
    tabTitles_ = new SiteTabTitles(*tabs_, pages, this);
    // A double-click on a site's tab asks for its name.
    connect(tabTitles_, &SiteTabTitles::renameAsked, this, [this](int slot) {
        if (const auto name = AskSiteName(*this, slot, settings_->siteName(slot))) settings_->SetSiteName(slot, *name);
    });
}

// The controls that edit the settings: the save button, the site jumps and the sign-in rule
// buttons (the sliders' captions are the settings controller's).
void MainWindow::ConnectEditing() {
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::SaveSettings);
    connect(aboutButton_, &QPushButton::clicked, this, [] { OpenAboutWindow(); });
    for (int slot = 1; slot <= kSiteCount; ++slot) ConnectSiteJump(*addressEdit(slot), *jumpButton(slot), *browserBox(slot));
    ConnectRuleList(*signInRules_,
                    {signInList_, addRuleButton_, deleteRuleButton_, undoDeleteButton_, duplicateRuleButton_}, this);
    // 录制签到: a run holds the boxes, and locks the rule list with the add button.
    ConnectRecordButtons({{}, browserBoxes_, signInRules_, [this](const QString& text) { statusLine_->Write(text); },
                          [this] { return !addRuleButton_->isEnabled(); }},
                         this);
}

// The run and what it reads: the boxes, the settings value and the sign-in rules; the run
// record that notes what each of its requests got.
void MainWindow::MakeRun(BrowserProfile* profile, RunClock& clock) {
    clock_ = &clock;
    RunWiring wiring;
    wiring.dataDir = dataDir_;
    for (int slot = 1; slot <= kSiteCount; ++slot) wiring.boxes[slot - 1] = browserBox(slot);
    // Each box's profile: the shared one, or its slot's own.
    ownLogins_ = new OwnLogins(*this, profile, dataDir_, browserBoxes_, *statusLine_,
                               [this](int slot) { return settings_->siteAddress(slot); }, this);
    connect(ownLogins_, &OwnLogins::edited, settings_, &SettingsController::SetOwnLogin);
    wiring.settings = settings_;
    wiring.lockControls = [this](bool locked) { LockRunControls(locked); };
    wiring.status = statusLine_;
    wiring.rules = signInRules_;
    wiring.timer = runTimer_;
    wiring.clock = &clock;
    wiring.testButton = testButton_;
    wiring.signInNowButton = signInNowButton_;
    run_ = AssembleRun(this, wiring);
    runControl_ = run_.run;
    connect(runControl_, &RunControl::modeChanged, this, &MainWindow::ShowRunMode);
}

// Tray mode: minimising hides the window into the tray.
void MainWindow::MakeTray() {
    trayMode_ = AssembleTray(*this, *statusLine_, *runControl_, *runTimer_, *clock_, *trayButton_, *signInNowButton_,
                             dataDir_, [this] { return MayEnd(); });
}

// Push notifications: what the run record, the verdicts and the schedule say, sent as the
// 通知 dialog sets; the dialog's values are saved with the other settings. Its button stands
// on the record tab, beside the log: both are where the run's word goes.
void MainWindow::MakeNotifier(RunClock& clock) {
    notifyButton_ = new QPushButton(tr("通知"));
    notifyButton_->setObjectName(QStringLiteral("通知按钮"));
    notifyButton_->setToolTip(tr("推送通知与每日汇总"));
    recordTab_->AddButton(notifyButton_);
    notifier_ = AssembleNotifier(this, run_, *signInRules_, clock);
    connect(notifyButton_, &QPushButton::clicked, this, [this] { settings_->EditNotify(this); });
}

MainWindow::~MainWindow() {
    // The size and place of a window the user has seen are kept for the next start.
    if (shown_) SaveWindowPlace(dataDir_, *this);
}

void MainWindow::BindControls() {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const QString n = QString::number(slot);
        Bind<SiteTab>(this, QStringLiteral("站点页") + n)->setSlot(slot);
        addressEdits_[slot - 1] = Bind<QLineEdit>(this, QStringLiteral("网址") + n);
        jumpButtons_[slot - 1] = Bind<QPushButton>(this, QStringLiteral("跳转") + n);
        browserBoxes_[slot - 1] = Bind<BrowserBox>(this, QStringLiteral("浏览") + n);
    }
    tabs_ = Bind<QTabWidget>(this, QStringLiteral("选择夹"));
    refreshCaption_ = Bind<QLabel>(this, QStringLiteral("间隔时间显示"));
    siteIntervalCaption_ = Bind<QLabel>(this, QStringLiteral("站点间隔显示"));
    ruleHelpLabel_ = Bind<QLabel>(this, QStringLiteral("标签1"));
    saveButton_ = Bind<QPushButton>(this, QStringLiteral("保存按钮"));
    aboutButton_ = Bind<QPushButton>(this, QStringLiteral("关于按钮"));
    addRuleButton_ = Bind<QPushButton>(this, QStringLiteral("添加签到"));
    duplicateRuleButton_ = Bind<QPushButton>(this, QStringLiteral("复制签到"));
    deleteRuleButton_ = Bind<QPushButton>(this, QStringLiteral("删除签到"));
    undoDeleteButton_ = Bind<QPushButton>(this, QStringLiteral("撤销删除"));
    signInNowButton_ = Bind<QPushButton>(this, QStringLiteral("立即签到"));
    testButton_ = Bind<QPushButton>(this, QStringLiteral("挂机测试"));
    trayButton_ = Bind<QPushButton>(this, QStringLiteral("托盘挂机"));
    // Each kept value belongs to its slider (where the tests find it too).
    QSlider* refresh = Bind<QSlider>(this, QStringLiteral("间隔时间滑动"));
    QSlider* siteInterval = Bind<QSlider>(this, QStringLiteral("站点间隔滑动"));
    refreshSlider_ = new KeptSlider(refresh, refresh);
    siteIntervalSlider_ = new KeptSlider(siteInterval, siteInterval);
    signInList_ = Bind<QListView>(this, QStringLiteral("签到列表框"));
    signInRules_ = new SignInRuleModel(this);
    signInList_->setModel(signInRules_);
    statusLine_ = new StatusLine(Bind<QStatusBar>(this, QStringLiteral("状态条")),
                                 tr("运行状态："), tr("当前运行状态或提示"));
    runTimer_ = new RunTimer(this);
    runTimer_->setObjectName(QStringLiteral("时钟"));
}

void MainWindow::LockRunControls(bool locked) {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        addressEdit(slot)->setDisabled(locked);
        jumpButton(slot)->setDisabled(locked);
        browserBox(slot)->setSilent(locked);
    }
    ownLogins_->setLocked(locked);
    refreshSlider_->widget()->setDisabled(locked);
    siteIntervalSlider_->widget()->setDisabled(locked);
    saveButton_->setDisabled(locked);
    addRuleButton_->setDisabled(locked);
    duplicateRuleButton_->setDisabled(locked);
    deleteRuleButton_->setDisabled(locked);
    undoDeleteButton_->setEnabled(!locked && signInRules_->canUndoRemoval());
    importButton_->setDisabled(locked);
}

// The button that started the run offers to stop it; the other one waits until it ends.
void MainWindow::ShowRunMode(RunMode mode) {
    testButton_->setText(mode == RunMode::Test ? tr("停止测试") : tr("挂机测试"));
    trayButton_->setText(mode == RunMode::Tray ? tr("停止一键挂机") : tr("一键托盘挂机"));
    testButton_->setEnabled(mode != RunMode::Tray);
    trayButton_->setEnabled(mode != RunMode::Test);
}

// The settings value, shown in the controls and following their edits.
void MainWindow::MakeSettings() {
    SettingsControls controls;
    for (int slot = 1; slot <= kSiteCount; ++slot) controls.addresses[slot - 1] = addressEdit(slot);
    controls.refresh = refreshSlider_;
    controls.siteInterval = siteIntervalSlider_;
    controls.refreshCaption = refreshCaption_;
    controls.siteIntervalCaption = siteIntervalCaption_;
    controls.rules = signInRules_;
    controls.status = statusLine_;
    settings_ = new SettingsController(SettingsPath(dataDir_), controls, this);
}

// The run control starts idle, with no pass counted and the sign-in rules still to do.
void MainWindow::WindowCreated(std::optional<Settings> read) {
    setWindowTitle(QStringLiteral("Lumtrell v") + ReadVersionText());
    statusLine_->Write(IdleStatusText());
    SettingsUsers users;
    // The plan goes to the run, and the day's sign-in minute to the plan button.
    users.plan = [this](const RunPlan& plan) {
        runControl_->setPlan(plan);
        planButton_->ShowDaySignIn();
    };
    users.restAfter = [this](int ms) { pageLifecycle_->setRestAfter(ms); };
    users.notifier = notifier_;
    users.siteNames = [this] { tabTitles_->Refresh(); };
    users.ownLogins = [this](const std::array<bool, kSiteCount>& own) { ownLogins_->Show(own); };
    settings_->setUsers(std::move(users));
    read ? settings_->Load(*read) : settings_->Load();
}

QString MainWindow::settingsFilePath() const { return settings_->path(); }
void MainWindow::LoadSettings() { settings_->Load(); }
void MainWindow::SaveSettings() { settings_->Save(); }
bool MainWindow::hasUnsavedChanges() const { return settings_->hasUnsavedChanges(); }

bool MainWindow::MayEnd() { return settings_->MayEnd(this); }

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!IsQuitting() && !MayEnd()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit closed();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
}

// The run record's tab after 自动签到, the site tabs' marks and when each site last looked
// signed in, the status line's word when the log file cannot be written and, while the
// window is in the tray, a message when something goes wrong that was right before.
void MainWindow::ShowRunRecord() {
    recordTab_ = ShowRecordIn(*tabs_, browserBoxes_, run_, *trayMode_, *statusLine_, *signInRules_, *clock_, this);
}

// The 计划 button edits the settings' plan.
void MainWindow::MakePlanControls() {
    planButton_ = new PlanButton(*this, *undoDeleteButton_, *runControl_, [this] { return settings_->planTexts(); },
                                 [this](const PlanTexts& texts) { settings_->SetPlanTexts(texts); });
    // The day is made when the rules' answers say so, which come after the sign-in pass.
    connect(signInRules_, &SignInRuleModel::dataChanged, planButton_, &PlanButton::ShowDaySignIn);
    connect(signInRules_, &SignInRuleModel::modelReset, planButton_, &PlanButton::ShowDaySignIn);
}

}  // namespace lumtrell
