#include "app/RunAssembly.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include "app/SettingsController.h"
#include "controls/StatusLine.h"
#include "cycle/DaySignInFile.h"
#include "browser/BrowserBox.h"
#include "cycle/RunControl.h"
#include "cycle/RunTimer.h"
#include "cycle/WakeWatch.h"
#include "notify/Notifier.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "record/RunEvent.h"
#include "signin/DayResults.h"
#include "signin/DayTally.h"
#include "signin/LoginWatch.h"
#include "signin/SignInPass.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"
#include "tray/Autostart.h"
#include "tray/NotificationSweep.h"
#include "tray/TrayMode.h"

namespace lumtrell {

namespace {

// After a rule found its site signed out or checked, the site's box is watched for the
// user's own login there: once its page is back, the record says so (the tab's mark and the
// page's notice clear) and the site's rules are tried at once.
LoginWatch* WatchForLogin(QObject* owner, const RunParts& parts, SignInRuleModel& rules,
                          const std::array<BrowserBoxApi*, kSiteCount>& boxes, RunClock& clock) {
    auto* watch = new LoginWatch(boxes, owner);
    watch->setObjectName(QStringLiteral("loginWatch"));
    SignInSchedule* schedule = parts.schedule;
    const auto follow = [watch, schedule] { watch->setWatched(schedule->sitesWaitingForLogin()); };
    QObject::connect(&rules, &SignInRuleModel::dataChanged, watch, follow);
    QObject::connect(&rules, &SignInRuleModel::modelReset, watch, follow);
    QObject::connect(&rules, &SignInRuleModel::rowsRemoved, watch, follow);
    QObject::connect(parts.gatherer, &RunGatherer::siteLoaded, watch, follow);
    QObject::connect(watch, &LoginWatch::siteBack, owner,
                     [record = parts.record, schedule, boxes, &clock](int slot) {
                         RunEvent event;
                         event.time = clock.now();
                         event.slot = slot;
                         event.kind = EventKind::SiteLoad;
                         event.requested = AddressForRecord(boxes[size_t(slot - 1)]->currentUrl());
                         event.final = event.requested;
                         event.result = EventResult::Loaded;
                         event.resultText =
                             QCoreApplication::translate("lumtrell::MainWindow", "页面已登录（在框中完成）");
                         record->Add(event);
                         schedule->SiteBack(slot);
                     });
    // What the run loads in a box is the watch's new start, never the user's login.
    QObject::connect(parts.run, &RunControl::requested, watch, [watch](int slot) { watch->RunLoads(slot); });
    return watch;
}

}  // namespace

RunParts AssembleRun(QObject* owner, const RunWiring& wiring) {
    RunClock& clock = *wiring.clock;
    SignInRuleModel* rules = wiring.rules;
    RunParts parts;
    RunInputs run;
    for (int slot = 1; slot <= kSiteCount; ++slot) run.boxes[slot - 1] = wiring.boxes[slot - 1];
    // The run record hears of every request of the run (the site loads of the passes from
    // the run, the sign-in rules from the sign-in pass's report) and notes what each got.
    parts.record = new RunRecord(QDir(wiring.dataDir).filePath(QStringLiteral("lumtrell-record.log")), owner);
    RunGatherer* gatherer = parts.gatherer = new RunGatherer(*parts.record, run.boxes, clock, owner);
    for (int slot = 1; slot <= kSiteCount; ++slot) gatherer->Watch(slot, wiring.boxes[slot - 1]);
    const SettingsController* settings = wiring.settings;
    run.address = [settings](int slot) { return settings->siteAddress(slot); };
    run.refreshMinutes = [settings] { return settings->refreshMinutes(); };
    run.siteIntervalSeconds = [settings] { return settings->siteIntervalSeconds(); };
    run.lockControls = wiring.lockControls;
    StatusLine* status = wiring.status;
    run.writeStatus = [status](const QString& text) { status->Write(text); };
    RunControl* control = parts.run = new RunControl(run, *wiring.timer, clock, owner);
    // Under a sign-in window the day's sign-in is kept in the data folder: a second start on
    // the same day does not sign in again.
    control->setDayKeeper([dir = wiring.dataDir] { return LoadSignInDay(dir); },
                          [dir = wiring.dataDir](const DaySignIn& day) { SaveSignInDay(dir, day); });
    gatherer->Follow(*control);

    // The last step of the first pass of a program run and of each day: the sign-in rules.
    SignInInputs signIn;
    signIn.boxes = run.boxes;
    signIn.siteIntervalSeconds = run.siteIntervalSeconds;
    // The pauses between rules vary as the plan says, as those between sites do.
    signIn.siteWaitMs = [control] { return control->NextSiteWaitMs(); };
    signIn.stopped = [control] { return control->isPassStopped(); };
    signIn.siteAddress = run.address;
    // Each rule's verdict goes on the rule; the pass carries out only the rules still due,
    // a later pass too while a rule the network failed is due again, and the back-off's
    // end brings a sign-in pass of its own during a run. 立即签到 makes every rule that is
    // not done for the day due once more.
    SignInSchedule* schedule = parts.schedule = new SignInSchedule(*rules, clock, owner);
    schedule->setObjectName(QStringLiteral("signInSchedule"));
    QObject::connect(gatherer, &RunGatherer::signInJudged, schedule, &SignInSchedule::Judged);
    QObject::connect(gatherer, &RunGatherer::siteLoaded, schedule, &SignInSchedule::SiteLoaded);
    control->setSignInDue([schedule] { return schedule->anyDueAgain(); });
    // The rules' results of the day outlive the program run: a restart goes on with them.
    new DayResultsKeeper(*rules, clock, DayResultsPath(wiring.dataDir), owner);
    control->setDayDone([rules, clock = &clock] { return DayIsDone(TalliedRules(*rules), clock->now().date()); });
    LoginWatch* watch = WatchForLogin(owner, parts, *rules, run.boxes, clock);
    // Every rule is recorded as it is carried out. A rule reads its variable from its site's
    // page, which the pass loads again when an earlier rule has sent the box elsewhere: that
    // load is recorded as the site's. Both are the run's loads, not the user's.
    signIn.report = [gatherer, watch](const SignInReport& report) {
        if (report.sent == SignInReport::Sent::Sent) watch->RunLoads(report.site);
        gatherer->SignInReported(report);
    };
    signIn.scriptAnswered = [gatherer](int rule, int slot, const LoadOutcome& outcome,
                                       const std::optional<QVariant>& facts) {
        gatherer->ScriptAnswered(rule, slot, outcome, facts);
    };
    signIn.reloading = [gatherer, watch](int slot, const QString& address) {
        watch->RunLoads(slot);
        gatherer->SiteRequested(slot, address);
    };
    schedule->setOnline(&NetworkReachable);
    WatchNetwork(schedule, [schedule](bool online) { schedule->NetworkChanged(online); });
    // Outside quiet hours: their end brings a pass that carries the rule out.
    QObject::connect(schedule, &SignInSchedule::tryDue, control, &RunControl::ScheduledSignIn);
    // The pass takes the rules as they stand when it begins.
    control->setSignInPass([rules, schedule, control, signIn, clock = &clock] {
        SignInInputs inputs = signIn;
        inputs.rules = rules->rules();
        for (int i = 0; i < rules->count(); ++i) inputs.patterns.push_back(rules->patternsAt(i));
        inputs.due = schedule->DueForPass();
        inputs.freshPage = !control->isSignInAfterRefresh();
        return SignInPass(inputs, *clock);
    });
    QObject::connect(wiring.signInNowButton, &QPushButton::clicked, control,
                     [schedule, control, rules, write = run.writeStatus] {
                         // Nothing to carry out is said, not done in silence.
                         if (!schedule->anyDueForUser()) {
                             write(rules->count() == 0
                                       ? QCoreApplication::translate("lumtrell::MainWindow", "没有签到规则")
                                       : QCoreApplication::translate("lumtrell::MainWindow",
                                                                     "今日签到已全部完成，没有要签的规则"));
                             return;
                         }
                         schedule->AskedByUser();
                         control->SignInNow();
                     });
    control->setSweep([] { SweepNotificationArea(); });
    // The day's tally follows every rule's progress and the list's changes; a new day's
    // first pass puts yesterday's away.
    const auto showTally = [status, rules, clock = &clock] {
        status->setAddition(StatusAddition::DayTally, DayTallyText(*rules, clock->now().date()));
    };
    QObject::connect(rules, &SignInRuleModel::dataChanged, status, showTally);
    QObject::connect(rules, &SignInRuleModel::rowsInserted, status, showTally);
    QObject::connect(rules, &SignInRuleModel::rowsRemoved, status, showTally);
    QObject::connect(rules, &SignInRuleModel::modelReset, status, showTally);
    QObject::connect(control, &RunControl::passStarted, status, showTally);
    QObject::connect(wiring.testButton, &QPushButton::clicked, control, &RunControl::TestButtonClicked);

    // A computer woken from sleep starts the run's next pass once the network is up, so a
    // morning wake signs in without waiting a whole refresh interval.
    auto* wakeWatch = new WakeWatch(clock, &NetworkReachable, owner);
    WatchNetwork(wakeWatch, [wakeWatch](bool online) { wakeWatch->NetworkChanged(online); });
    QObject::connect(wakeWatch, &WakeWatch::passDue, control, [control] {
        if (control->isRunActive()) control->RefreshPass();
    });
    wakeWatch->start();
    return parts;
}

Notifier* AssembleNotifier(QObject* owner, const RunParts& parts, SignInRuleModel& rules, RunClock& clock) {
    auto* notifier = new Notifier(*parts.record, clock, owner);
    notifier->setObjectName(QStringLiteral("notifier"));
    notifier->setRules([&rules](int rule) { return int(rules.ruleAt(rule - 1).site); },
                       [&rules, &clock] { return DayDigestText(TalliedRules(rules), clock.now().date()); });
    QObject::connect(parts.gatherer, &RunGatherer::signInJudged, notifier,
                     [notifier](int rule, Verdict verdict, const QString&, const QString& reason) {
                         notifier->RuleJudged(rule, verdict, reason);
                     });
    QObject::connect(parts.run, &RunControl::busyChanged, notifier, &Notifier::setPassRunning);
    QObject::connect(parts.schedule, &SignInSchedule::needsUser, notifier, &Notifier::RuleNeedsUser);
    QObject::connect(parts.record, &RunRecord::eventAdded, notifier, &Notifier::EventAdded);
    QObject::connect(parts.run, &RunControl::modeChanged, notifier,
                     [notifier](RunMode mode) { notifier->setRunActive(mode != RunMode::Idle); });
    return notifier;
}

TrayMode* AssembleTray(QWidget& window, StatusLine& status, RunControl& run, RunTimer& timer, RunClock& clock,
                       QPushButton& trayButton, QPushButton& signInNowButton, const QString& dataDir,
                       std::function<bool()> mayQuit) {
    auto* tray = new TrayMode(&window, status, run, clock, &window);
    QObject::connect(&trayButton, &QPushButton::clicked, tray, &TrayMode::TrayButtonClicked);
    // The menu's 立即签到 is the button's click: the same rules made due, the same pass.
    QObject::connect(&tray->signInNowAction(), &QAction::triggered, &signInNowButton, &QPushButton::click);
    tray->OfferAutostart(Autostart::ForCurrentUser(), QCoreApplication::applicationFilePath(),
                         QDir(dataDir).absolutePath());
    QObject::connect(&timer, &RunTimer::tick, tray, &TrayMode::CheckTrayStillThere);
    tray->setQuitCheck(std::move(mayQuit));
    return tray;
}

}  // namespace lumtrell
