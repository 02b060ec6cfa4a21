#include "cycle/RunControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "browser/BrowserBoxApi.h"
#include "controls/KeptSlider.h"
#include "controls/RunTimer.h"
#include "controls/StatusLine.h"
#include "cycle/Quitting.h"
#include "cycle/TimeStampText.h"

namespace lumtrell {

RunControl::RunControl(const RunControls& controls, RunCounters& counters, QObject* parent)
    : QObject(parent), controls_(controls), counters_(counters) {
    connect(controls_.timer, &RunTimer::tick, this, &RunControl::TimerTick);
    connect(controls_.testButton, &QPushButton::clicked, this, &RunControl::TestButtonClicked);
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

bool RunControl::isRunActive() const { return !controls_.timer->isDisabled(); }

void RunControl::CountAndStamp() {
    ++counters_.passCount;
    counters_.lastPassText = TimeStampText(now_(), std::nullopt, std::nullopt, StampFormat::DateAndTime);
}

void RunControl::WriteStatus(const QString& text) {
    // The tray icon's tooltip follows the status line while the icon is shown.
    controls_.status->write(text);
}

void RunControl::StartRun() {
    controls_.timer->setDisabled(false);
    controls_.timer->setPeriod(RunPeriodMs(controls_.refreshInterval->position()));
    CountAndStamp();
    WriteStatus(StartText(counters_.passCount, counters_.lastPassText));
    if (sweep_) sweep_();
    LockRunControls(controls_);
}

void RunControl::StopRun() {
    controls_.timer->setPeriod(0);
    controls_.timer->setDisabled(true);
    WriteStatus(StopText(counters_.passCount, counters_.lastPassText));
    counters_.passCount = 0;
    startHeld_ = false;
    tickHeld_ = false;
    UnlockRunControls(controls_);
}

void RunControl::TimerTick() { RunPasses(Held::Tick); }

void RunControl::RefreshPass() { RunPasses(Held::Pass); }

void RunControl::TestButtonClicked() {
    if (!isRunActive()) {
        controls_.testButton->setText(QStringLiteral("停止测试"));
        controls_.trayButton->setDisabled(true);
        StartRun();
        RefreshPass();
    } else {
        controls_.testButton->setText(QStringLiteral("挂机测试"));
        controls_.trayButton->setDisabled(false);
        StopRun();
    }
}

// Runs the asked-for pass, then whatever arrived while it ran: first a start's pass, then
// one held tick. Called while a pass runs (from inside one of its waits), it only holds.
void RunControl::RunPasses(Held first) {
    if (passRunning_) {
        (first == Held::Tick ? tickHeld_ : startHeld_) = true;
        return;
    }
    passRunning_ = true;
    Held next = first;
    while (next != Held::Nothing && !IsQuitting()) {
        if (next == Held::Tick) {
            CountAndStamp();
            WriteStatus(TickText(counters_.passCount, counters_.lastPassText));
            if (sweep_) sweep_();
        }
        if (OnePass() == WaitResult::Quitting) break;
        if (startHeld_) {
            startHeld_ = false;
            next = Held::Pass;
        } else if (tickHeld_) {
            tickHeld_ = false;
            next = Held::Tick;
        } else {
            next = Held::Nothing;
        }
    }
    passRunning_ = false;
}

// One refresh pass: every filled slot is loaded again, in slot order, and followed by the
// site interval; then the sign-in pass.
WaitResult RunControl::OnePass() {
    emit passStarted();
    LockRunControls(controls_);
    for (int i = 0; i < RunControls::kSlots; ++i) {
        // A text of blanks is an address too: no trimming.
        if (controls_.addresses[i]->text().isEmpty()) continue;
        controls_.boxes[i]->navigate(controls_.addresses[i]->text());
        // Read afresh before every wait.
        if (PumpedWait(SiteIntervalMs(*controls_.siteInterval)) == WaitResult::Quitting)
            return WaitResult::Quitting;
    }
    // The last step of the pass: the sign-in pass (it acts once per program run).
    if (signInPass_ && signInPass_() == WaitResult::Quitting) return WaitResult::Quitting;
    emit passFinished();
    return WaitResult::Elapsed;
}

}  // namespace lumtrell
