#pragma once
// The sign-in list's two buttons: add a rule typed into the input dialog, delete the
// selected rule. Neither asks for confirmation and neither saves.

#include <QString>
#include <functional>
#include <optional>

#include "controls/ListBox.h"

class QWidget;

namespace lumtrell {

// Asks the user for a rule: the text confirmed, or nothing when the user cancelled.
using SignInRuleAsker = std::function<std::optional<QString>(QWidget* owner)>;

// Puts an asker in place of the real input dialog (an empty one brings the dialog back)
// and returns the one that was in place. For tests.
SignInRuleAsker SetSignInRuleAsker(SignInRuleAsker asker);

// The real input dialog: modal, captioned "请输入：", one empty single-line field and no
// prompt line, the buttons "确认输入(&O)" (the default: Enter confirms) and "取消(&C)";
// Escape and the close box cancel.
std::optional<QString> AskSignInRuleWithDialog(QWidget* owner);

// Click on 添加签到: asks for a rule and appends the confirmed text unchanged, an empty
// text too, as the last item; the selection stays as it was. A cancel changes nothing.
void AddSignInRule(ListBox& list);

// Click on 删除签到: deletes the selected item, after which nothing is selected. With
// nothing selected nothing happens.
void DeleteSignInRule(ListBox& list);

}  // namespace lumtrell
