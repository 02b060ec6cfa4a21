#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "plan/RunPlan.h"

class QPushButton;
class QWidget;

namespace lumtrell {

class RunControl;

// The 计划 button under the sign-in list's buttons (after `after`): it opens the plan dialog
// on the plan's texts and hands on what was confirmed. While a sign-in window is set it shows
// the day's sign-in minute too, with a mark once the day's sign-in was made (the column has
// no room for a line of its own).
class PlanButton : public QObject {
    Q_OBJECT
public:
    PlanButton(QWidget& window, QPushButton& after, RunControl& run, std::function<PlanTexts()> texts,
               std::function<void(const PlanTexts&)> confirmed);

    // Shows the day's sign-in minute as the run has it now.
    void ShowDaySignIn();

private:
    QPushButton* button_;
    RunControl& run_;
};

}  // namespace lumtrell
