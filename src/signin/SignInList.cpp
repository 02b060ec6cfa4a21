#include "signin/SignInList.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <utility>

namespace lumtrell {

namespace {

SignInRuleAsker& Asker() {
    static SignInRuleAsker asker;
    return asker;
}

}  // namespace

SignInRuleAsker SetSignInRuleAsker(SignInRuleAsker asker) {
    return std::exchange(Asker(), std::move(asker));
}

std::optional<QString> AskSignInRuleWithDialog(QWidget* owner) {
    QInputDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("signInRuleDialog"));
    dialog.setWindowTitle(QStringLiteral("请输入："));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString());
    dialog.setOkButtonText(QStringLiteral("确认输入(&O)"));
    dialog.setCancelButtonText(QStringLiteral("取消(&C)"));
    // The dialog is built on the first of these calls; its prompt label then exists and
    // is hidden, since the caption says all there is to say.
    dialog.setLabelText(QString());
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->hide();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void AddSignInRule(ListBox& list) {
    const SignInRuleAsker& asker = Asker();
    QWidget* owner = list.widget() != nullptr ? list.widget()->window() : nullptr;
    const std::optional<QString> text = asker ? asker(owner) : AskSignInRuleWithDialog(owner);
    if (!text) return;
    list.append(*text);
}

void DeleteSignInRule(ListBox& list) {
    const int selected = list.selectedIndex();
    if (selected < 0) return;
    list.removeAt(selected);
    // The list would otherwise move the selection on to the item that took the place.
    list.widget()->clearSelection();
}

}  // namespace lumtrell
