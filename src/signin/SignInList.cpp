/*
 * Asks the user for sign-in rules and applies the answers to a SignInRuleModel, and wires those
 * actions to a rule list's buttons and keys. Every question goes through Ask or the recorded
 * asker: a test may install its own asker with SetSignInRuleAsker or SetRecordedRuleAsker, and
 * otherwise a RuleDialog is shown. RuleDialog is a QInputDialog that adds a check line, optional
 * script-request fields, optional pattern fields and, for a recording, the recorded requests.
 * Every change to any field reruns Refresh, which checks the text together with the script fields
 * and enables or disables OK. Once the dialog is accepted, callers read textValue, patterns() and
 * script(), append or replace the row, and then set patterns and script on that row.
 */
#include "signin/SignInList.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QListWidget>
#include <algorithm>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <QShortcut>
#include <limits>
#include <utility>

#include "signin/RuleCheck.h"
#include "signin/RuleProposal.h"
#include "signin/ScriptRule.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

// The installed test asker; it is empty by default, so Ask falls back to the dialog. As a
// function-local static it is one object for the program, made on first use.
SignInRuleAsker& Asker() {
    static SignInRuleAsker asker;
    return asker;
}

// Declared here because Ask calls it, while its definition comes after the public
// AskSignInRuleWithDialog.
std::optional<QString> AskWithDialog(QWidget* owner, const QString& text, bool editing, RulePatterns& patterns,
                                     const QString& lastAnswer, std::optional<ScriptRule>* script = nullptr);

// A test's asker answers the rule's text alone; the patterns stay as they are. A rule that
// comes in (typed, or pasted with a problem) is asked about as one to add, a rule of the
// list as one to change.
std::optional<QString> Ask(QWidget* owner, const QString& text, RulePatterns& patterns,
                           const QString& lastAnswer, bool editing,
                           std::optional<ScriptRule>* script = nullptr) {
    const SignInRuleAsker& asker = Asker();
    // The test asker gets only the owner and the text, so *script also keeps what the caller put
    // in; callers that compare it with the old value then see no change.
    return asker ? asker(owner, text) : AskWithDialog(owner, text, editing, patterns, lastAnswer, script);
}

// What a pattern field says of its text: nothing, or why it cannot be used (line, with %1
// for the reason).
QString PatternProblemLine(const QString& line, const QString& pattern) {
    // An empty result means the pattern is usable; PatternProblems drops empty results, so only
    // real problems are joined.
    const std::optional<QString> problem = AnswerPatternProblem(pattern);
    return problem ? line.arg(*problem) : QString();
}

// Translated on every call rather than kept, so it follows whatever translator is loaded when a
// dialog is built.
QString FormatText() {
    //: The letters G, P, the "@", "#", "<...>" and the example rule are the rule format: keep them.
    return QCoreApplication::translate(
        "lumtrell::SignInList",
        "格式：G@站点编号#网址 或 P@站点编号#网址<POST数据>，例如 "
        "P@3#http://bbs.example.com/plugin.php?id=sign<formhash={formhash}>");
}

QString RuleProblemLine(const RuleCheck& check) {
    // Shared by CheckLine and KeepAnyway, so the line under the field and the question box give
    // the same reason in the same words.
    return QCoreApplication::translate("lumtrell::SignInList", "规则有误：%1").arg(check.text);
}

// The dialog's line under the field: what the rule will do, or what is wrong with it.
QString CheckLine(const RuleCheck& check) {
    // Ok shows the check's text as it is; Problem adds a note that nothing will be sent when
    // sendsNothing is set; Empty falls through and also shows the text unchanged.
    switch (check.kind) {
        case RuleCheck::Kind::Ok:
            return check.text;
        case RuleCheck::Kind::Problem:
            return check.sendsNothing ? QCoreApplication::translate("lumtrell::SignInList",
                                                                    "规则有误：%1（不会发送）")
                                            .arg(check.text)
                                      : RuleProblemLine(check);
        case RuleCheck::Kind::Empty:
            break;
    }
    return check.text;
}

