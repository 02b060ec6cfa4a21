#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "about/AboutWindow.h"
#include "app/KeptWindowPlace.h"
#include "app/Language.h"
#include "app/PageLifecycle.h"
#include "app/PlanDialog.h"
#include "app/RecordView.h"
#include "app/RunAssembly.h"
#include "app/SaveQuestion.h"
#include "app/SiteTab.h"
#include "app/WindowShape.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserBox.h"
#include "browser/EngineSurface.h"
#include "controls/WindowDragger.h"
#include "cycle/Quitting.h"
#include "notify/Notifier.h"
#include "notify/ApplyNotifySettings.h"
#include "notify/NotifyDialog.h"
#include "controls/WindowState.h"
#include "record/RecordTab.h"
#include "record/RunRecord.h"
#include "signin/DayTally.h"
#include "signin/SignInList.h"
#include "signin/SignInRuleModel.h"
#include "sites/SiteJump.h"
#include "tray/TrayMode.h"
#include "ui_MainWindow.h"
#include "version/VersionBlock.h"

namespace lumtrell {

namespace {

QString RefreshIntervalCaption(const QString& minutes) {
    //: The caption beside the refresh slider; %1 is the number of minutes as the settings file gives it.
    return QCoreApplication::translate("lumtrell::MainWindow", "间隔刷新%1分钟").arg(minutes);
}

QString SiteIntervalCaption(const QString& seconds) {
    //: The caption beside the site interval slider; %1 is the number of seconds.
    return QCoreApplication::translate("lumtrell::MainWindow", "站点间隔%1秒").arg(seconds);
}

// The number a slider stands for in the settings: the one loaded while the slider still
// keeps what it was given, although the slider keeps no more than 0 to 32767 (a file's
// 99999 or -5 is saved as it was); the slider's own once the user has moved it.
qint32 KeptOrLoaded(const KeptSlider& slider, qint32 loaded) {
    return slider.position() == std::clamp(loaded, 0, KeptSlider::kMaxKept) ? loaded : slider.position();
}

}  // namespace

QString MainWindow::IdleStatusText() {
    return tr("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");
}
QString MainWindow::SavedStatusText() { return tr("已保存信息到配置文件"); }
QString MainWindow::SaveFailedStatusText() { return tr("保存失败，配置文件无法写入"); }
QString MainWindow::SavedOwnerOnlyStatusText() {
    return tr("已保存信息到配置文件；其中有通知令牌，文件已改为仅本人可读写");
}
QString MainWindow::TokenReadableByOthersStatusText() {
    return tr("配置文件中有通知令牌，其他用户也能读取；保存一次即改为仅本人可读写");
}
QString MainWindow::SettingsFileRefusedStatusText(const QString& problem) {
    //: %1 says what is wrong with the settings file ("is not a file", say).
    return tr("配置文件%1，已用默认设置，保存不会写入它").arg(problem);
}
QString MainWindow::PlanRefusedStatusText(const QString& problem) {
    return tr("计划设置有误：%1；计划未启用").arg(problem);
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
                       QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      dataDir_(dataDir) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("主窗口"));
    BindControls();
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

    WindowCreated();

    // Where the browser data cannot be kept, the pages still load; the logins end with the
    // program. Said once, on the status line.
    if (profile != nullptr && !profile->keepsLogins()) {
        statusLine_->Write(BrowserDataNotKeptStatusText());
    }

    if (const std::optional<WindowPlace> place = LoadWindowPlace(dataDir_)) {
        keptPlace_ = RestoreWindowPlace(*place, *this);
    }
}

// The window's border, size, icon and fonts.
void MainWindow::ShapeWindow() {
    ShapeMainWindow(*this, kClientSize, *tabs_, *ruleHelpLabel_, {refreshCaption_, siteIntervalCaption_},
                    *findChild<QStatusBar*>(QStringLiteral("状态条")));
    dragger_ = new WindowDragger(this);
    for (QLabel* label : findChildren<QLabel*>()) dragger_->Watch(label);
}

