/*
 * Keeps the sign-in list as a vector of rows and serves them to the list view through Qt model
 * roles. Each row holds the rule's text with its loaded bytes, its own settings map, the rule
 * parsed from them, that rule's check and its try progress. Every change of text or script
 * settings parses and checks the rule again, so the parsed rule and check follow the text;
 * progress and pattern changes touch only their own field. Changes emit dataChanged or the insert,
 * remove and reset brackets, which the schedule listens to. Rules removed for undo sit on a
 * separate stack that setRules clears.
 */
#include "signin/SignInRuleModel.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace lumtrell {

// The Problem case tells a rule the pass skips ("不会发送") from one that is sent though flawed; Empty
// breaks out to the fixed empty-rule text after the switch.
QString SignInRuleToolTip(const RuleCheck& check) {
    switch (check.kind) {
        case RuleCheck::Kind::Ok:
            return check.text;
        case RuleCheck::Kind::Problem:
            return check.sendsNothing
                       ? QCoreApplication::translate("lumtrell::SignInRuleModel", "不会发送：%1")
                             .arg(check.text)
                       : QCoreApplication::translate("lumtrell::SignInRuleModel", "有误：%1")
                             .arg(check.text);
        case RuleCheck::Kind::Empty:
            break;
    }
    return QCoreApplication::translate("lumtrell::SignInRuleModel", "空规则，不会发送");
}

// Rules are numbered from 1 in the messages, so index 0 is named rule 1; a rule with both texts
// bad gives two lines, the success one first.
QStringList PatternProblems(const SignInRuleModel& rules) {
    QStringList problems;
    for (int i = 0; i < rules.count(); ++i) {
        const RulePatterns patterns = rules.patternsAt(i);
        if (const std::optional<QString> problem = AnswerPatternProblem(patterns.success))
            problems << QCoreApplication::translate("lumtrell::SignInRuleModel", "签到规则%1的成功文字有误：%2")
                            .arg(i + 1)
                            .arg(*problem);
        if (const std::optional<QString> problem = AnswerPatternProblem(patterns.failure))
            problems << QCoreApplication::translate("lumtrell::SignInRuleModel", "签到规则%1的失败文字有误：%2")
                            .arg(i + 1)
                            .arg(*problem);
    }
    return problems;
}

QString RuleProgressText(const RuleProgress& progress) {
    // Before the first try there is nothing to say; after it, the last verdict with its month-day
    // and time.
    if (!progress.last) return QString();
    QString text = QCoreApplication::translate("lumtrell::SignInRuleModel", "上次：%1 %2")
                       .arg(VerdictText(*progress.last),
                            progress.lastAt.toString(QStringLiteral("MM-dd HH:mm")));
    // The order decides the line: a pending back-off time wins; without one, a network error at
    // kMaxTriesPerDay tries says the day's tries are spent, and a network error below that points
    // to the next refresh round. Any other verdict without a next try adds no line.
    if (progress.nextTryAt.isValid()) {
        text += QLatin1Char('\n') +
                QCoreApplication::translate("lumtrell::SignInRuleModel", "下次尝试：%1")
                    .arg(progress.nextTryAt.toString(QStringLiteral("HH:mm")));
    } else if (progress.last == Verdict::NetworkError && progress.tries >= kMaxTriesPerDay) {
        text += QLatin1Char('\n') +
                QCoreApplication::translate("lumtrell::SignInRuleModel", "今日尝试已用完（%1次）")
                    .arg(progress.tries);
    } else if (progress.last == Verdict::NetworkError) {
        text += QLatin1Char('\n') +
                QCoreApplication::translate("lumtrell::SignInRuleModel", "下次尝试：下一轮刷新");
    }
    return text;
}

