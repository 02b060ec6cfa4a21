#include "signin/SignInList.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <limits>
#include <utility>

#include "signin/RuleCheck.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

SignInRuleAsker& Asker() {
    static SignInRuleAsker asker;
    return asker;
}

std::optional<QString> Ask(QWidget* owner, const QString& text) {
    const SignInRuleAsker& asker = Asker();
    return asker ? asker(owner, text) : AskSignInRuleWithDialog(owner, text);
}

const QString kFormatText = QStringLiteral(
    "格式：G@站点编号#网址 或 P@站点编号#网址<POST数据>，例如 "
    "P@3#http://bbs.example.com/plugin.php?id=sign<formhash={formhash}>");

// The dialog's line under the field: what the rule will do, or what is wrong with it.
QString CheckLine(const RuleCheck& check) {
    switch (check.kind) {
        case RuleCheck::Kind::Ok:
            return check.text;
        case RuleCheck::Kind::Problem:
            return QStringLiteral("规则有误：") + check.text +
                   (check.sendsNothing ? QStringLiteral("（不会发送）") : QString());
        case RuleCheck::Kind::Empty:
            break;
    }
    return check.text;
}

// The input dialog with the format above the field, the check line below it, no
// confirming of a blank rule and a question before a rule with a problem is confirmed.
class RuleDialog : public QInputDialog {
public:
    RuleDialog(QWidget* owner, const QString& text, bool editing)
        : QInputDialog(owner), editing_(editing) {
        setObjectName(QStringLiteral("signInRuleDialog"));
        setWindowTitle(QStringLiteral("请输入："));
        setInputMode(QInputDialog::TextInput);
        // The field would cut a rule at 32767 characters (a line edit's default), and a
        // rule of the settings file may be longer: it is edited whole.
        if (QLineEdit* edit = findChild<QLineEdit*>()) edit->setMaxLength(std::numeric_limits<int>::max());
        setTextValue(text);
        setOkButtonText(QStringLiteral("确认输入(&O)"));
        setCancelButtonText(QStringLiteral("取消(&C)"));
        // The dialog lays itself out on the first of these calls: the prompt label shows
        // the format, the check line goes between the field and the buttons.
        setLabelText(kFormatText);
        for (QLabel* label : findChildren<QLabel*>()) label->setWordWrap(true);
        checkLine_ = new QLabel(this);
        checkLine_->setObjectName(QStringLiteral("ruleCheckLine"));
        checkLine_->setWordWrap(true);
        // A long address has no place to wrap: the line clips it rather than widen the
        // dialog, and its tooltip holds the whole text.
        checkLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        checkLine_->setMinimumHeight(2 * checkLine_->fontMetrics().lineSpacing());
        checkLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
            box->insertWidget(box->count() - 1, checkLine_);
        }
        if (QLineEdit* edit = findChild<QLineEdit*>()) {
            const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
            edit->setMinimumWidth(kWidth - margins.left() - margins.right());
        }
        connect(this, &QInputDialog::textValueChanged, this, &RuleDialog::Refresh);
        Refresh(text);
    }

    void done(int result) override {
        if (result == QDialog::Accepted) {
            const RuleCheck check = CheckSignInRule(textValue());
            if (check.kind == RuleCheck::Kind::Empty) return;
            if (check.kind == RuleCheck::Kind::Problem && !KeepAnyway(check)) return;
        }
        QInputDialog::done(result);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QInputDialog::showEvent(event);
        Refresh(textValue());
    }

private:
    static constexpr int kWidth = 520;  // wide enough for a real rule

    void Refresh(const QString& text) {
        const RuleCheck check = CheckSignInRule(text);
        const QString line = CheckLine(check);
        checkLine_->setText(line);
        checkLine_->setToolTip(line);
        checkLine_->setStyleSheet(check.kind == RuleCheck::Kind::Problem
                                      ? QStringLiteral("color: #c00000;")
                                      : QString());
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                ok->setEnabled(check.kind != RuleCheck::Kind::Empty);
            }
        }
    }

    bool KeepAnyway(const RuleCheck& check) {
        QMessageBox question(QMessageBox::Warning, windowTitle(), QString(), QMessageBox::NoButton,
                             this);
        question.setObjectName(QStringLiteral("ruleProblemQuestion"));
        question.setText(QStringLiteral("规则有误：") + check.text + QLatin1Char('\n') +
                         (check.sendsNothing ? QStringLiteral("这条规则不会发送任何请求。")
                                             : QStringLiteral("这条规则发送的可能不是想要的请求。")) +
                         QLatin1Char('\n') +
                         (editing_ ? QStringLiteral("仍要这样修改吗？") : QStringLiteral("仍要添加吗？")));
        QPushButton* keep = question.addButton(
            editing_ ? QStringLiteral("修改") : QStringLiteral("添加"), QMessageBox::AcceptRole);
        QPushButton* back = question.addButton(QStringLiteral("返回修改"), QMessageBox::RejectRole);
        question.setDefaultButton(back);
        question.setEscapeButton(back);
        question.exec();
        return question.clickedButton() == keep;
    }

    bool editing_;
    QLabel* checkLine_ = nullptr;
};

}  // namespace

SignInRuleAsker SetSignInRuleAsker(SignInRuleAsker asker) {
    return std::exchange(Asker(), std::move(asker));
}

std::optional<QString> AskSignInRuleWithDialog(QWidget* owner, const QString& text) {
    RuleDialog dialog(owner, text, !text.isEmpty());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void AddSignInRule(SignInRuleModel& rules, QWidget* owner) {
    const std::optional<QString> text = Ask(owner, QString());
    if (!text || text->trimmed().isEmpty()) return;
    rules.append(*text);
}

bool EditSignInRule(SignInRuleModel& rules, int index, QWidget* owner) {
    if (index < 0 || index >= rules.count()) return false;
    const QString old = rules.textAt(index);
    const std::optional<QString> text = Ask(owner, old);
    // The list may have changed while the dialog was open.
    if (!text || text->trimmed().isEmpty() || index >= rules.count() || rules.textAt(index) != old ||
        *text == old) {
        return false;
    }
    rules.replaceAt(index, *text);
    return true;
}

int SelectedRule(const QAbstractItemView& list) {
    const QItemSelectionModel* selection = list.selectionModel();
    if (selection == nullptr) return -1;
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void DeleteSignInRule(SignInRuleModel& rules, QAbstractItemView& list) {
    const int selected = SelectedRule(list);
    if (selected < 0) return;
    rules.removeAt(selected);
    // The list would otherwise move the selection on to the rule that took the place.
    list.clearSelection();
}

}  // namespace lumtrell
