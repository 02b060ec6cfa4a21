#pragma once
// The sign-in list's buttons: add a rule typed into the rule dialog, edit a rule in the same
// dialog, delete the selected rule. They change the rule model; none of them saves. (Each
// rule's tooltip and mark are the model's.)

#include <QString>
#include <functional>
#include <optional>

#include "signin/RecordScripts.h"
#include "signin/RuleProposal.h"
#include "signin/Verdict.h"

class QAbstractItemView;
class QPushButton;
class QWidget;

namespace lumtrell {

class SignInRuleModel;

// Asks the user for a rule, starting from text (empty for a new rule): the text confirmed,
// or nothing when the user cancelled.
using SignInRuleAsker = std::function<std::optional<QString>(QWidget* owner, const QString& text)>;

// Puts an asker in place of the real rule dialog (an empty one brings the dialog back)
// and returns the one that was in place. For tests.
SignInRuleAsker SetSignInRuleAsker(SignInRuleAsker asker);

// The real rule dialog: modal, captioned "请输入：", the rule format with an example above
// one single-line field prefilled with text (whole, whatever its length), and below it
// what the rule as typed will do or what is wrong with it, refreshed at every keystroke.
// The buttons are "确认输入(&O)" (the default: Enter confirms; disabled while the field is
// blank, so that a blank rule cannot be confirmed) and "取消(&C)"; Escape and the close box
// cancel. Confirming a rule with a problem asks first whether to keep it as it is ("添加")
// or go back to it ("返回修改"): rules from older settings files may be written so, and are
// kept.
std::optional<QString> AskSignInRuleWithDialog(QWidget* owner, const QString& text = {});

// The same dialog with the rule's own success and failure texts below the rule, each plain
// text or /a regular expression/ (one that does not compile cannot be confirmed), and, for a
// rule that was tried, the verdict and the start of its last answer (lastAnswer; empty:
// none), so that a text can be written from it. patterns holds the texts to start from and
// gets the confirmed ones.
std::optional<QString> AskSignInRuleWithDialog(QWidget* owner, const QString& text,
                                               RulePatterns& patterns, const QString& lastAnswer);

// A rule taken from a recorded click: its text, its script request settings and its own
// success and failure texts.
struct RecordedChoice {
    QString text;
    std::optional<ScriptRule> script;
    RulePatterns patterns;
};

// Asks about the rules proposed from the requests of one click (lines: each request as a
// list line; chosen: the one selected at first): the chosen rule, or nothing when the user
// cancelled.
using RecordedRuleAsker = std::function<std::optional<RecordedChoice>(
    QWidget* owner, const QList<RuleProposal>& proposals, const QStringList& lines, int chosen)>;
// Puts an asker in place of the real dialog (empty: the dialog); returns the one in place.
RecordedRuleAsker SetRecordedRuleAsker(RecordedRuleAsker asker);

// The rule dialog, captioned "录制的签到规则", filled with the chosen proposal: above the rule
// the requests when there are several (another may be picked, which fills the rule anew),
// and why a request makes no rule or which password fields were left out ("密码字段未记录");
// below it what the rule sends next time. A request that makes no rule cannot be
// confirmed; Enter confirms (the OK button is the default).
std::optional<RecordedChoice> AskRecordedRuleWithDialog(QWidget* owner, const QList<RuleProposal>& proposals,
                                                         const QStringList& lines, int chosen);

// The end of a recording on the slot's site page: proposes a rule for each request (the
// likely sign-in chosen), asks, and appends the confirmed rule unsaved, as 添加签到 does.
// Returns why nothing was added (empty when a rule was): no request, a single request
// that makes no rule (to another site, a multipart upload, a body over 8 KB), a cancel.
QString AddRecordedRule(SignInRuleModel& rules, QWidget* owner, const Recording& recording, int site,
                        const QUrl& page);

// Click on 添加签到: asks for a rule (the dialog owned by `owner`) and appends the confirmed
// text unchanged as the last rule, with its success and failure texts; the selection stays
// as it was. A cancel, or a blank text, changes nothing.
void AddSignInRule(SignInRuleModel& rules, QWidget* owner);

// Double-click on a rule: asks with the rule's text, its success and failure texts and its
// last answer, and puts what was confirmed in its place. A cancel, a blank text or the same
// texts change nothing; a changed rule text drops the bytes the old text was loaded from.
// Returns whether the rule changed.
bool EditSignInRule(SignInRuleModel& rules, int index, QWidget* owner);

// Click on 删除签到 (or Delete in the list): deletes the rule selected in the list, after
// which nothing is selected; the rule is kept for UndoSignInRuleDeletion. With nothing
// selected nothing happens.
void DeleteSignInRule(SignInRuleModel& rules, QAbstractItemView& list);

// Click on 撤销删除 (or Ctrl+Z): puts the rule deleted last back in its place, selected.
// With none kept nothing happens.
void UndoSignInRuleDeletion(SignInRuleModel& rules, QAbstractItemView& list);

// Click on 复制 (or Ctrl+D in the list): puts a copy of the selected rule, with its own
// settings, right after it and selects the copy, whose site the user may then change. With
// nothing selected nothing happens.
void DuplicateSignInRule(SignInRuleModel& rules, QAbstractItemView& list);

// Ctrl+C in the list: the selected rule's text on the clipboard, as one line. With nothing
// selected the clipboard stays as it was.
void CopySignInRuleText(const SignInRuleModel& rules, const QAbstractItemView& list);

// Ctrl+V in the list (text: the clipboard's): each line that is not blank becomes a rule at
// the end of the list, without the blanks around it, checked as a typed rule is: a line
// with a problem opens the rule dialog on it (owned by `owner`), to be mended, kept as it is
// or, cancelled, left out. The last rule added is selected. Returns how many were added.
int PasteSignInRules(SignInRuleModel& rules, QAbstractItemView& list, QWidget* owner, const QString& text);

// The 0-based position of the rule selected in the list, -1 when none is.
int SelectedRule(const QAbstractItemView& list);

// The rule list's buttons and keys: 添加签到, 复制 (or Ctrl+D in the list), 删除签到 (or
// Delete in the list) and 撤销删除 (or Ctrl+Z on the page); a double-click, Enter or F2
// edits the selected rule; Ctrl+C and Ctrl+V in the list copy the selected rule's text and
// add the clipboard's lines as rules. Nothing is added, copied in or edited while the add
// button is disabled (a run locks the list), and 撤销删除 is enabled only while a deletion
// can be undone.
struct RuleListControls {
    QAbstractItemView* list = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* undo = nullptr;
    QPushButton* duplicate = nullptr;  // none: only Ctrl+D copies a rule
};
void ConnectRuleList(SignInRuleModel& rules, const RuleListControls& controls, QWidget* owner);

}  // namespace lumtrell