// SignedOut and NeedsCheck share the orange, NetworkError and Failed the red; the invalid QColor
// after the switch is reached only by a value outside the enumerators.
QColor VerdictColour(Verdict verdict) {
    switch (verdict) {
        case Verdict::SignedIn: return QColor(0x2e, 0x9d, 0x3a);
        case Verdict::AlreadySigned: return QColor(0x8a, 0x8a, 0x8a);
        case Verdict::Unknown: return QColor(0xe0, 0xb8, 0x00);
        case Verdict::SignedOut:
        case Verdict::NeedsCheck: return QColor(0xf0, 0x8c, 0x00);
        case Verdict::NetworkError:
        case Verdict::Failed: return QColor(0xd0, 0x30, 0x30);
    }
    return QColor();
}

namespace {

// Draws an antialiased 10-pixel disc without outline, centred in a transparent 16x16 pixmap with a
// 3-pixel margin on each side.
QIcon VerdictMark(Verdict verdict) {
    QPixmap mark(16, 16);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VerdictColour(verdict));
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    return QIcon(mark);
}

}  // namespace

SignInRuleModel::SignInRuleModel(QObject* parent) : QAbstractListModel(parent) {}

// The rule is parsed from text and own before they are moved into the row, since the move would
// leave them empty; parsing with own lets its script settings shape the rule.
SignInRuleModel::Row SignInRuleModel::MakeRow(SettingText text, QMap<QString, QString> own) {
    Row row;
    row.rule = ParseRuleText(text.text, own);
    row.check = CheckRule(row.rule);
    row.text = std::move(text);
    row.own = std::move(own);
    return row;
}

// Only the invisible root has rows, as in any flat list model.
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
        // The check comes first; the progress lines follow after a newline only when there are
        // any.
        case Qt::ToolTipRole: {
            const QString progress = RuleProgressText(row.progress);
            const QString check = SignInRuleToolTip(row.check);
            return progress.isEmpty() ? check : check + QLatin1Char('\n') + progress;
        }
        // The warning icon wins over the verdict mark, so a skipped rule reads as skipped even
        // after it was tried.
        case Qt::DecorationRole:
            if (row.check.sendsNothing)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            if (row.progress.last) return VerdictMark(*row.progress.last);
            return QIcon();
        case VerdictRole:
            if (!row.progress.last) return {};
            return int(*row.progress.last);
        // The role gives nothing while the text differs from the one the bytes were loaded as.
        case LoadedBytesRole:
            if (!row.text.loaded || row.text.loaded->text != row.text.text) return {};
            return row.text.loaded->bytes;
        case SendsNothingRole:
            return row.check.sendsNothing;
        default:
            return {};
    }
}

// Only the edit role is taken; replaceAt does the work and emits dataChanged.
bool SignInRuleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !isRow(index.row())) return false;
    replaceAt(index.row(), value.toString());
    return true;
}

// A reset, since the whole list changes; kept removals are dropped afterwards because their
// positions refer to the old list.
void SignInRuleModel::setRules(const std::vector<RuleSetting>& rules) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(rules.size());
    for (const RuleSetting& rule : rules) rows_.push_back(MakeRow(rule.text, rule.own));
    endResetModel();
    forgetRemovals();
}

// The inverse of setRules: text with its loaded bytes and own settings only; the parsed rule,
// check and progress are not settings.
std::vector<RuleSetting> SignInRuleModel::ruleSettings() const {
    std::vector<RuleSetting> settings;
    settings.reserve(rows_.size());
    for (const Row& row : rows_) settings.push_back(RuleSetting{row.text, row.own});
    return settings;
}

// Copies, so a pass works on rules that later edits of the list do not touch.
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

// Outside the list: the check of an empty parsed rule.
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

// The copy gets a fresh SettingText of the text alone, so no loaded bytes and default progress. It
// is built before the insert because the insert can reallocate rows_ and leave `original`
// dangling.
int SignInRuleModel::duplicateAt(int index) {
    if (!isRow(index)) return -1;
    const Row& original = rows_[size_t(index)];
    Row copy = MakeRow(SettingText(original.text.text), original.own);
    const int row = index + 1;
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(rows_.begin() + row, std::move(copy));
    endInsertRows();
    return row;
}

