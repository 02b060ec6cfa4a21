#include "cycle/RunControl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <utility>

#include "cycle/RunTimer.h"
#include "cycle/Quitting.h"

namespace lumtrell {

qint64 SiteIntervalMs(int seconds) { return qint64(seconds) * 1000; }

namespace {

// A timer armed for a moment of the wall clock (a drawn minute, the end of quiet hours) ticks
// this much after it, so that a tick a little early by the wall clock still finds it passed.
constexpr qint64 kAlarmMarginMs = 500;

QString MinuteText(const QTime& time) { return time.toString(QStringLiteral("HH:mm")); }

}  // namespace

QString PlanStatusText(const PlanTimes& times) {
    if (times.quietUntil)
        return QCoreApplication::translate("lumtrell::RunControl", "静默时段，%1 继续")
            .arg(MinuteText(*times.quietUntil));
    if (times.nextPass.isValid() && times.nextSignIn) {
        return QCoreApplication::translate("lumtrell::RunControl", "下次刷新 %1，下次签到 %2")
            .arg(MinuteText(times.nextPass.time()), MinuteText(*times.nextSignIn));
    }
    if (times.nextPass.isValid())
        return QCoreApplication::translate("lumtrell::RunControl", "下次刷新 %1")
            .arg(MinuteText(times.nextPass.time()));
    if (times.nextSignIn)
        return QCoreApplication::translate("lumtrell::RunControl", "下次签到 %1")
            .arg(MinuteText(*times.nextSignIn));
    return QString();
}

QString JoinStatus(const QString& runText, const QString& planText) {
    if (planText.isEmpty()) return runText;
    if (runText.isEmpty()) return planText;
    //: The plan's times, then the run's status.
    return QCoreApplication::translate("lumtrell::RunControl", "%1；%2").arg(planText, runText);
}

RunControl::RunControl(RunInputs inputs, RunTimer& timer, RunClock& clock, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), timer_(timer), clock_(clock) {
    // The timer's disabled flag mirrors the run: set while no run is active.
    timer_.setDisabled(true);
    connect(&timer_, &RunTimer::tick, this, &RunControl::TimerTick);
}

QString RunControl::StartText(qint32 n, const QString& lastPassText) {
    return tr("正在执行，已累计刷新%1次，上次执行时间：%2").arg(QString::number(n), lastPassText);
}

QString RunControl::TickText(qint32 n, const QString& lastPassText) {
    return tr("正在执行，已累计执行%1次，上次执行时间：%2").arg(QString::number(n), lastPassText);
}

QString RunControl::StopText(qint32 n, const QString& lastPassText) {
    return tr("已停止刷新，上次刷新%1次，最近执行时间：%2").arg(QString::number(n), lastPassText);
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
    ArmNextPass();
    CountAndStamp();
    WriteStatus(StartText(counters_.passCount, counters_.lastPassText));
    if (sweep_) sweep_();
    inputs_.lockControls(true);
}

void RunControl::StopRun() {
    timer_.setPeriod(0);
    setMode(RunMode::Idle);
    runText_.clear();
    quietUntil_.reset();
    nextPassAt_ = QDateTime();
    inputs_.writeStatus(StopText(counters_.passCount, counters_.lastPassText));
    counters_.passCount = 0;
    startHeld_ = false;
    tickHeld_ = false;
    if (passRunning_) passStopped_ = true;
    inputs_.lockControls(false);
}

void RunControl::TimerTick() {
    // Under a plan the timer is armed afresh for the pass after this one; a tick in quiet
    // hours arms it for their end instead.
    if (!plan_.isOff() && !isQuiet(clock_.now())) ArmNextPass();
    RunPasses(Held::Tick);
}

void RunControl::ScheduledSignIn() {
    if (!isRunActive() || isQuiet(clock_.now())) return;
    SignInNow();
}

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
    emit busyChanged(true);
    Held next = first;
    while (next != Held::Nothing && !IsQuitting()) {
        passStopped_ = false;
        if (next != Held::SignIn && !plan_.isOff()) {
            const QDateTime now = clock_.now();
            if (isQuiet(now)) {
                // No pass starts in quiet hours: their end brings it. The user's own
                // sign-in still goes.
                HoldForQuiet(now);
                startHeld_ = false;
                tickHeld_ = false;
                next = std::exchange(signInHeld_, false) ? Held::SignIn : Held::Nothing;
                continue;
            }
            quietUntil_.reset();
        }
        if (next == Held::Tick) {
            CountAndStamp();
            WriteStatus(TickText(counters_.passCount, counters_.lastPassText));
            if (sweep_) sweep_();
        }
        signInAfterRefresh_ = next != Held::SignIn;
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
    emit busyChanged(false);
}

// The sign-in rules, counted as the day's first try unless a stop or quitting cut them short:
// the rules that did not count then come back by the schedule (signInDue_), also after a
// restart, which keeps their results.
RunControl::PassEnd RunControl::SignInStep(const QDate& day) {
    inputs_.lockControls(true);
    if (!signInPass_) return PassEnd::Done;
    if (signInPass_() == WaitResult::Quitting) return PassEnd::Quitting;
    if (passStopped_) return PassEnd::Stopped;
    counters_.signInDay = day;
    if (plan_.signInWindow) {
        DayOf(day).done = true;
        if (saveDay_) saveDay_(day_);
    }
    if (!plan_.isOff()) {
        if (isRunActive() && !runText_.isEmpty()) WriteStatus(runText_);
        emit planChanged();
    }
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
    const QDateTime start = clock_.now();
    const QDate day = start.date();
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        // A text of blanks is an address too: no trimming.
        const QString address = inputs_.address(slot);
        if (address.isEmpty()) continue;
        emit requested(slot, address);
        // The box takes no input while it loads, until the site interval after it is over.
        const BoxInUse inUse(inputs_.boxes[slot - 1]);
        inputs_.boxes[slot - 1]->Navigate(address);
        // Read afresh before every wait.
        if (clock_.Wait(NextSiteWaitMs()) == WaitResult::Quitting)
            return PassEnd::Quitting;
        if (passStopped_) return PassEnd::Stopped;
    }
    if (SignInDueAt(start) || (signInDue_ && signInDue_())) {
        return SignInStep(day);
    }
    return PassEnd::Done;
}

