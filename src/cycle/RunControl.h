#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "browser/BrowserBoxApi.h"
#include "config/Slots.h"
#include "cycle/PumpedWait.h"
#include "cycle/RunClock.h"
#include "cycle/RunCounters.h"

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

// Owns the timed keep-alive run: whether a run is active and which button started it,
// the pass under way and the pass held for later, the pass count and time stamp. Says what
// changed through its signals; the window sets its buttons from them.
//
// A run is one pass at once and one more at every tick of the run timer. At most one pass
// runs at a time: a pass waits between sites (with the window responsive), and a tick or
// a new start that arrives meanwhile is held until the running pass has ended, so passes
// never nest however long they take. A tick held that way is counted, stamped and shown
// only when its pass begins; further ticks during the same pass add nothing. A stop drops
// whatever is held and ends the pass under way at its next wait: after a stop no request
// is made, the sign-in rules included.
//
// The box a pass is loading takes no user input until the site interval after it is over
// (BoxInUse); the other boxes take the mouse and keyboard, between passes too, so that the
// user can log in or pass a check during a run.
//
// The sign-in rules are carried out at the end of the first pass of the program run, and
// again at the end of the first pass that begins on a new local day (a run that spans
// midnight, or a computer that slept through it, signs in again); two passes on one day
// sign in once.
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
    // Whether a sign-in rule is due again on a day whose sign-in was made (a rule the
    // network failed comes back): the pass then ends with the sign-in pass too, which
    // carries out only the rules still due.
    void setSignInDue(std::function<bool()> due) { signInDue_ = std::move(due); }
    // Clears stale icons from the notification area at every start and tick.
    void setSweep(std::function<void()> sweep) { sweep_ = std::move(sweep); }

signals:
    // A run began or ended, or another button started it.
    void modeChanged(lumtrell::RunMode mode);
    // A refresh pass began; it ended (its sign-in rules included), also when a stop ended
    // it early. A pass that quitting ended does not finish.
    void passStarted();
    void passFinished();
    // A pass is about to load the address in the slot's box (1..kSiteCount); said right
    // before each site load the pass makes, never for a load made by hand.
    void requested(int slot, const QString& address);

private:
    enum class Held { Nothing, Pass, Tick, SignIn };
    enum class PassEnd { Done, Stopped, Quitting };

    void CountAndStamp();
    void setMode(RunMode mode);
    void RunPasses(Held first);
    PassEnd OnePass();
    PassEnd PassSteps();
    PassEnd SignInStep(const QDate& day);

    RunInputs inputs_;
    RunTimer& timer_;
    RunClock& clock_;
    RunCounters counters_;
    RunMode mode_ = RunMode::Idle;
    std::function<WaitResult()> signInPass_;
    std::function<bool()> signInDue_;
    std::function<void()> sweep_;
    bool passRunning_ = false;
    bool passStopped_ = false;
    bool startHeld_ = false;
    bool tickHeld_ = false;
    bool signInHeld_ = false;
};

}  // namespace lumtrell
