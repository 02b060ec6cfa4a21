/*
 * Adds a plan button to the window's rule button column, just after the given button. A click
 * opens the plan dialog on whatever the texts callback returns at that moment, and the confirmed
 * callback receives the texts only when the dialog is accepted. Whenever the run emits
 * planChanged, the button's label and tooltip are rebuilt from the run's current day sign-in.
 */
#include "plan/PlanButton.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "plan/PlanDialog.h"
#include "cycle/RunControl.h"

namespace lumtrell {

namespace {

// Used both by the constructor and by ShowDaySignIn, so the tooltip ends with the same line
// whether or not a day sign-in is shown.
QString Tip() { return QCoreApplication::translate("lumtrell::MainWindow", "签到时段、静默时段与间隔浮动"); }

}  // namespace

PlanButton::PlanButton(QWidget& window, QPushButton& after, RunControl& run, std::function<PlanTexts()> texts,
                       std::function<void(const PlanTexts&)> confirmed)
    : QObject(&window), button_(new QPushButton(QCoreApplication::translate("lumtrell::MainWindow", "计划"), &window)),
      run_(run) {
    button_->setObjectName(QStringLiteral("计划"));
    button_->setFixedSize(96, 22);
    button_->setToolTip(Tip());
    // Without a layout named ruleButtons the button is created but never placed. If after is not
    // in that layout, indexOf gives -1 and the button goes first.
    if (auto* buttons = window.findChild<QVBoxLayout*>(QStringLiteral("ruleButtons"))) {
        buttons->insertWidget(buttons->indexOf(&after) + 1, button_);
    }
    connect(button_, &QPushButton::clicked, this, [this, &window, texts = std::move(texts), confirmed = std::move(confirmed)] {
        // On cancel nothing happens, so confirmed only ever sees texts that passed the dialog's
        // check.
        if (const std::optional<PlanTexts> edited = EditPlan(texts(), &window)) confirmed(*edited);
    });
    // The constructor does not call ShowDaySignIn, so the plain label stays until the first
    // planChanged.
    connect(&run_, &RunControl::planChanged, this, &PlanButton::ShowDaySignIn);
}

void PlanButton::ShowDaySignIn() {
    const std::optional<DaySignIn> today = run_.today();
    // With no day sign-in, for example when no window is set, this restores the plain label and
    // tip and replaces any minute shown earlier.
    if (!today) {
        button_->setText(QCoreApplication::translate("lumtrell::MainWindow", "计划"));
        button_->setToolTip(Tip());
        return;
    }
    // A drawn minute of 8:05 shows as "计划 08:05", with the mark added once done is set.
    const QString minute = today->minute.toString(QStringLiteral("HH:mm"));
    //: The plan button with the day's sign-in minute (%1, "08:30"); a kept one has a mark.
    button_->setText(today->done ? QCoreApplication::translate("lumtrell::MainWindow", "计划 %1 ✓").arg(minute)
                                 : QCoreApplication::translate("lumtrell::MainWindow", "计划 %1").arg(minute));
    // The tooltip's first line says the day's minute and whether it was kept.
    button_->setToolTip(
        (today->done ? QCoreApplication::translate("lumtrell::MainWindow", "今日 %1 已签").arg(minute)
                     : QCoreApplication::translate("lumtrell::MainWindow", "今日签到 %1").arg(minute)) +
        QLatin1Char('\n') + QCoreApplication::translate("lumtrell::MainWindow", "今天在签到时段内抽到的签到时刻") +
        QLatin1Char('\n') + Tip());
}

}  // namespace lumtrell
