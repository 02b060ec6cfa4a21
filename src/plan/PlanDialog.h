#pragma once
// The 计划 dialog: the sign-in window, the quiet hours and the two variations, each with its
// default beside it, checked as typed; a plan with a problem cannot be confirmed and the line
// under the fields says why.

#include <QDialog>
#include <optional>

#include "plan/RunPlan.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace lumtrell {

class PlanDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlanDialog(const PlanTexts& texts, QWidget* parent = nullptr);

    PlanTexts texts() const;
    // Why the texts as typed are refused; empty when they are good.
    QString problem() const;

    void done(int result) override;

private:
    void Check();

    QLineEdit* window_;
    QLineEdit* quiet_;
    QLineEdit* refreshVariation_;
    QLineEdit* siteVariation_;
    QLabel* problemLine_;
    QDialogButtonBox* buttons_;
};

// Opens the dialog on the texts; the texts confirmed, or nothing on 取消.
std::optional<PlanTexts> EditPlan(const PlanTexts& texts, QWidget* parent);

}  // namespace lumtrell
