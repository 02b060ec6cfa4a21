#pragma once
// The sign-in rules of the 自动签到 list: each rule's text, the bytes the settings file held
// for it, the rule taken apart once, its check, and its own settings. The list on screen is a
// view of this model; the sign-in pass takes the parsed rules as values.

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QIcon>
#include <vector>

#include "config/Settings.h"
#include "signin/RuleCheck.h"
#include "signin/RuleSchedule.h"
#include "signin/SignInRule.h"
#include "signin/Verdict.h"

namespace lumtrell {

class SignInRuleModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The bytes the settings file held for the rule (QByteArray), or nothing while the
        // text differs from the one loaded.
        LoadedBytesRole = Qt::UserRole + 1,
        // Whether the sign-in pass skips the rule (bool).
        SendsNothingRole,
        // The verdict of the rule's last try (int of Verdict), or nothing before its first.
        VerdictRole,
    };

    explicit SignInRuleModel(QObject* parent = nullptr);

    // The display and edit roles are the rule's text; the tooltip says what the rule will do
    // or what is wrong with it, and how its last try went and when the next one comes; a
    // rule the pass skips carries the warning icon, one that was tried a mark in the colour
    // of its verdict. Setting the edit role replaces the text (see replaceAt).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The rules as the settings hold them, and back.
    void setRules(const std::vector<RuleSetting>& rules);
    std::vector<RuleSetting> ruleSettings() const;
    // The rules as they stand now, taken apart: what a sign-in pass carries out.
    std::vector<ParsedRule> rules() const;

    int count() const { return int(rows_.size()); }
    // Positions are 0-based; a read outside the list gives an empty text and an empty rule.
    QString textAt(int index) const;
    ParsedRule ruleAt(int index) const;
    RuleCheck checkAt(int index) const;

    // Appends a rule; returns its position.
    int append(const QString& text);
    // Puts a copy of the rule right after it: its text and its own settings, but neither its
    // tries nor the bytes it was loaded from (it is a new rule). Returns the copy's position,
    // -1 outside the list.
    int duplicateAt(int index);
    // Puts text in the rule's place. The rule keeps its own settings; the loaded bytes are
    // saved only while the text is the one loaded. Outside the list nothing happens.
    void replaceAt(int index, const QString& text);
    // Outside the list nothing happens.
    void removeAt(int index);

    // Removes the rule as removeAt does and keeps it, with its loaded bytes, its own
    // settings and its tries, so that undoRemoval can put it back.
    void removeKeepingForUndo(int index);
    // Puts the rule removed last back in its place (the end of the list when that is
    // shorter now); returns its position, -1 when none is kept.
    int undoRemoval();
    bool canUndoRemoval() const { return !removed_.empty(); }
    // Forgets the removed rules: after a save, and when new rules are set.
    void forgetRemovals();

signals:
    // A removed rule was kept, put back or forgotten.
    void removalsChanged();

public:
    // The rule's own success and failure texts, kept in its own settings.
    RulePatterns patternsAt(int index) const;
    void setPatternsAt(int index, const RulePatterns& patterns);

    // The rule's script request settings (none: a plain rule); setting them checks the rule
    // anew.
    std::optional<ScriptRule> scriptAt(int index) const;
    void setScriptAt(int index, const std::optional<ScriptRule>& script);

    // How the rule's tries went; not a setting. A rule whose text changes starts afresh.
    RuleProgress progressAt(int index) const;
    void setProgressAt(int index, const RuleProgress& progress);

private:
    struct Row {
        SettingText text;
        QMap<QString, QString> own;
        ParsedRule rule;
        RuleCheck check;
        RuleProgress progress;
    };
    static Row MakeRow(SettingText text, QMap<QString, QString> own);
    bool isRow(int index) const { return index >= 0 && index < count(); }

    std::vector<Row> rows_;
    std::vector<std::pair<int, Row>> removed_;  // position and rule, the last removed last
};

// The tooltip a rule of the list carries.
QString SignInRuleToolTip(const RuleCheck& check);
// The lines the tooltip adds for a rule that was tried: its last verdict and when, and when
// it is tried next. Empty before the first try.
QString RuleProgressText(const RuleProgress& progress);

// What is wrong with the rules' own success and failure texts, one line for each /regular
// expression/ that does not compile, naming its rule ("签到规则2的成功文字有误：…"); such a
// text matches nothing.
QStringList PatternProblems(const SignInRuleModel& rules);

// The colour a verdict is shown in: success green, already signed grey, unknown yellow,
// needs the user orange, failure red.
QColor VerdictColour(Verdict verdict);

// The keys of a rule's own settings that hold its success and failure texts.
inline constexpr char16_t kSuccessPatternKey[] = u"success";
inline constexpr char16_t kFailurePatternKey[] = u"failure";

}  // namespace lumtrell
