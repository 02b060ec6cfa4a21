#pragma once
// The sign-in rules of the 自动签到 list: each rule's text, the bytes the settings file held
// for it, the rule taken apart once, its check, and its own settings. The list on screen is a
// view of this model; the sign-in pass takes the parsed rules as values.

#include <QAbstractListModel>
#include <QIcon>
#include <vector>

#include "config/Settings.h"
#include "signin/RuleCheck.h"
#include "signin/SignInRule.h"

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
    };

    explicit SignInRuleModel(QObject* parent = nullptr);

    // The display and edit roles are the rule's text; the tooltip says what the rule will do
    // or what is wrong with it; a rule the pass skips carries the warning icon. Setting the
    // edit role replaces the text (see replaceAt).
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
    // Puts text in the rule's place. The rule keeps its own settings; the loaded bytes are
    // saved only while the text is the one loaded. Outside the list nothing happens.
    void replaceAt(int index, const QString& text);
    // Outside the list nothing happens.
    void removeAt(int index);

private:
    struct Row {
        SettingText text;
        QMap<QString, QString> own;
        ParsedRule rule;
        RuleCheck check;
    };
    static Row MakeRow(SettingText text, QMap<QString, QString> own);
    bool isRow(int index) const { return index >= 0 && index < count(); }

    std::vector<Row> rows_;
};

// The tooltip a rule of the list carries.
QString SignInRuleToolTip(const RuleCheck& check);

}  // namespace lumtrell
