/*
 * Builds the plan dialog: four line edits, each with its default beside it, then a help text, a
 * red problem line, and OK and Cancel. Any edit reruns Check, which reads the trimmed texts
 * through ReadPlan, shows the first problem, and disables OK while one stands. done refuses an
 * accept that reaches it by another path. EditPlan runs the dialog modally and hands back the
 * texts only on accept.
 */
#include "plan/PlanDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumtrell {

namespace {

// A field and the default written after it.
QLineEdit* AddField(QFormLayout& form, const QString& caption, const QString& objectName,
                    const QString& text, const QString& placeholder, const QString& byDefault) {
    // These widgets have no parent when made; they are reparented into the dialog through the row
    // that addRow puts into the form.
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(110);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* note = new QLabel(byDefault);
    note->setStyleSheet(QStringLiteral("color: #606060;"));
    row->addWidget(note, 1);
    form.addRow(caption, row);
    return edit;
}

}  // namespace

PlanDialog::PlanDialog(const PlanTexts& texts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("planDialog"));
    setWindowTitle(tr("计划"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    window_ = AddField(*form, tr("签到时段"), QStringLiteral("签到时段"), texts.signInWindow,
                       QStringLiteral("08:00-09:00"), tr("默认空：每天第一次刷新时签到"));
    quiet_ = AddField(*form, tr("静默时段"), QStringLiteral("静默时段"), texts.quietHours,
                      QStringLiteral("01:00-07:00"), tr("默认空：全天运行；可跨午夜"));
    // The note takes its bound from kMaxVariationPercent, so the shown limit follows the constant.
    refreshVariation_ = AddField(*form, tr("刷新间隔浮动 %"), QStringLiteral("刷新间隔浮动"),
                                 texts.refreshVariation, QStringLiteral("0"),
                                 tr("默认 0，最多 %1，不低于 1 分钟").arg(kMaxVariationPercent));
    siteVariation_ = AddField(*form, tr("站点间隔浮动 %"), QStringLiteral("站点间隔浮动"),
                              texts.siteVariation, QStringLiteral("0"),
                              tr("默认 0，最多 %1，不低于 1 秒").arg(kMaxVariationPercent));
    layout->addLayout(form);
    auto* help = new QLabel(tr("每天在签到时段内随机选一分钟签到；程序在时段之后才启动或唤醒时，"
                                "在第一次刷新时补签。静默时段内不刷新，结束后继续。"));
    help->setWordWrap(true);
    layout->addWidget(help);
    problemLine_ = new QLabel;
    problemLine_->setObjectName(QStringLiteral("planProblemLine"));
    problemLine_->setStyleSheet(QStringLiteral("color: #c00000;"));
    problemLine_->setWordWrap(true);
    // Two lines of height are kept free, so a problem that wraps, appears or disappears does not
    // resize the dialog.
    problemLine_->setMinimumHeight(2 * problemLine_->fontMetrics().lineSpacing());
    problemLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(problemLine_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("确认(&O)"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(tr("取消(&C)"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    // Every change in any field reruns Check, so OK's state always matches the current texts.
    for (QLineEdit* edit : {window_, quiet_, refreshVariation_, siteVariation_}) {
        connect(edit, &QLineEdit::textChanged, this, &PlanDialog::Check);
    }
    setMinimumWidth(440);
    // Runs once at the start, so texts that already have a problem show it and OK starts disabled.
    Check();
}

PlanTexts PlanDialog::texts() const {
    // Trimmed, which makes the texts handed back the same ones problem() checked.
    return {window_->text().trimmed(), quiet_->text().trimmed(), refreshVariation_->text().trimmed(),
            siteVariation_->text().trimmed()};
}

QString PlanDialog::problem() const {
    // The parsed plan is thrown away; only the problem text is used.
    RunPlan plan;
    return ReadPlan(texts(), plan);
}

void PlanDialog::Check() {
    const QString why = problem();
    problemLine_->setText(why);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
}

void PlanDialog::done(int result) {
    // An accept while a problem stands, such as a direct accept() call, is ignored and the dialog
    // stays open.
    if (result == QDialog::Accepted && !problem().isEmpty()) return;
    QDialog::done(result);
}

std::optional<PlanTexts> EditPlan(const PlanTexts& texts, QWidget* parent) {
    PlanDialog dialog(texts, parent);
    // Cancel, Escape and closing the window all reject, so each gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.texts();
}

}  // namespace lumtrell
