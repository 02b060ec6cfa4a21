#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "browser/BrowserBoxApi.h"
#include "config/SiteSlots.h"
#include "cycle/DaySignInFile.h"
#include "cycle/PumpedWait.h"
#include "cycle/RunClock.h"
#include "cycle/RunCounters.h"
#include "plan/RunPlan.h"

namespace lumtrell {

class RunTimer;

// What a run needs of the window, as values and small callables; read afresh whenever a
// run needs them, so that a change the user makes during a wait counts from the next read.
struct RunInputs {
    // The address typed for the slot (1..kSiteCount), exactly as typed.
    std::function<QString(int slot)> address;
    // The kept values of the two sliders: minutes between passes, seconds between sites.
    std::function<int()> refreshMinutes;
    std::function<int()> siteIntervalSeconds;
    // Locks (true) or unlocks the controls that a run must keep as they are.
    std::function<void(bool locked)> lockControls;
    // Writes the status line (the tray icon's tooltip follows it).
    std::function<void(const QString& text)> writeStatus;
    // Slot N's browser box at index N - 1.
    std::array<BrowserBoxApi*, kSiteCount> boxes{};
};

// Which button started the run under way.
enum class RunMode {
    Idle,  // no run
    Test,  // 挂机测试: the window stays in view
    Tray,  // 一键托盘挂机: the window goes to the tray
};

// The pause after each site of a pass and each sign-in rule, in milliseconds, for the site
// interval's kept value in seconds.
qint64 SiteIntervalMs(int seconds);

// The times a run works to, as its timer is armed; for the status line and the tray.
struct PlanTimes {
    QDateTime nextPass{};               // when the timer brings the next pass (invalid: none)
    std::optional<QTime> nextSignIn{};  // while the day's sign-in is still to come
    std::optional<QTime> quietUntil{};  // a pass waits for the end of quiet hours
};

// The plan's words on the status line: "静默时段，07:00 继续", or "下次刷新 10:20，下次签到
// 08:47"; empty when there is nothing to say.
QString PlanStatusText(const PlanTimes& times);
// The status line: the plan's words, then a run's text; first, so that the tray icon's
// tooltip, which keeps only the start of the line, still holds the times.
QString JoinStatus(const QString& runText, const QString& planText);

// The timed keep-alive run: one pass at the start and one at every tick of the run timer,
// never two at once (a tick, a start or a sign-in that comes during a pass is held until it
// ends; further ticks add nothing). A stop drops what is held and ends the pass under way at
// its next wait, with no further request. The box a pass loads takes no input until the
// site pause after it. The sign-in rules end the first pass of the program run and of each
// new day; under a plan's sign-in window they are due at the day's drawn minute instead, the
// waits are varied, and no pass starts in quiet hours. Says what changed through signals.
class RunControl : public QObject {
    Q_OBJECT
public:
    // The timer must outlive the run control; so must the clock.
    RunControl(RunInputs inputs, RunTimer& timer, RunClock& clock = SystemClock(),
               QObject* parent = nullptr);

    // The status texts of a run; n passes, the last one started at lastPassText.
    static QString StartText(qint32 n, const QString& lastPassText);
    static QString TickText(qint32 n, const QString& lastPassText);
    static QString StopText(qint32 n, const QString& lastPassText);

    // The timer period of a run for the refresh slider's kept value: minutes × 60000. A
    // value below 1 (the file may hold 0, -5 or "abc") runs at 1 minute, what the thumb
    // shows, so that a run always ticks.
    static int RunPeriodMs(int refreshMinutes);

    // Starts a run (counted, stamped, shown, the controls locked) without its first pass.
    void StartRun(RunMode mode);
    void StopRun();
    void TimerTick();
    // Runs a pass now, or right after the pass under way.
    void RefreshPass();

    // Click on 挂机测试: starts a test run and its first pass when no run is active, else
    // stops the run.
    void TestButtonClicked();

    // Click on 立即签到: carries out the sign-in rules now, with the controls locked as in
    // a pass, or right after the pass under way. It counts as the day's sign-in.
    void SignInNow();

    // Whether a stop came after the pass under way began: the pass and its sign-in rules
    // make no further request.
    bool isPassStopped() const { return passStopped_; }

    bool isRunActive() const { return mode_ != RunMode::Idle; }
    RunMode mode() const { return mode_; }
    bool isPassRunning() const { return passRunning_; }
    const RunCounters& counters() const { return counters_; }

