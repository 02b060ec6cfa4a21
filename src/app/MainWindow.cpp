#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "about/AboutWindow.h"
#include "about/Logo.h"
#include "app/KeptSignInDay.h"
#include "app/KeptWindowPlace.h"
#include "app/PageLifecycle.h"
#include "app/PlanDialog.h"
#include "app/SaveQuestion.h"
#include "app/SettingsController.h"
#include "app/SiteTab.h"
#include "app/TabPages.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserBox.h"
#include "browser/EngineSurface.h"
#include "controls/WindowDragger.h"
#include "cycle/Quitting.h"
#include "cycle/WakeWatch.h"
#include "notify/Notifier.h"
#include "controls/WindowState.h"
#include "record/RecordTab.h"
#include "record/SiteTabMarks.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/DayTally.h"
#include "signin/SignInList.h"
#include "signin/SignInPass.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"
#include "sites/SiteJump.h"
#include "tray/NotificationSweep.h"
#include "tray/TrayMode.h"
#include "ui_MainWindow.h"
#include "version/VersionBlock.h"

namespace lumtrell {

namespace {

// The example hosts of the rule help are placeholders that can never be real forums.
// The rule format's letters and the example rules stay as they are in every language.
QString RuleHelpText() {
    const QStringList lines = {
        QCoreApplication::translate("lumtrell::MainWindow", "填写规则：G/P@站点编号#实际网址<POST数据>。如："),
        QCoreApplication::translate("lumtrell::MainWindow", "G@1#http://bbs.example.com/get.php （直接访问即可签到的地址）"),
        QCoreApplication::translate("lumtrell::MainWindow", "G@2#http://forum.example.net/get.php&formhash={formhash} （直接访问但有一个变量）"),
        QCoreApplication::translate("lumtrell::MainWindow", "P@3#http://club.example.org/post.php<formhash={formhash}>（POST且有变量）"),
        QCoreApplication::translate("lumtrell::MainWindow", "变量以{}包含，这个变量名必须是按钮的name，变量值是按钮的value，如：{formhash}。"),
        QCoreApplication::translate("lumtrell::MainWindow", "POST提交内容写在<>里，以k=v形式书写，POST方式内容部分依然可以使用一个变量。"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QFont PixelFont(const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

QString MainWindow::IdleStatusText() {
    return tr("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");
}
QString MainWindow::SavedStatusText() { return SettingsController::SavedStatusText(); }
QString MainWindow::SaveFailedStatusText() { return SettingsController::SaveFailedStatusText(); }
QString MainWindow::SavedOwnerOnlyStatusText() { return SettingsController::SavedOwnerOnlyStatusText(); }
QString MainWindow::TokenReadableByOthersStatusText() {
    return SettingsController::TokenReadableByOthersStatusText();
}
QString MainWindow::SettingsFileRefusedStatusText(const QString& problem) {
    return SettingsController::SettingsFileRefusedStatusText(problem);
}
QString MainWindow::PlanRefusedStatusText(const QString& problem) {
    return SettingsController::PlanRefusedStatusText(problem);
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

    WindowCreated(std::move(read));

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
    // A border that resizes from the designed size upward, with minimise and maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(kClientSize);
    resize(kClientSize);
    setWindowIcon(LumtrellIcon());

    // A tab strip as low as the Windows one, so that the page controls keep their places.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { height: 19px; padding: 0 6px; }"));
    tabs_->tabBar()->setFont(PixelFont({QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                        QStringLiteral("WenQuanYi Micro Hei")},
                                       12));
    // The site tabs carry their numbers (as the rules and the record name the sites) and,
    // after a pass, a small mark of their last outcome: all ten labels show whole at the
    // designed width, with no scroll arrows. The tooltip names the site or its outcome.
    tabs_->tabBar()->setIconSize(QSize(10, 10));
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    KeepEveryPageLaidOut(*tabs_);
    ruleHelpLabel_->setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                       QStringLiteral("WenQuanYi Micro Hei")},
                                      12));
    ruleHelpLabel_->setText(RuleHelpText());
    // The interval captions in one known font, so that the longest a settings file can
    // give ("间隔刷新32767分钟") ends before the save button.
    for (QLabel* caption : {refreshCaption_, siteIntervalCaption_}) {
        caption->setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                    QStringLiteral("WenQuanYi Micro Hei")},
                                   12));
    }