// The input dialog with the format above the field, the check line below it, no
// confirming of a blank rule and a question before a rule with a problem is confirmed.
class RuleDialog : public QInputDialog {
public:
    // editing_ only picks the wording of KeepAnyway. Without patterns there are no pattern fields;
    // without script there are no script fields, so script() gives nothing and Check sees a plain
    // rule.
    RuleDialog(QWidget* owner, const QString& text, bool editing, RulePatterns* patterns = nullptr,
               const QString& lastAnswer = QString(), const std::optional<ScriptRule>* script = nullptr)
        : QInputDialog(owner), editing_(editing) {
        setObjectName(QStringLiteral("signInRuleDialog"));
        setWindowTitle(QCoreApplication::translate("lumtrell::SignInList", "请输入："));
        setInputMode(QInputDialog::TextInput);
        // The field would cut a rule at 32767 characters (a line edit's default), and a
        // rule of the settings file may be longer: it is edited whole.
        if (QLineEdit* edit = findChild<QLineEdit*>()) edit->setMaxLength(std::numeric_limits<int>::max());
        // The text is set before textValueChanged is connected, so no Refresh runs here; the
        // explicit Refresh at the end of the constructor shows the first check.
        setTextValue(text);
        setOkButtonText(QCoreApplication::translate("lumtrell::SignInList", "确认输入(&O)"));
        setCancelButtonText(QCoreApplication::translate("lumtrell::SignInList", "取消(&C)"));
        // The dialog lays itself out on the first of these calls: the prompt label shows
        // the format, the check line goes between the field and the buttons.
        setLabelText(FormatText());
        // Only the labels that exist at this point are affected, which is the prompt label; the
        // check line is made below with its own wrap setting.
        for (QLabel* label : findChildren<QLabel*>()) label->setWordWrap(true);
        checkLine_ = new QLabel(this);
        checkLine_->setObjectName(QStringLiteral("ruleCheckLine"));
        checkLine_->setWordWrap(true);
        // A long address has no place to wrap: the line clips it rather than widen the
        // dialog, and its tooltip holds the whole text.
        checkLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Keeps room for two lines of check text at all times.
        checkLine_->setMinimumHeight(2 * checkLine_->fontMetrics().lineSpacing());
        checkLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
            // The last item of the box is the button box, and each insertion goes just before it.
            // The order is therefore: check line, script fields, pattern fields, buttons. With a
            // layout of another kind nothing is added, and all field pointers stay null.
            box->insertWidget(box->count() - 1, checkLine_);
            if (script != nullptr) box->insertWidget(box->count() - 1, MakeScriptFields(*script));
            if (patterns != nullptr) box->insertWidget(box->count() - 1, MakePatternFields(*patterns, lastAnswer));
        }
        if (QLineEdit* edit = findChild<QLineEdit*>()) {
            const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
            // The field takes the dialog's width minus the layout's side margins; with margins of
            // 9 each it is 520 - 18 = 502 pixels wide.
            edit->setMinimumWidth(kWidth - margins.left() - margins.right());
        }
        // Every edit of the rule text re-checks it and updates the OK button.
        connect(this, &QInputDialog::textValueChanged, this, &RuleDialog::Refresh);
        Refresh(text);
    }

    // The texts in the pattern fields (none without them).
    RulePatterns patterns() const {
        // The two pattern edits are made together in MakePatternFields, so testing one pointer
        // covers both.
        if (successEdit_ == nullptr) return {};
        return RulePatterns{successEdit_->text(), failureEdit_->text()};
    }

    // Puts the recorded requests above the rule (a list when there are several, chosen
    // selected), and fills the rule, its script fields and the preview from the one
    // selected.
    void ShowProposals(const QList<RuleProposal>& proposals, const QStringList& lines, int chosen) {
        proposals_ = proposals;
        auto* box = qobject_cast<QBoxLayout*>(layout());
        if (box == nullptr) return;
        auto* top = new QWidget(this);
        auto* column = new QVBoxLayout(top);
        column->setContentsMargins(0, 0, 0, 0);
        if (proposals.size() > 1) {
            column->addWidget(new QLabel(QCoreApplication::translate(
                                             "lumtrell::SignInList", "这次点击发出了%1个请求，已选中最像签到的一个：")
                                             .arg(proposals.size()),
                                         top));
            requestList_ = new QListWidget(top);
            requestList_->setObjectName(QStringLiteral("recordedRequests"));
            requestList_->addItems(lines);
            // Four text lines tall plus 8 pixels for the frame, whatever the number of requests.
            requestList_->setFixedHeight(4 * requestList_->fontMetrics().lineSpacing() + 8);
            column->addWidget(requestList_);
            connect(requestList_, &QListWidget::currentRowChanged, this, &RuleDialog::ChooseProposal);
        }
        noteLine_ = new QLabel(top);
        noteLine_->setObjectName(QStringLiteral("recordNoteLine"));
        noteLine_->setWordWrap(true);
        noteLine_->setStyleSheet(QStringLiteral("color: #c00000;"));
        column->addWidget(noteLine_);
        // Index 0 puts the recorded requests above the format prompt.
        box->insertWidget(0, top);
        previewLine_ = new QLabel(this);
        previewLine_->setObjectName(QStringLiteral("rulePreview"));
        // Plain text, so a preview holding "<...>" or other markup-like characters shows as
        // written.
        previewLine_->setTextFormat(Qt::PlainText);
        previewLine_->setWordWrap(true);
        previewLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        previewLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The preview goes just before the buttons, below the pattern fields.
        box->insertWidget(box->count() - 1, previewLine_);
        // With a list, this emits currentRowChanged and so calls ChooseProposal. The explicit call
        // below covers a single proposal, where there is no list to emit anything.
        if (requestList_ != nullptr) requestList_->setCurrentRow(chosen);
        ChooseProposal(chosen);
    }

    // The script request the fields describe (none: a plain rule, or no such fields).
    std::optional<ScriptRule> script() const {
        // The fields describe a script rule only while the box is checked; unchecked fields keep
        // their text but count for nothing.
        if (scriptBox_ == nullptr || !scriptBox_->isChecked()) return std::nullopt;
        ScriptRule rule;
        // Index 1 is the JSON entry, added second in MakeScriptFields.
        rule.body = bodyKind_->currentIndex() == 1 ? BodyKind::Json : BodyKind::Form;
        // Trimmed and upper-cased, so " put " becomes "PUT"; an empty field leaves the method to
        // the line's G or P.
        rule.method = methodEdit_->text().trimmed().toUpper();
        for (const QString& line : headersEdit_->toPlainText().split(QLatin1Char('\n'))) {
            // Each non-blank line is kept trimmed, so " X-A: 1 \n\n Y: 2" gives the two headers
            // "X-A: 1" and "Y: 2". The header lines are not validated here.
            if (!line.trimmed().isEmpty()) rule.headers << line.trimmed();
        }
        return rule;
    }

    void done(int result) override {
        // These are the same conditions under which Refresh disables OK. Repeating them here keeps
        // a direct accept() from getting past them. A rule with a problem is only kept after
        // KeepAnyway confirms it.
        if (result == QDialog::Accepted && !proposalUsable_) return;
        if (result == QDialog::Accepted) {
            const RuleCheck check = Check(textValue());
            if (check.kind == RuleCheck::Kind::Empty) return;
            if (!PatternProblems().isEmpty()) return;
            if (check.kind == RuleCheck::Kind::Problem && !KeepAnyway(check)) return;
        }
        QInputDialog::done(result);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QInputDialog::showEvent(event);
        // Refreshes again once the base class has shown the dialog, so the OK button's enabled and
        // default state is set on the buttons as they are shown.
        Refresh(textValue());
    }