    // The last step of a pass: the sign-in pass, called on the first pass of the program
    // run and of every new day (until it ends neither stopped nor quitting). It returns
    // Quitting when the program began to quit during it; it asks isPassStopped() after
    // each of its waits.
    void setSignInPass(std::function<WaitResult()> signInPass) { signInPass_ = std::move(signInPass); }
    // Whether the sign-in pass under way follows a refresh pass, which has just loaded every
    // site's page (false: 立即签到 or a retry of its own, whose rules load their site's page
    // afresh before they read a value from it).
    bool isSignInAfterRefresh() const { return signInAfterRefresh_; }
    // Whether a sign-in rule is due again on a day whose sign-in was made (a rule the
    // network failed comes back): the pass then ends with the sign-in pass too, which
    // carries out only the rules still due.
    void setSignInDue(std::function<bool()> due) { signInDue_ = std::move(due); }
    // Clears stale icons from the notification area at every start and tick.
    void setSweep(std::function<void()> sweep) { sweep_ = std::move(sweep); }

    // The plan of the run (off: every pass at the exact refresh interval, the sign-in at the
    // first pass of the day, round the clock) and the random source of its draws. A run
    // under way takes a new plan from its next pass on.
    void setPlan(const RunPlan& plan, RandomDraw draw = SystemDraw());
    const RunPlan& plan() const { return plan_; }
    // Where the day's sign-in under a sign-in window is kept (empty: in memory only). load
    // is read once, at the first need.
    void setDayKeeper(std::function<DaySignIn()> load, std::function<void(const DaySignIn&)> save) {
        loadDay_ = std::move(load);
        saveDay_ = std::move(save);
        dayLoaded_ = false;
    }
    // Whether every rule of the day's sign-in counts as done (empty: the sign-in pass having
    // run is enough). Rules whose answers are still to come, or that failed, keep the day
    // open: today() says done only when this does.
    void setDayDone(std::function<bool()> done) { dayDone_ = std::move(done); }
    // Under a sign-in window: today's drawn minute and whether today's sign-in was made
    // (drawn when first asked on a day): its first try was made and every rule counts as
    // done. Without a window: nothing.
    std::optional<DaySignIn> today();
    // The times the run's timer is armed for (nothing while no run is active or the plan is
    // off).
    PlanTimes planTimes();
    // The steady time (RunClock::elapsedMs) at which the armed timer ticks next under a plan;
    // for a clock that is not real, whose user ticks the timer itself.
    qint64 timerDueMs() const { return timerDueMs_; }
    // The pause after a site or a sign-in rule: the site interval, varied by the plan.
    qint64 NextSiteWaitMs();
    // A sign-in the schedule asks for (a back-off that ended): as SignInNow, except in quiet
    // hours, whose end brings a pass that carries the rule out.
    void ScheduledSignIn();
    // Whether the time lies in the plan's quiet hours.
    bool isQuiet(const QDateTime& at) const { return plan_.quietHours && plan_.quietHours->contains(at.time()); }

signals:
    // A run began or ended, or another button started it.
    void modeChanged(lumtrell::RunMode mode);
    // A refresh pass began; it ended (its sign-in rules included), also when a stop ended
    // it early. A pass that quitting ended does not finish.
    void passStarted();
    void passFinished();
    // A pass or a sign-in of its own began (true), and everything held after it has ended.
    void busyChanged(bool busy);
    // A pass is about to load the address in the slot's box (1..kSiteCount); said right
    // before each site load the pass makes, never for a load made by hand.
    void requested(int slot, const QString& address);
    // The times the run works to changed, or the day's sign-in was made.
    void planChanged();

private:
    enum class Held { Nothing, Pass, Tick, SignIn };
    enum class PassEnd { Done, Stopped, Quitting };

    void CountAndStamp();
    void setMode(RunMode mode);
    void RunPasses(Held first);
    PassEnd OnePass();
    PassEnd PassSteps();
    PassEnd SignInStep(const QDate& day);
    bool SignInDueAt(const QDateTime& passStart);
    DaySignIn& DayOf(const QDate& day);
    void ArmNextPass();
    void ArmAt(const QDateTime& now, const QDateTime& next, bool alarm, std::optional<QDateTime> tickAt = {});
    void HoldForQuiet(const QDateTime& now);
    void WriteStatus(const QString& runText);

    RunInputs inputs_;
    RunTimer& timer_;
    RunClock& clock_;
    RunCounters counters_;
    RunMode mode_ = RunMode::Idle;
    std::function<WaitResult()> signInPass_;
    std::function<bool()> signInDue_;
    std::function<bool()> dayDone_;
    bool signInAfterRefresh_ = false;
    std::function<void()> sweep_;
    bool passRunning_ = false;
    bool passStopped_ = false;
    bool startHeld_ = false;
    bool tickHeld_ = false;
    bool signInHeld_ = false;
    RunPlan plan_;
    RandomDraw draw_ = SystemDraw();
    std::function<DaySignIn()> loadDay_;
    std::function<void(const DaySignIn&)> saveDay_;
    DaySignIn day_;
    bool dayLoaded_ = false;
    QDateTime nextPassAt_;
    qint64 timerDueMs_ = 0;
    std::optional<QDateTime> quietUntil_;
    QString runText_;
};

}  // namespace lumtrell