// Without a sign-in window the first pass of the day signs in; with one, the first pass that
// begins at or after the day's drawn minute while the day's sign-in is still to make.
bool RunControl::SignInDueAt(const QDateTime& passStart) {
    if (!plan_.signInWindow) return counters_.signInDay != passStart.date();
    const DaySignIn& today = DayOf(passStart.date());
    return !today.done && passStart.time() >= today.minute;
}

// The day's sign-in as kept, a minute drawn afresh for a new day (or for a window that no
// longer holds the kept minute; a sign-in made stays made).
DaySignIn& RunControl::DayOf(const QDate& day) {
    if (!dayLoaded_) {
        if (loadDay_) day_ = loadDay_();
        dayLoaded_ = true;
    }
    const bool newDay = day_.day != day;
    if (newDay || !day_.minute.isValid() || !plan_.signInWindow->contains(day_.minute)) {
        if (newDay) day_ = DaySignIn{day, QTime(), false};
        day_.minute = DrawSignInMinute(*plan_.signInWindow, draw_);
        if (saveDay_) saveDay_(day_);
    }
    return day_;
}

std::optional<DaySignIn> RunControl::today() {
    if (!plan_.signInWindow) return std::nullopt;
    DaySignIn today = DayOf(clock_.now().date());
    // The first try was made; the day is made only when what it sent counts.
    if (today.done && dayDone_) today.done = dayDone_();
    return today;
}

