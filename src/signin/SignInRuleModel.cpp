#include "signin/SignInRuleModel.h"

#include <QApplication>
#include <QStyle>

namespace lumtrell {

QString SignInRuleToolTip(const RuleCheck& check) {
    switch (check.kind) {
        case RuleCheck::Kind::Ok:
            return check.text;
        case RuleCheck::Kind::Problem:
            return (check.sendsNothing ? QStringLiteral("不会发送：") : QStringLiteral("有误：")) +
                   check.text;
        case RuleCheck::Kind::Empty:
            break;
    }
    return QStringLiteral("空规则，不会发送");
}

SignInRuleModel::SignInRuleModel(QObject* parent) : QAbstractListModel(parent) {}

SignInRuleModel::Row SignInRuleModel::MakeRow(SettingText text, QMap<QString, QString> own) {
    Row row;
    row.rule = ParseRuleText(text.text);
    row.check = CheckRule(row.rule);
    row.text = std::move(text);
    row.own = std::move(own);
    return row;
}

int SignInRuleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SignInRuleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !isRow(index.row())) return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.text.text;
        case Qt::ToolTipRole:
            return SignInRuleToolTip(row.check);
        case Qt::DecorationRole:
            if (!row.check.sendsNothing) return QIcon();
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        case LoadedBytesRole:
            if (!row.text.loaded || row.text.loaded->text != row.text.text) return {};
            return row.text.loaded->bytes;
        case SendsNothingRole:
            return row.check.sendsNothing;
        default:
            return {};
    }
}

bool SignInRuleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !isRow(index.row())) return false;
    replaceAt(index.row(), value.toString());
    return true;
}

void SignInRuleModel::setRules(const std::vector<RuleSetting>& rules) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(rules.size());
    for (const RuleSetting& rule : rules) rows_.push_back(MakeRow(rule.text, rule.own));
    endResetModel();
}

std::vector<RuleSetting> SignInRuleModel::ruleSettings() const {
    std::vector<RuleSetting> settings;
    settings.reserve(rows_.size());
    for (const Row& row : rows_) settings.push_back(RuleSetting{row.text, row.own});
    return settings;
}

std::vector<ParsedRule> SignInRuleModel::rules() const {
    std::vector<ParsedRule> rules;
    rules.reserve(rows_.size());
    for (const Row& row : rows_) rules.push_back(row.rule);
    return rules;
}

QString SignInRuleModel::textAt(int index) const {
    return isRow(index) ? rows_[size_t(index)].text.text : QString();
}

ParsedRule SignInRuleModel::ruleAt(int index) const {
    return isRow(index) ? rows_[size_t(index)].rule : ParsedRule{};
}

RuleCheck SignInRuleModel::checkAt(int index) const {
    return isRow(index) ? rows_[size_t(index)].check : CheckRule(ParsedRule{});
}

int SignInRuleModel::append(const QString& text) {
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    rows_.push_back(MakeRow(SettingText(text), {}));
    endInsertRows();
    return row;
}

void SignInRuleModel::replaceAt(int index, const QString& text) {
    if (!isRow(index)) return;
    Row& row = rows_[size_t(index)];
    row = MakeRow(row.text.edited(text), row.own);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

void SignInRuleModel::removeAt(int index) {
    if (!isRow(index)) return;
    beginRemoveRows(QModelIndex(), index, index);
    rows_.erase(rows_.begin() + index);
    endRemoveRows();
}

}  // namespace lumtrell