    // The status line in a font whose line fits the bar's height whole, inside the line's
    // sunken panel.
    for (QLabel* part : findChild<QStatusBar*>(QStringLiteral("状态条"))->findChildren<QLabel*>()) {
        part->setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                 QStringLiteral("WenQuanYi Micro Hei")},
                                11));
    }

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

    connect(addRuleButton_, &QPushButton::clicked, this,
            [this] { AddSignInRule(*signInRules_, this); });
    connect(deleteRuleButton_, &QPushButton::clicked, this,
            [this] { DeleteSignInRule(*signInRules_, *signInList_); });

    // Every rule's tooltip says what it will do and a rule the pass skips carries a mark
    // (the model's roles); a double-click edits the rule, unless a run has locked the rule
    // buttons.
    connect(signInList_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!addRuleButton_->isEnabled()) return;
        EditSignInRule(*signInRules_, index.row(), this);
    });
    // From the keyboard: Delete deletes as the button does, Enter and F2 edit the selected
    // rule as a double-click does, Ctrl+Z on the page puts the rule deleted last back. A
    // deletion can be undone until the next save.
    connect(undoDeleteButton_, &QPushButton::clicked, this,
            [this] { UndoSignInRuleDeletion(*signInRules_, *signInList_); });
    connect(signInRules_, &SignInRuleModel::removalsChanged, this, [this] {
        undoDeleteButton_->setEnabled(deleteRuleButton_->isEnabled() && signInRules_->canUndoRemoval());
    });
    const auto onList = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, signInList_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    onList(QKeySequence(Qt::Key_Delete), [this] {
        if (deleteRuleButton_->isEnabled()) DeleteSignInRule(*signInRules_, *signInList_);
    });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F2)}) {
        onList(keys, [this] {
            if (addRuleButton_->isEnabled()) EditSignInRule(*signInRules_, SelectedRule(*signInList_), this);
        });
    }
    auto* undo = new QShortcut(QKeySequence::Undo, signInList_->parentWidget(), nullptr, nullptr,
                               Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] {
        if (undoDeleteButton_->isEnabled()) UndoSignInRuleDeletion(*signInRules_, *signInList_);
    });
}

