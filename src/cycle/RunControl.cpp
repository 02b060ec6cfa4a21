#include "cycle/RunControl.h"

#include <QDateTime>
#include <algorithm>

#include "controls/RunTimer.h"
#include "cycle/Quitting.h"

namespace lumtrell {

qint64 SiteIntervalMs(int seconds) { return qint64(seconds) * 1000; }

RunControl::RunControl(RunInputs inputs, RunTimer& timer, RunClock& clock, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), timer_(timer), clock_(clock) {
    // The timer's disabled flag mirrors the run: set while no run is active.
    timer_.setDisabled(true);
    connect(&timer_, &RunTimer::tick, this, &RunControl::TimerTick);
}

QString RunControl::StartText(qint32 n, const QString& lastPassText) {
    return QStringLiteral("正在执行，已累计刷新%1次，上次执行时间：").arg(n) + lastPassText;
}

QString RunControl::TickText(qint32 n, const QString& lastPassText) {
    return QStringLiteral("正在执行，已累计执行%1次，上次执行时间：").arg(n) + lastPassText;
}

QString RunControl::StopText(qint32 n, const QString& lastPassText) {
    return QStringLiteral("已停止刷新，上次刷新%1次，最近执行时间：").arg(n) + lastPassText;
}

int RunControl::RunPeriodMs(int refreshMinutes) {
    // The kept value is at most 32767, so the product fits an int.
    return std::max(refreshMinutes, 1) * 60000;
}

void RunControl::CountAndStamp() {
    ++counters_.passCount;
    counters_.lastPassText = clock_.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void RunControl::setMode(RunMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    timer_.setDisabled(mode == RunMode::Idle);
    emit modeChanged(mode);
}

void RunControl::StartRun(RunMode mode) {
    setMode(mode);
    timer_.setPeriod(RunPeriodMs(inputs_.refreshMinutes()));
    CountAndStamp();
    inputs_.writeStatus(StartText(counters_.passCount, counters_.lastPassText));
    if (sweep_) sweep_();
    inputs_.lockControls(true);
}

void RunControl::StopRun() {
    timer_.setPeriod(0);
    setMode(RunMode::Idle);
    inputs_.writeStatus(StopText(counters_.passCount, counters_.lastPassText));
    counters_.passCount = 0;
    startHeld_ = false;
    tickHeld_ = false;
    if (passRunning_) passStopped_ = true;
    inputs_.lockControls(false);
}

void RunControl::TimerTick() { RunPasses(Held::Tick); }

void RunControl::RefreshPass() { RunPasses(Held::Pass); }

void RunControl::SignInNow() { RunPasses(Held::SignIn); }

void RunControl::TestButtonClicked() {
    if (!isRunActive()) {
        StartRun(RunMode::Test);
        RefreshPass();
    } else {
        StopRun();
    }
}

// Runs the asked-for pass, then whatever arrived while it ran: first a start's pass, then
// one held tick, then a held sign-in. Called while a pass runs (from inside one of its
// waits), it only holds.
void RunControl::RunPasses(Held first) {
    if (passRunning_) {
        switch (first) {
            case Held::Tick:
                tickHeld_ = true;
                break;
            case Held::SignIn:
                signInHeld_ = true;
                break;
            default:
                startHeld_ = true;
                break;
        }
        return;
    }
    passRunning_ = true;
    Held next = first;
    while (next != Held::Nothing && !IsQuitting()) {
        passStopped_ = false;
        if (next == Held::Tick) {
            CountAndStamp();
            inputs_.writeStatus(TickText(counters_.passCount, counters_.lastPassText));
            if (sweep_) sweep_();
        }
        const PassEnd end = next == Held::SignIn ? SignInStep(clock_.now().date()) : OnePass();
        if (end == PassEnd::Quitting) break;
        if (next == Held::SignIn) inputs_.lockControls(isRunActive());
        if (startHeld_) {
            startHeld_ = false;
            next = Held::Pass;
        } else if (tickHeld_) {
            tickHeld_ = false;
            next = Held::Tick;
        } else if (signInHeld_) {
            signInHeld_ = false;
            next = Held::SignIn;
        } else {
            next = Held::Nothing;
        }
    }
    passRunning_ = false;
    passStopped_ = false;
}

// The sign-in rules, counted as the day's sign-in unless a stop or quitting cut them short.
RunControl::PassEnd RunControl::SignInStep(const QDate& day) {
    inputs_.lockControls(true);
    if (!signInPass_) return PassEnd::Done;
    if (signInPass_() == WaitResult::Quitting) return PassEnd::Quitting;
    if (passStopped_) return PassEnd::Stopped;
    counters_.signInDay = day;
    return PassEnd::Done;
}

// One refresh pass: every filled slot is loaded again, in slot order, and followed by the
// site interval; then, on the first pass of the program run or of a new day, or while a rule
// is due again, the sign-in rules.
RunControl::PassEnd RunControl::OnePass() {
    emit passStarted();
    const PassEnd end = PassSteps();
    if (end != PassEnd::Quitting) emit passFinished();
    return end;
}

RunControl::PassEnd RunControl::PassSteps() {
    inputs_.lockControls(true);
    const QDate day = clock_.now().date();
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        // A text of blanks is an address too: no trimming.
        const QString address = inputs_.address(slot);
        if (address.isEmpty()) continue;
        emit requested(slot, address);
        // The box takes no input while it loads, until the site interval after it is over.
        const BoxInUse inUse(inputs_.boxes[slot - 1]);
        inputs_.boxes[slot - 1]->Navigate(address);
        // Read afresh before every wait.
        if (clock_.Wait(SiteIntervalMs(inputs_.siteIntervalSeconds())) == WaitResult::Quitting)
            return PassEnd::Quitting;
        if (passStopped_) return PassEnd::Stopped;
    }
    if (counters_.signInDay != day || (signInDue_ && signInDue_())) {
        return SignInStep(day);
    }
    return PassEnd::Done;
}

}  // namespace lumtrell