// The controls that edit the settings: the sliders' captions, the save button, the site
// jumps and the sign-in rule buttons.
void MainWindow::ConnectEditing() {
    connect(refreshSlider_, &KeptSlider::changed, this, [this] {
        refreshCaption_->setText(RefreshIntervalCaption(QString::number(refreshSlider_->position())));
    });
    connect(siteIntervalSlider_, &KeptSlider::changed, this, [this] {
        siteIntervalCaption_->setText(
            SiteIntervalCaption(QString::number(siteIntervalSlider_->position())));
    });
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::SaveSettings);
    connect(aboutButton_, &QPushButton::clicked, this, [] { OpenAboutWindow(); });
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        connect(jumpButton(slot), &QPushButton::clicked, this,
                [this, slot] { JumpToSite(*addressEdit(slot), *browserBox(slot)); });
        // Enter in the address box jumps as the button does.
        connect(addressEdit(slot), &QLineEdit::returnPressed, this,
                [this, slot] { JumpToSite(*addressEdit(slot), *browserBox(slot)); });
        addressEdit(slot)->setPlaceholderText(tr("论坛网址，例如 https://bbs.example.com/"));
    }

    ConnectRuleList(*signInRules_, {signInList_, addRuleButton_, deleteRuleButton_, undoDeleteButton_}, this);
}

// The run and what it reads of the window: the boxes, the addresses, the intervals and the
// sign-in rules; the run record that notes what each of its requests got.
void MainWindow::MakeRun(BrowserProfile* profile, RunClock& clock) {
    clock_ = &clock;
    RunWiring wiring;
    wiring.dataDir = dataDir_;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        browserBox(slot)->setProfile(profile);
        wiring.boxes[slot - 1] = browserBox(slot);
    }
    wiring.address = [this](int slot) { return addressEdit(slot)->text(); };
    wiring.refreshMinutes = [this] { return refreshSlider_->position(); };
    wiring.siteIntervalSeconds = [this] { return siteIntervalSlider_->position(); };
    wiring.lockControls = [this](bool locked) { LockRunControls(locked); };
    wiring.writeStatus = [this](const QString& text) { statusLine_->Write(text); };
    wiring.rules = signInRules_;
    wiring.timer = runTimer_;
    wiring.clock = &clock;
    wiring.testButton = testButton_;
    wiring.signInNowButton = signInNowButton_;
    run_ = AssembleRun(this, wiring);
    runRecord_ = run_.record;
    runGatherer_ = run_.gatherer;
    runControl_ = run_.run;
    signInSchedule_ = run_.schedule;
    // The day's tally follows every rule's progress and the list's changes; a new day's
    // first pass puts yesterday's away.
    connect(signInRules_, &SignInRuleModel::dataChanged, this, &MainWindow::ShowDayTally);
    connect(signInRules_, &SignInRuleModel::rowsInserted, this, &MainWindow::ShowDayTally);
    connect(signInRules_, &SignInRuleModel::rowsRemoved, this, &MainWindow::ShowDayTally);
    connect(signInRules_, &SignInRuleModel::modelReset, this, &MainWindow::ShowDayTally);
    connect(runControl_, &RunControl::passStarted, this, &MainWindow::ShowDayTally);
    connect(runControl_, &RunControl::modeChanged, this, &MainWindow::ShowRunMode);
}

// Tray mode: minimising hides the window into the tray; the one-click tray button, the
// icon's clicks and the tray menu are handled there.
void MainWindow::MakeTray() {
    trayMode_ = new TrayMode(this, *statusLine_, *runControl_, this);
    connect(trayButton_, &QPushButton::clicked, trayMode_, &TrayMode::TrayButtonClicked);
    // The start with the desktop, from the tray menu: this program, this data folder.
    trayMode_->OfferAutostart(Autostart::ForCurrentUser(), QCoreApplication::applicationFilePath(),
                              QDir(dataDir_).absolutePath());
    // A tray host that ended while the window was in it is noticed at the next tick at the
    // latest (a pass notices it too), and 退出 asks about unsaved changes first.
    connect(runTimer_, &RunTimer::tick, trayMode_, &TrayMode::CheckTrayStillThere);
    trayMode_->setQuitCheck([this] { return MayEnd(); });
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
    connect(notifyButton_, &QPushButton::clicked, this, [this] { EditNotifySettings(this, *notifier_, loaded_.own); });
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
    refreshSlider_->widget()->setDisabled(locked);
    siteIntervalSlider_->widget()->setDisabled(locked);
    saveButton_->setDisabled(locked);
    addRuleButton_->setDisabled(locked);
    deleteRuleButton_->setDisabled(locked);
    undoDeleteButton_->setEnabled(!locked && signInRules_->canUndoRemoval());
}

void MainWindow::ShowDayTally() {
    statusLine_->setAddition(StatusAddition::DayTally, DayTallyText(*signInRules_, clock_->now().date()));
}