private:
    // The intended content width in pixels; the rule field gets this minus the layout's side
    // margins.
    static constexpr int kWidth = 520;  // wide enough for a real rule

    // The rule's own texts, and what its last answer was: a box of their own under the
    // check line.
    QWidget* MakePatternFields(const RulePatterns& patterns, const QString& lastAnswer) {
        auto* fields = new QWidget(this);
        fields->setObjectName(QStringLiteral("rulePatterns"));
        auto* form = new QFormLayout(fields);
        form->setContentsMargins(0, 0, 0, 0);
        successEdit_ = new QLineEdit(patterns.success, fields);
        successEdit_->setObjectName(QStringLiteral("successPatternEdit"));
        const QString placeholder =
            QCoreApplication::translate("lumtrell::SignInList", "可留空；文字或 /正则表达式/");
        successEdit_->setPlaceholderText(placeholder);
        failureEdit_ = new QLineEdit(patterns.failure, fields);
        failureEdit_->setObjectName(QStringLiteral("failurePatternEdit"));
        failureEdit_->setPlaceholderText(placeholder);
        form->addRow(QCoreApplication::translate("lumtrell::SignInList", "成功文字："),
                     successEdit_);
        form->addRow(QCoreApplication::translate("lumtrell::SignInList", "失败文字："),
                     failureEdit_);
        patternLine_ = new QLabel(fields);
        patternLine_->setObjectName(QStringLiteral("patternProblemLine"));
        patternLine_->setStyleSheet(QStringLiteral("color: #c00000;"));
        patternLine_->setWordWrap(true);
        form->addRow(patternLine_);
        if (!lastAnswer.isEmpty()) {
            auto* answer = new QLabel(lastAnswer, fields);
            answer->setObjectName(QStringLiteral("lastAnswerLine"));
            // Plain text, so an answer containing markup-like text is shown as it came.
            answer->setTextFormat(Qt::PlainText);
            answer->setWordWrap(true);
            answer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
            form->addRow(QCoreApplication::translate("lumtrell::SignInList", "上次回答："), answer);
        }
        for (QLineEdit* edit : {successEdit_, failureEdit_})
            connect(edit, &QLineEdit::textChanged, this, [this] { Refresh(textValue()); });
        return fields;
    }

    QString PatternProblems() const {
        // Without pattern fields there is never a pattern problem.
        if (successEdit_ == nullptr) return {};
        QStringList problems;
        const QString successLine =
            QCoreApplication::translate("lumtrell::SignInList", "成功文字有误：%1");
        const QString failureLine =
            QCoreApplication::translate("lumtrell::SignInList", "失败文字有误：%1");
        for (const QString& line : {PatternProblemLine(successLine, successEdit_->text()),
                                    PatternProblemLine(failureLine, failureEdit_->text())}) {
            if (!line.isEmpty()) problems << line;
        }
        // Gives one line per unusable pattern, or an empty string when both are usable. Refresh
        // shows it, and done refuses to accept while it is non-empty.
        return problems.join(QLatin1Char('\n'));
    }

    void ChooseProposal(int row) {
        // A row of -1, which a list may report when it is cleared, or any row out of range is
        // ignored.
        if (row < 0 || row >= proposals_.size()) return;
        const RuleProposal& proposal = proposals_[row];
        // A proposal that made no rule blocks OK through proposalUsable_. The rule field keeps
        // whatever text it had before.
        proposalUsable_ = proposal.made;
        QStringList notes;
        // Notes show why no rule was made and which password fields were left out of the
        // recording; the note line is hidden when there is neither.
        if (!proposal.made) notes << proposal.why;
        if (!proposal.leftOut.isEmpty()) {
            notes << QCoreApplication::translate("lumtrell::SignInList", "密码字段未记录：%1")
                         .arg(proposal.leftOut.join(QStringLiteral(", ")));
        }
        noteLine_->setText(notes.join(QLatin1Char('\n')));
        noteLine_->setVisible(!notes.isEmpty());
        if (proposal.made) {
            // This emits textValueChanged and so refreshes; each script field set below refreshes
            // again through its own connection.
            setTextValue(proposal.ruleText);
            if (scriptBox_ != nullptr) {
                // Toggling the box also enables or disables the other script fields through the
                // enable lambda.
                scriptBox_->setChecked(proposal.script.has_value());
                bodyKind_->setCurrentIndex(proposal.script && proposal.script->body == BodyKind::Json ? 1 : 0);
                methodEdit_->setText(proposal.script ? proposal.script->method : QString());
                headersEdit_->setPlainText(proposal.script ? proposal.script->headers.join(QLatin1Char('\n')) : QString());
            }
            // The preview shows what the proposal says the next run will send, under a fixed
            // heading.
            previewLine_->setText(QCoreApplication::translate("lumtrell::SignInList", "下次将发送：\n%1").arg(proposal.preview));
        } else {
            previewLine_->clear();
        }
        // Needed when the proposal made no rule, since nothing above changes a field, yet OK must
        // now be disabled.
        Refresh(textValue());
    }

    RuleCheck Check(const QString& text) const {
        QMap<QString, QString> own;
        // The settings map holds only the script fields' keys, so the text is checked as it would
        // be sent with these fields. With no script the map stays without script keys, and the
        // rule is checked as a plain one.
        WriteScriptRule(own, script());
        return CheckSignInRule(text, own);
    }

    // A script request's own fields: whether the rule is one, its body kind, its method and
    // its headers, one a line.
    QWidget* MakeScriptFields(const std::optional<ScriptRule>& script) {
        auto* fields = new QWidget(this);
        fields->setObjectName(QStringLiteral("ruleScriptFields"));
        auto* form = new QFormLayout(fields);
        form->setContentsMargins(0, 0, 0, 0);
        scriptBox_ = new QCheckBox(QCoreApplication::translate("lumtrell::SignInList",
                                                               "脚本请求（如页面的 fetch/XHR）"), fields);
        scriptBox_->setObjectName(QStringLiteral("scriptRequestBox"));
        scriptBox_->setChecked(script.has_value());
        form->addRow(scriptBox_);
        bodyKind_ = new QComboBox(fields);
        bodyKind_->setObjectName(QStringLiteral("bodyKindBox"));
        bodyKind_->addItem(QCoreApplication::translate("lumtrell::SignInList", "表单（urlencoded）"));
        bodyKind_->addItem(QStringLiteral("JSON"));
        // JSON maps to index 1, matching how script() reads it back.
        bodyKind_->setCurrentIndex(script && script->body == BodyKind::Json ? 1 : 0);
        methodEdit_ = new QLineEdit(script ? script->method : QString(), fields);
        methodEdit_->setObjectName(QStringLiteral("methodEdit"));
        methodEdit_->setPlaceholderText(
            QCoreApplication::translate("lumtrell::SignInList", "可留空：G 为 GET，P 为 POST"));
        headersEdit_ = new QPlainTextEdit(script ? script->headers.join(QLatin1Char('\n')) : QString(), fields);
        headersEdit_->setObjectName(QStringLiteral("headersEdit"));
        headersEdit_->setPlaceholderText(QStringLiteral("X-CSRF-Token: {csrf-token}"));
        // Tab moves the focus on instead of typing a tab character into the headers.
        headersEdit_->setTabChangesFocus(true);
        // Three text lines tall plus 12 pixels, regardless of how many headers there are.
        headersEdit_->setFixedHeight(3 * headersEdit_->fontMetrics().lineSpacing() + 12);
        form->addRow(QCoreApplication::translate("lumtrell::SignInList", "请求体："), bodyKind_);
        form->addRow(QCoreApplication::translate("lumtrell::SignInList", "方法："), methodEdit_);
        form->addRow(QCoreApplication::translate("lumtrell::SignInList", "请求头："), headersEdit_);
        // Enables the script fields only while the box is checked, then refreshes, because
        // checking or unchecking the box changes what Check sees.
        const auto enable = [this] {
            for (QWidget* field : {static_cast<QWidget*>(bodyKind_), static_cast<QWidget*>(methodEdit_),
                                   static_cast<QWidget*>(headersEdit_)})
                field->setEnabled(scriptBox_->isChecked());
            Refresh(textValue());
        };
        connect(scriptBox_, &QCheckBox::toggled, this, enable);
        connect(bodyKind_, &QComboBox::currentIndexChanged, this, [this] { Refresh(textValue()); });
        connect(methodEdit_, &QLineEdit::textChanged, this, [this] { Refresh(textValue()); });
        connect(headersEdit_, &QPlainTextEdit::textChanged, this, [this] { Refresh(textValue()); });
        // The initial state has to be set directly: the setChecked above ran before the toggled
        // connection existed, so enable never ran for it.
        for (QWidget* field : {static_cast<QWidget*>(bodyKind_), static_cast<QWidget*>(methodEdit_),
                               static_cast<QWidget*>(headersEdit_)})
            field->setEnabled(scriptBox_->isChecked());
        return fields;
    }

    void Refresh(const QString& text) {
        // Does nothing without a check line, so a Refresh that comes before the constructor has
        // made it cannot touch missing widgets.
        if (checkLine_ == nullptr) return;
        const RuleCheck check = Check(text);
        const QString line = CheckLine(check);
        checkLine_->setText(line);
        checkLine_->setToolTip(line);
        // Only a problem turns the line red; an empty or good rule uses the default colour.
        checkLine_->setStyleSheet(check.kind == RuleCheck::Kind::Problem
                                      ? QStringLiteral("color: #c00000;")
                                      : QString());
        const QString patternProblems = PatternProblems();
        if (patternLine_ != nullptr) {
            patternLine_->setText(patternProblems);
            patternLine_->setVisible(!patternProblems.isEmpty());
        }
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                // A rule with a problem still leaves OK enabled, because done asks about it. An
                // empty rule, a pattern problem or an unusable proposal disables OK.
                ok->setEnabled(check.kind != RuleCheck::Kind::Empty && patternProblems.isEmpty() &&
                               proposalUsable_);
                // OK stays the default button, so Enter in the rule field tries to confirm.
                ok->setDefault(true);
            }
        }
    }

    // Runs a modal question and returns true only when the keep button was clicked. "Back" is both
    // the default and the escape button, so Enter, Escape or closing the box all return to
    // editing.
    bool KeepAnyway(const RuleCheck& check) {
        QMessageBox question(QMessageBox::Warning, windowTitle(), QString(), QMessageBox::NoButton,
                             this);
        question.setObjectName(QStringLiteral("ruleProblemQuestion"));
        const QString effect =
            check.sendsNothing
                ? QCoreApplication::translate("lumtrell::SignInList", "这条规则不会发送任何请求。")
                : QCoreApplication::translate("lumtrell::SignInList",
                                              "这条规则发送的可能不是想要的请求。");
        const QString ask =
            editing_ ? QCoreApplication::translate("lumtrell::SignInList", "仍要这样修改吗？")
                     : QCoreApplication::translate("lumtrell::SignInList", "仍要添加吗？");
        question.setText(RuleProblemLine(check) + QLatin1Char('\n') + effect + QLatin1Char('\n') +
                         ask);
        //: The button that keeps the change of a rule with a problem.
        const QString change = QCoreApplication::translate("lumtrell::SignInList", "修改");
        //: The button that adds a rule with a problem.
        const QString add = QCoreApplication::translate("lumtrell::SignInList", "添加");
        QPushButton* keep = question.addButton(editing_ ? change : add, QMessageBox::AcceptRole);
        QPushButton* back =
            question.addButton(QCoreApplication::translate("lumtrell::SignInList", "返回修改"),
                               QMessageBox::RejectRole);
        question.setDefaultButton(back);
        question.setEscapeButton(back);
        question.exec();
        return question.clickedButton() == keep;
    }

    // Chooses the wording of the question and of its keep button: changing a rule or adding one.
    bool editing_;
    QLabel* checkLine_ = nullptr;
    QList<RuleProposal> proposals_;
    // Starts true, so dialogs without proposals depend only on the check and the patterns;
    // ChooseProposal sets it from the proposal chosen.
    bool proposalUsable_ = true;
    // Made only when there is more than one proposal.
    QListWidget* requestList_ = nullptr;
    QLabel* noteLine_ = nullptr;
    QLabel* previewLine_ = nullptr;
    QCheckBox* scriptBox_ = nullptr;
    QComboBox* bodyKind_ = nullptr;
    QLineEdit* methodEdit_ = nullptr;
    QPlainTextEdit* headersEdit_ = nullptr;
    QLineEdit* successEdit_ = nullptr;
    QLineEdit* failureEdit_ = nullptr;
    QLabel* patternLine_ = nullptr;
};

}  // namespace