// The run and what it reads of the window: the boxes, the addresses, the intervals and the
// sign-in rules; the run record that notes what each of its requests got.
void MainWindow::MakeRun(BrowserProfile* profile, RunClock& clock) {
    clock_ = &clock;
    RunInputs run;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        browserBox(slot)->setProfile(profile);
        run.boxes[slot - 1] = browserBox(slot);
    }
    // The run record hears of every request of the run (the site loads of the passes from
    // the run, the sign-in rules from the sign-in pass's report) and notes what each got.
    runRecord_ = new RunRecord(QDir(dataDir_).filePath(QStringLiteral("lumtrell-record.log")), this);
    runGatherer_ = new RunGatherer(*runRecord_, run.boxes, clock, this);
    for (int slot = 1; slot <= kSiteCount; ++slot) runGatherer_->Watch(slot, browserBox(slot));
    run.address = [this](int slot) { return addressEdit(slot)->text(); };
    run.refreshMinutes = [this] { return refreshSlider_->position(); };
    run.siteIntervalSeconds = [this] { return siteIntervalSlider_->position(); };
    run.lockControls = [this](bool locked) { LockRunControls(locked); };
    run.writeStatus = [this](const QString& text) { statusLine_->Write(text); };
    runControl_ = new RunControl(run, *runTimer_, clock, this);
    // Under a sign-in window the day's sign-in is kept in the data folder: a second start on
    // the same day does not sign in again.
    runControl_->setDayKeeper([dir = dataDir_] { return LoadSignInDay(dir); },
                              [dir = dataDir_](const DaySignIn& day) { SaveSignInDay(dir, day); });
    runGatherer_->Follow(*runControl_);

    // The last step of the first pass of a program run and of each day: the sign-in rules.
    SignInInputs signIn;
    signIn.boxes = run.boxes;
    signIn.siteIntervalSeconds = run.siteIntervalSeconds;
    // The pauses between rules vary as the plan says, as those between sites do.
    signIn.siteWaitMs = [this] { return runControl_->NextSiteWaitMs(); };
    signIn.stopped = [this] { return runControl_->isPassStopped(); };
    signIn.report = [gatherer = runGatherer_](const SignInReport& report) {
        gatherer->SignInReported(report);
    };
    // A rule reads its variable from its site's page, which the pass loads again when an
    // earlier rule has sent the box elsewhere: that load is recorded as the site's.
    signIn.siteAddress = run.address;
    signIn.reloading = [gatherer = runGatherer_](int slot, const QString& address) {
        gatherer->SiteRequested(slot, address);
    };
    // Each rule's verdict goes on the rule; the pass carries out only the rules still due,
    // a later pass too while a rule the network failed is due again, and the back-off's
    // end brings a sign-in pass of its own during a run. 立即签到 makes every rule that is
    // not done for the day due once more.
    signInSchedule_ = new SignInSchedule(*signInRules_, clock, this);
    signInSchedule_->setObjectName(QStringLiteral("signInSchedule"));
    connect(runGatherer_, &RunGatherer::signInJudged, signInSchedule_,
            [schedule = signInSchedule_](int rule, Verdict verdict, const QString& answer) {
                schedule->Judged(rule, verdict, answer);
            });
    connect(runGatherer_, &RunGatherer::siteLoaded, signInSchedule_, &SignInSchedule::SiteLoaded);
    runControl_->setSignInDue([schedule = signInSchedule_] { return schedule->anyDueAgain(); });
    signInSchedule_->setOnline(&NetworkReachable);
    WatchNetwork(signInSchedule_, [schedule = signInSchedule_](bool online) { schedule->NetworkChanged(online); });
    // Outside quiet hours: their end brings a pass that carries the rule out.
    connect(signInSchedule_, &SignInSchedule::tryDue, runControl_, &RunControl::ScheduledSignIn);
    // The pass takes the rules as they stand when it begins.
    runControl_->setSignInPass([this, signIn, clock = &clock] {
        SignInInputs inputs = signIn;
        inputs.rules = signInRules_->rules();
        for (int i = 0; i < signInRules_->count(); ++i) inputs.patterns.push_back(signInRules_->patternsAt(i));
        inputs.due = signInSchedule_->DueForPass();
        return SignInPass(inputs, *clock);
    });
    connect(signInNowButton_, &QPushButton::clicked, runControl_, [this] {
        signInSchedule_->AskedByUser();
        runControl_->SignInNow();
    });
    // The day's tally follows every rule's progress and the list's changes; a new day's
    // first pass puts yesterday's away.
    connect(signInRules_, &SignInRuleModel::dataChanged, this, &MainWindow::ShowDayTally);
    connect(signInRules_, &SignInRuleModel::rowsInserted, this, &MainWindow::ShowDayTally);
    connect(signInRules_, &SignInRuleModel::rowsRemoved, this, &MainWindow::ShowDayTally);
    connect(signInRules_, &SignInRuleModel::modelReset, this, &MainWindow::ShowDayTally);
    connect(runControl_, &RunControl::passStarted, this, &MainWindow::ShowDayTally);
    runControl_->setSweep([] { SweepNotificationArea(); });
    connect(runControl_, &RunControl::modeChanged, this, &MainWindow::ShowRunMode);
    connect(testButton_, &QPushButton::clicked, runControl_, &RunControl::TestButtonClicked);

    // A computer woken from sleep starts the run's next pass once the network is up, so a
    // morning wake signs in without waiting a whole refresh interval.
    auto* wakeWatch = new WakeWatch(clock, &NetworkReachable, this);
    WatchNetwork(wakeWatch, [wakeWatch](bool online) { wakeWatch->NetworkChanged(online); });
    connect(wakeWatch, &WakeWatch::passDue, runControl_, [this] {
        if (runControl_->isRunActive()) runControl_->RefreshPass();
    });
    wakeWatch->start();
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
    notifier_ = new Notifier(*runRecord_, clock, this);
    notifier_->setObjectName(QStringLiteral("notifier"));
    notifier_->setRules([this](int rule) { return int(signInRules_->ruleAt(rule - 1).site); },
                        [this] { return signInRules_->count(); },
                        [this](int rule, const QDate& day) -> std::optional<Verdict> {
                            const RuleProgress progress = signInRules_->progressAt(rule - 1);
                            return progress.day == day ? progress.last : std::nullopt;
                        });
    connect(runGatherer_, &RunGatherer::signInJudged, notifier_,
            [this](int rule, Verdict verdict) { notifier_->RuleJudged(rule, verdict); });
    connect(signInSchedule_, &SignInSchedule::needsUser, notifier_, &Notifier::RuleNeedsUser);
    connect(runRecord_, &RunRecord::eventAdded, notifier_, &Notifier::EventAdded);
    connect(runControl_, &RunControl::modeChanged, notifier_,
            [this](RunMode mode) { notifier_->setRunActive(mode != RunMode::Idle); });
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
void MainWindow::WindowCreated(std::optional<Settings> read) {
    setWindowTitle(QStringLiteral("Lumtrell v") + ReadVersionText());
    statusLine_->Write(IdleStatusText());
    SettingsControls controls;
    for (int slot = 1; slot <= kSiteCount; ++slot) controls.addresses[slot - 1] = addressEdit(slot);
    controls.refresh = refreshSlider_;
    controls.siteInterval = siteIntervalSlider_;
    controls.refreshCaption = refreshCaption_;
    controls.siteIntervalCaption = siteIntervalCaption_;
    controls.rules = signInRules_;
    controls.status = statusLine_;
    SettingsUsers users;
    // The plan goes to the run, and the day's sign-in minute to the plan button.
    users.plan = [this](const RunPlan& plan) {
        runControl_->setPlan(plan);
        ShowDaySignIn();
    };
    users.restAfter = [this](int ms) { pageLifecycle_->setRestAfter(ms); };
    users.notifier = notifier_;
    settings_ = new SettingsController(SettingsPath(dataDir_), controls, std::move(users), this);
    if (read) {
        settings_->Load(*read);
    } else {
        settings_->Load();
    }
}