// The button that started the run offers to stop it; the other one waits until it ends.
void MainWindow::ShowRunMode(RunMode mode) {
    testButton_->setText(mode == RunMode::Test ? tr("停止测试") : tr("挂机测试"));
    trayButton_->setText(mode == RunMode::Tray ? tr("停止一键挂机") : tr("一键托盘挂机"));
    testButton_->setEnabled(mode != RunMode::Tray);
    trayButton_->setEnabled(mode != RunMode::Test);
}

// The run control starts idle, with no pass counted and the sign-in rules still to do.
void MainWindow::WindowCreated() {
    setWindowTitle(QStringLiteral("Lumtrell v") + ReadVersionText());
    statusLine_->Write(IdleStatusText());
    LoadSettings();
}

QString MainWindow::settingsFilePath() const { return SettingsPath(dataDir_); }

void MainWindow::LoadSettings() {
    loaded_ = LoadSettingsFile(settingsFilePath());
    ShowSettings(loaded_);
    saved_ = CurrentSettings();
    // Both problems stand on the status line at once: one must not hide the other.
    QStringList said;
    if (const QString planProblem = ApplyPlan(); !planProblem.isEmpty()) said << planProblem;
    if (const QStringList problems = ApplyNotifySettings(*notifier_, loaded_.own); !problems.isEmpty())
        said << tr("通知设置有误：%1").arg(problems.first());
    // The language was taken at start; a value that names none is said here.
    if (const QString problem = LanguageSettingProblem(
            loaded_.own.value(QString::fromUtf16(kLanguageKey)).text);
        !problem.isEmpty())
        said << problem;
    // A /regular expression/ of a rule that does not compile would match nothing unsaid.
    said << PatternProblems(*signInRules_);
    // A push service's token that other users may read: the next save makes the file the
    // user's alone.
    if (HoldsNotifySecret(loaded_.own) && ReadableByOthers(settingsFilePath()))
        said << TokenReadableByOthersStatusText();
    //: Between two problems said at once on the status line.
    if (!said.isEmpty()) statusLine_->Write(said.join(tr("；")));
    // A settings file that is no file (a FIFO, a device) or far too large is never opened:
    // the window starts with the defaults and a save leaves it alone.
    const QString problem = SettingsFileProblem(settingsFilePath());
    if (!problem.isEmpty()) {
        qWarning("the settings file %s: %s; starting with the default settings, and a save "
                 "will not write over it",
                 qPrintable(settingsFilePath()), qPrintable(problem));
        statusLine_->Write(SettingsFileRefusedStatusText(problem));
    }
}

// The captions show an interval's text as read (the default number when the file has
// none); the sliders keep the numbers.
void MainWindow::ShowSettings(const Settings& settings) {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        addressEdit(slot)->setText(settings.siteUris[slot - 1].text);
    }
    signInRules_->setRules(settings.rules);
    planTexts_ = PlanTextsOf(settings.own);
    pageLifecycle_->setRestAfter(RestUnwatchedMinutes(settings) * 60'000);
    refreshSlider_->setPosition(settings.refreshMinutes);
    refreshCaption_->setText(RefreshIntervalCaption(
        settings.refreshText.isEmpty() ? QString::number(settings.refreshMinutes) : settings.refreshText));
    siteIntervalSlider_->setPosition(settings.siteIntervalSeconds);
    siteIntervalCaption_->setText(SiteIntervalCaption(settings.siteIntervalText.isEmpty()
                                                          ? QString::number(settings.siteIntervalSeconds)
                                                          : settings.siteIntervalText));
}

Settings MainWindow::CurrentSettings() const {
    Settings settings = loaded_;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        settings.siteUris[slot - 1] = loaded_.siteUris[slot - 1].edited(addressEdit(slot)->text());
    }
    settings.refreshMinutes = KeptOrLoaded(*refreshSlider_, loaded_.refreshMinutes);
    settings.siteIntervalSeconds = KeptOrLoaded(*siteIntervalSlider_, loaded_.siteIntervalSeconds);
    settings.rules = signInRules_->ruleSettings();
    PutPlanTexts(planTexts_, settings.own);
    return settings;
}