SignInRuleAsker SetSignInRuleAsker(SignInRuleAsker asker) {
    // Returns the previous asker, so a test can put it back afterwards; an empty asker brings the
    // dialog back.
    return std::exchange(Asker(), std::move(asker));
}

std::optional<QString> AskSignInRuleWithDialog(QWidget* owner, const QString& text) {
    // This dialog has no pattern or script fields; a non-empty starting text counts as editing.
    RuleDialog dialog(owner, text, !text.isEmpty());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

namespace {

std::optional<QString> AskWithDialog(QWidget* owner, const QString& text, bool editing, RulePatterns& patterns,
                                     const QString& lastAnswer, std::optional<ScriptRule>* script) {
    // The caller's patterns and script are written only when the dialog is accepted; after a
    // cancel they keep the values they had.
    RuleDialog dialog(owner, text, editing, &patterns, lastAnswer, script);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    patterns = dialog.patterns();
    if (script != nullptr) *script = dialog.script();
    return dialog.textValue();
}

}  // namespace

std::optional<QString> AskSignInRuleWithDialog(QWidget* owner, const QString& text,
                                               RulePatterns& patterns, const QString& lastAnswer) {
    // No script pointer is passed, so this dialog shows no script fields.
    return AskWithDialog(owner, text, !text.isEmpty(), patterns, lastAnswer);
}

namespace {

// The recorded asker a test may install; it is empty by default, so AddRecordedRule shows the
// dialog.
RecordedRuleAsker& RecordedAsker() {
    static RecordedRuleAsker asker;
    return asker;
}

}  // namespace

RecordedRuleAsker SetRecordedRuleAsker(RecordedRuleAsker asker) {
    // Returns the previous recorded asker, as SetSignInRuleAsker does.
    return std::exchange(RecordedAsker(), std::move(asker));
}

std::optional<RecordedChoice> AskRecordedRuleWithDialog(QWidget* owner, const QList<RuleProposal>& proposals,
                                                         const QStringList& lines, int chosen) {
    RulePatterns patterns;
    std::optional<ScriptRule> script;
    // Starts with an empty text and not editing, with both field groups, so ShowProposals can fill
    // the rule, its script and the patterns.
    RuleDialog dialog(owner, QString(), false, &patterns, QString(), &script);
    dialog.setWindowTitle(QCoreApplication::translate("lumtrell::SignInList", "录制的签到规则"));
    dialog.ShowProposals(proposals, lines, chosen);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The choice holds the text as accepted, with the script from the fields (nothing when the box
    // is unchecked) and the pattern texts.
    return RecordedChoice{dialog.textValue(), dialog.script(), dialog.patterns()};
}

// Returns a message for the user, or an empty string once a rule has been added. Each recorded
// request gives one proposal and one list line at the same index, so a row in the dialog picks
// both.
QString AddRecordedRule(SignInRuleModel& rules, QWidget* owner, const Recording& recording, int site,
                        const QUrl& page) {
    if (recording.requests.isEmpty())
        return QCoreApplication::translate("lumtrell::SignInList", "点击没有发出请求，未生成规则");
    QList<RuleProposal> proposals;
    QStringList lines;
    for (const SeenRequest& request : recording.requests) {
        proposals << ProposeRule(request, recording.page, site, page);
        lines << SeenRequestLine(request);
    }
    // A negative result from LikelySignIn is clamped to 0, so the first request is then selected.
    const int chosen = std::max(0, LikelySignIn(recording.requests, recording.page, page));
    // Several requests that all fail still go to the dialog, so each one's reason can be read
    // there.
    const bool any = std::any_of(proposals.cbegin(), proposals.cend(), [](const RuleProposal& p) { return p.made; });
    // One request that makes no rule: there is nothing to choose, only why.
    if (!any && proposals.size() == 1) return proposals.front().why;
    const RecordedRuleAsker& asker = RecordedAsker();
    const std::optional<RecordedChoice> choice =
        asker ? asker(owner, proposals, lines, chosen) : AskRecordedRuleWithDialog(owner, proposals, lines, chosen);
    if (!choice) return QCoreApplication::translate("lumtrell::SignInList", "未添加录制的规则");
    // A cancel and a blank rule give the same "not added" message.
    if (choice->text.trimmed().isEmpty()) return QCoreApplication::translate("lumtrell::SignInList", "未添加录制的规则");
    // The model's new row number is used to attach the script and the patterns. Patterns that
    // equal the empty default are not written.
    const int row = rules.append(choice->text);
    if (choice->script) rules.setScriptAt(row, choice->script);
    if (choice->patterns != RulePatterns{}) rules.setPatternsAt(row, choice->patterns);
    return QString();
}

// Asks for a new rule with script and pattern fields. A cancel or a blank answer adds nothing.
void AddSignInRule(SignInRuleModel& rules, QWidget* owner) {
    RulePatterns patterns;
    std::optional<ScriptRule> script;
    const std::optional<QString> text = Ask(owner, QString(), patterns, QString(), false, &script);
    if (!text || text->trimmed().isEmpty()) return;
    const int row = rules.append(*text);
    // Only non-default patterns and a present script are set, so a plain rule without patterns is
    // just its text.
    if (patterns != RulePatterns{}) rules.setPatternsAt(row, patterns);
    if (script) rules.setScriptAt(row, script);
}

// Returns true only when it wrote a change. An index out of range returns false without asking.
bool EditSignInRule(SignInRuleModel& rules, int index, QWidget* owner) {
    if (index < 0 || index >= rules.count()) return false;
    const QString old = rules.textAt(index);
    const RulePatterns oldPatterns = rules.patternsAt(index);
    RulePatterns patterns = oldPatterns;
    const std::optional<ScriptRule> oldScript = rules.scriptAt(index);
    std::optional<ScriptRule> script = oldScript;
    const RuleProgress progress = rules.progressAt(index);
    const QString lastAnswer =
        progress.last ? QStringLiteral("%1 %2").arg(VerdictText(*progress.last), progress.answer) : QString();
    const std::optional<QString> text = Ask(owner, old, patterns, lastAnswer, true, &script);
    // The list may have changed while the dialog was open.
    if (!text || text->trimmed().isEmpty() || index >= rules.count() || rules.textAt(index) != old ||
        (*text == old && patterns == oldPatterns && script == oldScript)) {
        // Also false when the text, the patterns and the script all equal the old ones, so an
        // unchanged OK writes nothing.
        return false;
    }
    // Only the parts that changed are written, each through its own model call.
    if (*text != old) rules.replaceAt(index, *text);
    if (patterns != oldPatterns) rules.setPatternsAt(index, patterns);
    if (script != oldScript) rules.setScriptAt(index, script);
    return true;
}

// Gives the first selected row, or -1 when there is no selection model or nothing is selected.
int SelectedRule(const QAbstractItemView& list) {
    const QItemSelectionModel* selection = list.selectionModel();
    if (selection == nullptr) return -1;
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void DuplicateSignInRule(SignInRuleModel& rules, QAbstractItemView& list) {
    const int row = rules.duplicateAt(SelectedRule(list));
    // The copy is selected only when duplicateAt reports a row of 0 or more.
    if (row >= 0) list.setCurrentIndex(rules.index(row));
}

void CopySignInRuleText(const SignInRuleModel& rules, const QAbstractItemView& list) {
    const int selected = SelectedRule(list);
    if (selected < 0) return;
    QString line = rules.textAt(selected);
    // Line breaks are removed, so the clipboard holds exactly one rule line; "G@1#a\r\nb" is
    // copied as "G@1#ab". This matches paste, which reads one rule a line.
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(line);
}

// Adds each non-blank line of the text as a rule and returns how many were added; the last one
// added is selected.
int PasteSignInRules(SignInRuleModel& rules, QAbstractItemView& list, QWidget* owner, const QString& text) {
    int added = 0;
    int last = -1;
    // The split accepts Windows, old Mac and Unix line ends alike.
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        QString line = piece.trimmed();
        if (line.isEmpty()) continue;
        RulePatterns patterns;
        // Each line is checked as a plain rule. Any result other than Ok opens the dialog to add
        // that line, without script fields, and a cancel or a blank answer skips only that line.
        if (CheckSignInRule(line).kind != RuleCheck::Kind::Ok) {
            const std::optional<QString> mended = Ask(owner, line, patterns, QString(), false);
            if (!mended || mended->trimmed().isEmpty()) continue;
            line = *mended;
        }
        last = rules.append(line);
        if (patterns != RulePatterns{}) rules.setPatternsAt(last, patterns);
        ++added;
    }
    // Nothing is selected when no line was added.
    if (last >= 0) list.setCurrentIndex(rules.index(last));
    return added;
}

void DeleteSignInRule(SignInRuleModel& rules, QAbstractItemView& list) {
    const int selected = SelectedRule(list);
    if (selected < 0) return;
    // The model keeps the removed rule so UndoSignInRuleDeletion can put it back.
    rules.removeKeepingForUndo(selected);
    // The list would otherwise move the selection on to the rule that took the place.
    list.clearSelection();
}

void UndoSignInRuleDeletion(SignInRuleModel& rules, QAbstractItemView& list) {
    // A negative row means there was nothing to restore.
    const int row = rules.undoRemoval();
    if (row < 0) return;
    list.setCurrentIndex(rules.index(row));
}

// The rules are captured by reference, so the model must live as long as owner. Owner is the
// context of every connection made here, so they all end when owner is destroyed.
void ConnectRuleList(SignInRuleModel& rules, const RuleListControls& controls, QWidget* owner) {
    QAbstractItemView* list = controls.list;
    QPushButton* add = controls.add;
    QPushButton* remove = controls.remove;
    QPushButton* undo = controls.undo;
    QObject::connect(add, &QPushButton::clicked, owner, [&rules, owner] { AddSignInRule(rules, owner); });
    QObject::connect(remove, &QPushButton::clicked, owner, [&rules, list] { DeleteSignInRule(rules, *list); });
    if (controls.duplicate != nullptr) {
        QObject::connect(controls.duplicate, &QPushButton::clicked, owner,
                         [&rules, list] { DuplicateSignInRule(rules, *list); });
    }

    // Every rule's tooltip says what it will do and a rule the pass skips carries a mark
    // (the model's roles); a double-click edits the rule, unless a run has locked the rule
    // buttons.
    QObject::connect(list, &QAbstractItemView::doubleClicked, owner,
                     [&rules, add, owner](const QModelIndex& index) {
                         // An enabled add button is what marks the rule buttons as unlocked;
                         // edits, duplicates and pastes are all gated on it.
                         if (add->isEnabled()) EditSignInRule(rules, index.row(), owner);
                     });
    // From the keyboard: Delete deletes as the button does, Enter and F2 edit the selected
    // rule as a double-click does, Ctrl+Z on the page puts the rule deleted last back. A
    // deletion can be undone until the next save.
    QObject::connect(undo, &QPushButton::clicked, owner, [&rules, list] { UndoSignInRuleDeletion(rules, *list); });
    // Undo is enabled only while deleting is allowed and the model holds a removal it can undo.
    QObject::connect(&rules, &SignInRuleModel::removalsChanged, owner, [&rules, remove, undo] {
        undo->setEnabled(remove->isEnabled() && rules.canUndoRemoval());
    });
    const auto onList = [list, owner](const QKeySequence& keys, auto action) {
        // The list is the shortcut's parent and owns it. WidgetShortcut makes it fire only while
        // the list itself has the focus.
        auto* shortcut = new QShortcut(keys, list, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, owner, action);
    };
    onList(QKeySequence(Qt::Key_Delete), [&rules, list, remove] {
        if (remove->isEnabled()) DeleteSignInRule(rules, *list);
    });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F2)}) {
        onList(keys, [&rules, list, add, owner] {
            if (add->isEnabled()) EditSignInRule(rules, SelectedRule(*list), owner);
        });
    }
    // Ctrl+D copies the rule as 复制 does; Ctrl+C and Ctrl+V go through the clipboard, one
    // rule a line.
    onList(QKeySequence(Qt::CTRL | Qt::Key_D), [&rules, list, add] {
        if (add->isEnabled()) DuplicateSignInRule(rules, *list);
    });
    // Copy has no lock check, because copying changes no rule.
    onList(QKeySequence::Copy, [&rules, list] { CopySignInRuleText(rules, *list); });
    onList(QKeySequence::Paste, [&rules, list, add, owner] {
        if (add->isEnabled()) PasteSignInRules(rules, *list, owner, QGuiApplication::clipboard()->text());
    });
    auto* undoKey =
        new QShortcut(QKeySequence::Undo, list->parentWidget(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(undoKey, &QShortcut::activated, owner, [&rules, list, undo] {
        if (undo->isEnabled()) UndoSignInRuleDeletion(rules, *list);
    });
}

}  // namespace lumtrell