QString MainWindow::settingsFilePath() const { return settings_->path(); }
void MainWindow::LoadSettings() { settings_->Load(); }
void MainWindow::SaveSettings() { settings_->Save(); }
bool MainWindow::hasUnsavedChanges() const { return settings_->hasUnsavedChanges(); }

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
    return LumtrellSettings::Read(settings.own).restUnwatchedMinutes;
}

QString MainWindow::NeedsUserText(int rule, int site, Verdict verdict) {
    switch (verdict) {
        case Verdict::SignedOut:
            return tr("签到规则%1（站点%2）：未登录。请在站点%2的页面登录，之后自动再试。").arg(rule).arg(site);
        case Verdict::NeedsCheck:
            return tr("签到规则%1（站点%2）：需要验证。请在站点%2的页面完成验证后点立即签到。").arg(rule).arg(site);
        default:
            //: %3 is the number of tries a day, %4 the last verdict.
            return tr("签到规则%1（站点%2）：今日%3次尝试均未成功（%4）。")
                .arg(rule)
                .arg(site)
                .arg(kMaxTriesPerDay)
                .arg(VerdictText(verdict));
    }
}

// The run record's tab after 自动签到, the site tabs' marks and when each site last looked
// signed in, the status line's word when the log file cannot be written and, while the
// window is in the tray, a message when something goes wrong that was right before.
void MainWindow::ShowRunRecord() {
    recordTab_ = new RecordTab(*runRecord_, tabs_);
    tabs_->addTab(recordTab_, tr("运行记录"));
    std::array<int, kSiteCount> tabIndex{};
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        QWidget* page = browserBox(slot);
        while (page != nullptr && tabs_->indexOf(page) < 0) page = page->parentWidget();
        tabIndex[slot - 1] = page != nullptr ? tabs_->indexOf(page) : -1;
    }
    auto* marks = new SiteTabMarks(*runRecord_, *tabs_, tabIndex, this);
    // Each site tab says when its site last looked signed in.
    connect(runGatherer_, &RunGatherer::siteLoaded, marks, [this, marks](int slot, bool looksSignedOut) {
        marks->SiteLooked(slot, looksSignedOut, clock_->now());
    });
    const auto cannotSave = [this] {
        statusLine_->Write(tr("运行记录无法保存到文件：%1").arg(runRecord_->logPath()));
    };
    // The log file is opened by the first event; one that cannot be written is said once.
    connect(runRecord_, &RunRecord::savingFailed, this, cannotSave);
    // A rule that needs the user says so once; a click on the message shows its site's tab,
    // the page in view, so that the user can log in or pass the check there.
    connect(signInSchedule_, &SignInSchedule::needsUser, trayMode_, [this, tabIndex](int rule, Verdict verdict) {
        const int site = signInRules_->ruleAt(rule - 1).site;
        trayMode_->ShowMessage(tr("Lumtrell 签到"), NeedsUserText(rule, site, verdict),
                               [this, site, tabIndex] {
                                   if (IsSlot(site) && tabIndex[site - 1] >= 0) tabs_->setCurrentIndex(tabIndex[site - 1]);
                               });
    });
    connect(runRecord_, &RunRecord::turnedBad, trayMode_, [this](const QString& text) {
        trayMode_->ShowMessage(tr("Lumtrell 运行记录"), text);
    });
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
        if (const std::optional<PlanTexts> texts = EditPlan(settings_->planTexts(), this)) {
            settings_->SetPlanTexts(*texts);
        }
    });
    connect(runControl_, &RunControl::planChanged, this, &MainWindow::ShowDaySignIn);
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