void RunControl::setPlan(const RunPlan& plan, RandomDraw draw) {
    draw_ = std::move(draw);
    if (plan == plan_) return;
    plan_ = plan;
    if (isRunActive()) {
        quietUntil_.reset();
        if (plan_.isOff()) {
            // Back to the exact interval, counted from now.
            nextPassAt_ = QDateTime();
            timer_.setPeriod(0);
            timer_.setPeriod(RunPeriodMs(inputs_.refreshMinutes()));
        } else {
            ArmNextPass();
        }
        WriteStatus(runText_);
    }
    emit planChanged();
}

PlanTimes RunControl::planTimes() {
    PlanTimes times;
    if (!isRunActive() || plan_.isOff()) return times;
    if (quietUntil_) {
        times.quietUntil = quietUntil_->time();
        return times;
    }
    times.nextPass = nextPassAt_;
    const QDateTime now = clock_.now();
    if (plan_.signInWindow) {
        const DaySignIn& today = DayOf(now.date());
        if (!today.done) {
            const QDateTime at(now.date(), today.minute);
            times.nextSignIn = at > now || !nextPassAt_.isValid() ? today.minute : nextPassAt_.time();
        }
    } else if (counters_.signInDay != now.date() && nextPassAt_.isValid()) {
        times.nextSignIn = nextPassAt_.time();
    }
    return times;
}

qint64 RunControl::NextSiteWaitMs() {
    return VariedWaitMs(SiteIntervalMs(inputs_.siteIntervalSeconds()), plan_.siteVariation, kMinSiteWaitMs, draw_);
}

// Under a plan: the next pass after a varied wait, or at the day's drawn minute when that
// comes first (or less than a minute later), moved to the end of quiet hours that would hold it.
void RunControl::ArmNextPass() {
    if (plan_.isOff() || !isRunActive()) return;
    const QDateTime now = clock_.now();
    const qint64 wait =
        VariedWaitMs(RunPeriodMs(inputs_.refreshMinutes()), plan_.refreshVariation, kMinPassWaitMs, draw_);
    QDateTime next = now.addMSecs(wait);
    bool alarm = false;
    if (plan_.signInWindow) {
        const DaySignIn& today = DayOf(now.date());
        const QDateTime at(now.date(), today.minute);
        // A drawn minute less than a minute after the pass otherwise next takes that pass's
        // place, so that passes stay a minute apart.
        if (!today.done && at > now && at < next.addMSecs(kMinPassWaitMs)) {
            next = std::max(at, now.addMSecs(kMinPassWaitMs));
            alarm = true;
        }
    }
    if (isQuiet(next)) {
        // The pass waits for the end of the quiet hours; the timer ticks as they begin, so
        // that the status line says so meanwhile.
        ArmAt(now, QuietEnd(plan_.quietHours, next), true, std::max(now, QuietStart(plan_.quietHours, next)));
        return;
    }
    ArmAt(now, next, alarm);
}

void RunControl::ArmAt(const QDateTime& now, const QDateTime& next, bool alarm, std::optional<QDateTime> tickAt) {
    nextPassAt_ = next;
    const QDateTime at = tickAt.value_or(next);
    const qint64 ms = std::clamp<qint64>(now.msecsTo(at) + (alarm ? kAlarmMarginMs : 0), 1,
                                         std::numeric_limits<int>::max());
    // Written through 0, so that the countdown starts now even for the period it had.
    timer_.setPeriod(0);
    timer_.setPeriod(int(ms));
    timerDueMs_ = clock_.elapsedMs() + ms;
    emit planChanged();
}

// A pass asked for in quiet hours: the timer brings it at their end, and the status line
// says when.
void RunControl::HoldForQuiet(const QDateTime& now) {
    const QDateTime end = QuietEnd(plan_.quietHours, now);
    const bool told = quietUntil_ == end;
    quietUntil_ = end;
    ArmAt(now, end, true);
    if (!told) WriteStatus(runText_);
}

void RunControl::WriteStatus(const QString& runText) {
    runText_ = runText;
    inputs_.writeStatus(JoinStatus(runText, PlanStatusText(planTimes())));
}

}  // namespace lumtrell
