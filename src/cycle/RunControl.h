#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

#include "cycle/PumpedWait.h"
#include "cycle/RunControls.h"
#include "cycle/RunCounters.h"

namespace lumtrell {

// Starts and stops the timed keep-alive run and performs its refresh passes.
//
// A run is one pass at once and one more at every tick of the run timer. At most one pass
// runs at a time: a pass waits between sites (with the window responsive), and a tick or
// a new start that arrives meanwhile is held until the running pass has ended, so passes
// never nest however long they take. A tick held that way is counted, stamped and shown
// only when its pass begins; further ticks during the same pass add nothing. A stop drops
// whatever is held; the pass under way still loads its remaining sites.
class RunControl : public QObject {
    Q_OBJECT
public:
    RunControl(const RunControls& controls, RunCounters& counters, QObject* parent = nullptr);

    // The status texts of a run; n passes, the last one started at lastPassText.
    static QString StartText(qint32 n, const QString& lastPassText);
    static QString TickText(qint32 n, const QString& lastPassText);
    static QString StopText(qint32 n, const QString& lastPassText);

    // The timer period of a run for the refresh slider's kept value: minutes × 60000. A
    // value below 1 (the file may hold 0, -5 or "abc") runs at 1 minute, what the thumb
    // shows, so that a run always ticks.
    static int RunPeriodMs(int refreshMinutes);

    void StartRun();
    void StopRun();
    void TimerTick();
    // Runs a pass now, or right after the pass under way.
    void RefreshPass();

    // Click on 挂机测试 (connected here, as the run timer's tick is): starts a test run when
    // none is active, else stops it; decided by the run flag, not by the caption.
    void TestButtonClicked();

    bool isRunActive() const;

    // The last step of every pass: the sign-in pass, which does its work only once per
    // program run. It returns Quitting when the program began to quit during it.
    void setSignInPass(std::function<WaitResult()> signInPass) { signInPass_ = std::move(signInPass); }
    // Clears stale icons from the notification area at every start and tick.
    void setSweep(std::function<void()> sweep) { sweep_ = std::move(sweep); }
    // The clock of the time stamps; tests set their own.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

signals:
    void passStarted();
    void passFinished();

private:
    enum class Held { Nothing, Pass, Tick };

    void CountAndStamp();
    void WriteStatus(const QString& text);
    void RunPasses(Held first);
    WaitResult OnePass();

    RunControls controls_;
    RunCounters& counters_;
    std::function<WaitResult()> signInPass_;
    std::function<void()> sweep_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    bool passRunning_ = false;
    bool startHeld_ = false;
    bool tickHeld_ = false;
};

}  // namespace lumtrell