// Progress is taken before the row is overwritten, since MakeRow gives default progress. Replacing
// "G@1#a" with itself keeps its tries; with "G@2#a" they start afresh. The dataChanged this emits
// makes the schedule re-arm its retry timer.
void SignInRuleModel::replaceAt(int index, const QString& text) {
    if (!isRow(index)) return;
    Row& row = rows_[size_t(index)];
    // The same text is the same rule: its tries stand.
    RuleProgress progress = row.text.text == text ? row.progress : RuleProgress{};
    row = MakeRow(row.text.edited(text), row.own);
    row.progress = std::move(progress);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

// Does not touch the undo stack; removeKeepingForUndo adds to it.
void SignInRuleModel::removeAt(int index) {
    if (!isRow(index)) return;
    beginRemoveRows(QModelIndex(), index, index);
    rows_.erase(rows_.begin() + index);
    endRemoveRows();
}

// The row is copied first because erase destroys it; removalsChanged follows once the row is gone.
void SignInRuleModel::removeKeepingForUndo(int index) {
    if (!isRow(index)) return;
    Row row = rows_[size_t(index)];
    removeAt(index);
    removed_.emplace_back(index, std::move(row));
    emit removalsChanged();
}

// Last removed, first back. The position is clamped: a rule removed at 5 from a list now 3 rows
// long goes back at 3, the end.
int SignInRuleModel::undoRemoval() {
    if (removed_.empty()) return -1;
    auto [index, row] = std::move(removed_.back());
    removed_.pop_back();
    index = std::min(index, count());
    beginInsertRows(QModelIndex(), index, index);
    rows_.insert(rows_.begin() + index, std::move(row));
    endInsertRows();
    emit removalsChanged();
    return index;
}

// Emits only when something was kept, so repeated calls stay quiet.
void SignInRuleModel::forgetRemovals() {
    if (removed_.empty()) return;
    removed_.clear();
    emit removalsChanged();
}

// Absent keys give empty texts, as does a position outside the list.
RulePatterns SignInRuleModel::patternsAt(int index) const {
    if (!isRow(index)) return {};
    const QMap<QString, QString>& own = rows_[size_t(index)].own;
    return RulePatterns{own.value(QString::fromUtf16(kSuccessPatternKey)),
                        own.value(QString::fromUtf16(kFailurePatternKey))};
}

// An empty text removes its key instead of storing it, so patternsAt's empty value and a missing
// key stay the same thing. Unlike setScriptAt, the rule is not parsed or checked again.
void SignInRuleModel::setPatternsAt(int index, const RulePatterns& patterns) {
    if (!isRow(index)) return;
    QMap<QString, QString>& own = rows_[size_t(index)].own;
    const auto put = [&own](const char16_t* key, const QString& value) {
        if (value.isEmpty()) own.remove(QString::fromUtf16(key));
        else own.insert(QString::fromUtf16(key), value);
    };
    put(kSuccessPatternKey, patterns.success);
    put(kFailurePatternKey, patterns.failure);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

// Read from the parsed rule, not from the settings map.
std::optional<ScriptRule> SignInRuleModel::scriptAt(int index) const {
    return isRow(index) ? rows_[size_t(index)].rule.script : std::nullopt;
}

// Writes the script into own, then parses and checks the rule again from its text and own so
// rule.script and the check follow; progress is kept.
void SignInRuleModel::setScriptAt(int index, const std::optional<ScriptRule>& script) {
    if (!isRow(index)) return;
    Row& row = rows_[size_t(index)];
    WriteScriptRule(row.own, script);
    row.rule = ParseRuleText(row.text.text, row.own);
    row.check = CheckRule(row.rule);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

RuleProgress SignInRuleModel::progressAt(int index) const {
    return isRow(index) ? rows_[size_t(index)].progress : RuleProgress{};
}

// Not a setting; dataChanged lets the view repaint and the schedule re-arm.
void SignInRuleModel::setProgressAt(int index, const RuleProgress& progress) {
    if (!isRow(index)) return;
    rows_[size_t(index)].progress = progress;
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

}  // namespace lumtrell