void MainWindow::SaveSettings() {
    const Settings settings = CurrentSettings();
    const QString path = settingsFilePath();
    // A push service's token is for the user's eyes only: a file that holds one is saved as
    // the user's alone, and the save that makes it so says so.
    const bool secret = HoldsNotifySecret(settings.own);
    const bool wasReadable = secret && ReadableByOthers(path);
    const bool saved = SaveSettingsFile(path, settings, secret);
    statusLine_->Write(!saved                                    ? SaveFailedStatusText()
                       : wasReadable && !ReadableByOthers(path) ? SavedOwnerOnlyStatusText()
                                                                : SavedStatusText());
    if (saved) {
        saved_ = settings;
        signInRules_->forgetRemovals();
    }
}

bool MainWindow::hasUnsavedChanges() const { return CurrentSettings() != saved_; }

bool MainWindow::MayEnd() {
    if (!hasUnsavedChanges()) return true;
    switch (AskToSaveChanges(this)) {
        case SaveAnswer::Save:
            SaveSettings();
            // A save that failed says so on the status line; ending now would lose the values.
            return !hasUnsavedChanges();
        case SaveAnswer::Discard:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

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

int MainWindow::RestUnwatchedMinutes(const Settings& settings) {
    const auto kept = settings.own.constFind(QString::fromUtf16(kRestUnwatchedKey));
    if (kept == settings.own.cend()) return kDefaultRestUnwatchedMinutes;
    bool ok = false;
    const int minutes = kept->text.trimmed().toInt(&ok);
    // Whatever is not a whole number of minutes from 0 to a week counts as not given.
    return ok && minutes >= 0 && minutes <= 7 * 24 * 60 ? minutes : kDefaultRestUnwatchedMinutes;
}

QString MainWindow::NeedsUserText(int rule, int site, Verdict verdict) {
    return TrayNeedsUserText(rule, site, verdict);
}

// The run record's tab after 自动签到, the site tabs' marks and when each site last looked
// signed in, the status line's word when the log file cannot be written and, while the
// window is in the tray, a message when something goes wrong that was right before.
void MainWindow::ShowRunRecord() {
    recordTab_ = ShowRecordIn(*tabs_, browserBoxes_, run_, *trayMode_, *statusLine_, *signInRules_, *clock_, this);
}

// The 计划 button under the sign-in list's buttons; while a sign-in window is set it shows the
// day's sign-in minute too (the column has no room for a line of its own).
void MainWindow::MakePlanControls() {
    planButton_ = new QPushButton(tr("计划"), this);
    planButton_->setObjectName(QStringLiteral("计划"));
    planButton_->setFixedSize(96, 24);
    planButton_->setToolTip(PlanButtonTip());
    if (auto* buttons = findChild<QVBoxLayout*>(QStringLiteral("ruleButtons"))) {
        buttons->insertWidget(buttons->indexOf(undoDeleteButton_) + 1, planButton_);
    }
    connect(planButton_, &QPushButton::clicked, this, [this] {
        if (const std::optional<PlanTexts> texts = EditPlan(planTexts_, this)) {
            planTexts_ = *texts;
            if (const QString problem = ApplyPlan(); !problem.isEmpty()) statusLine_->Write(problem);
        }
    });
    connect(runControl_, &RunControl::planChanged, this, &MainWindow::ShowDaySignIn);
}

// The plan the texts give goes to the run at once, as a slider's value does; one with a
// problem is off, and the caller puts the returned text on the status line.
QString MainWindow::ApplyPlan() {
    RunPlan plan;
    const QString problem = ReadPlan(planTexts_, plan);
    runControl_->setPlan(plan);
    ShowDaySignIn();
    return problem.isEmpty() ? QString() : PlanRefusedStatusText(problem);
}

QString MainWindow::PlanButtonTip() {
    return tr("签到时段、静默时段与间隔浮动");
}

void MainWindow::ShowDaySignIn() {
    const std::optional<DaySignIn> today = runControl_->today();
    if (!today) {
        planButton_->setText(tr("计划"));
        planButton_->setToolTip(PlanButtonTip());
        return;
    }
    const QString minute = today->minute.toString(QStringLiteral("HH:mm"));
    //: The plan button with the day's sign-in minute (%1, "08:30"); a kept one has a mark.
    planButton_->setText(today->done ? tr("计划 %1 ✓").arg(minute) : tr("计划 %1").arg(minute));
    // The tooltip's first line says the day's minute and whether it was kept.
    planButton_->setToolTip((today->done ? tr("今日 %1 已签").arg(minute) : tr("今日签到 %1").arg(minute)) +
                            QLatin1Char('\n') + tr("今天在签到时段内抽到的签到时刻") + QLatin1Char('\n') +
                            PlanButtonTip());
}

}  // namespace lumtrell
