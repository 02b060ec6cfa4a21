#include "app/RunAssembly.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include "cycle/DaySignInFile.h"
#include "browser/BrowserBox.h"
#include "cycle/RunControl.h"
#include "cycle/RunTimer.h"
#include "cycle/WakeWatch.h"
#include "notify/Notifier.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/SignInPass.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"
#include "tray/Autostart.h"
#include "tray/NotificationSweep.h"
#include "tray/TrayMode.h"

namespace lumtrell {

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
    run.address = wiring.address;
    run.refreshMinutes = wiring.refreshMinutes;
    run.siteIntervalSeconds = wiring.siteIntervalSeconds;
    run.lockControls = wiring.lockControls;
    run.writeStatus = wiring.writeStatus;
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
    signIn.report = [gatherer](const SignInReport& report) { gatherer->SignInReported(report); };
    // A rule reads its variable from its site's page, which the pass loads again when an
    // earlier rule has sent the box elsewhere: that load is recorded as the site's.
    signIn.siteAddress = run.address;
    signIn.reloading = [gatherer](int slot, const QString& address) { gatherer->SiteRequested(slot, address); };
    // Each rule's verdict goes on the rule; the pass carries out only the rules still due,
    // a later pass too while a rule the network failed is due again, and the back-off's
    // end brings a sign-in pass of its own during a run. 立即签到 makes every rule that is
    // not done for the day due once more.
    SignInSchedule* schedule = parts.schedule = new SignInSchedule(*rules, clock, owner);
    schedule->setObjectName(QStringLiteral("signInSchedule"));
    QObject::connect(gatherer, &RunGatherer::signInJudged, schedule,
                     [schedule](int rule, Verdict verdict, const QString& answer) {
                         schedule->Judged(rule, verdict, answer);
                     });
    QObject::connect(gatherer, &RunGatherer::siteLoaded, schedule, &SignInSchedule::SiteLoaded);
    control->setSignInDue([schedule] { return schedule->anyDueAgain(); });
    schedule->setOnline(&NetworkReachable);
    WatchNetwork(schedule, [schedule](bool online) { schedule->NetworkChanged(online); });
    // Outside quiet hours: their end brings a pass that carries the rule out.
    QObject::connect(schedule, &SignInSchedule::tryDue, control, &RunControl::ScheduledSignIn);
    // The pass takes the rules as they stand when it begins.
    control->setSignInPass([rules, schedule, signIn, clock = &clock] {
        SignInInputs inputs = signIn;
        inputs.rules = rules->rules();
        for (int i = 0; i < rules->count(); ++i) inputs.patterns.push_back(rules->patternsAt(i));
        inputs.due = schedule->DueForPass();
        return SignInPass(inputs, *clock);
    });
    QObject::connect(wiring.signInNowButton, &QPushButton::clicked, control, [schedule, control] {
        schedule->AskedByUser();
        control->SignInNow();
    });
    control->setSweep([] { SweepNotificationArea(); });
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
                       [&rules] { return rules.count(); },
                       [&rules](int rule, const QDate& day) -> std::optional<Verdict> {
                           const RuleProgress progress = rules.progressAt(rule - 1);
                           return progress.day == day ? progress.last : std::nullopt;
                       });
    QObject::connect(parts.gatherer, &RunGatherer::signInJudged, notifier,
                     [notifier](int rule, Verdict verdict) { notifier->RuleJudged(rule, verdict); });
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
