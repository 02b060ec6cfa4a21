/*
 * RecordModel shows the events of a RunRecord as a five-column table, oldest first, and builds
 * each cell's text, colour, tooltip and icon from the RunEvent text helpers at the moment the view
 * asks. It does not copy events: it keeps its own row count, rows_, and moves it one row at a time
 * in the slots wired to the record's eventAdded and oldestDropped signals. Row n always reads
 * record_.events()[n], so rows_ must match what the view has been told.
 */
#include "record/RecordModel.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

#include "signin/SignInRuleModel.h"

namespace lumtrell {

// Draws a 10-pixel disc on a transparent 12x12 pixmap, leaving one pixel of margin for the
// outline. Unknown returns an empty icon, so that state shows no mark.
QIcon SiteStateIcon(SiteState state) {
    QColor colour;
    switch (state) {
        case SiteState::Loaded:
            colour = QColor(0x2e, 0x9d, 0x3a);
            break;
        case SiteState::Failed:
            colour = QColor(0xd3, 0x2f, 0x2f);
            break;
        case SiteState::SignedOut:
            colour = QColor(0xf0, 0x9a, 0x12);
            break;
        case SiteState::Unknown:
            return QIcon();
    }
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

QString PlainTextTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// Failure is tested first, so a failed or unsent event that also looks signed out counts as
// Failed. An Unfinished event that is not signed out falls through to Unknown.
SiteState RowState(const RunEvent& event) {
    if (event.isFailure()) return SiteState::Failed;
    if (event.signedOut) return SiteState::SignedOut;
    if (event.result == EventResult::Loaded) return SiteState::Loaded;
    return SiteState::Unknown;
}

RecordModel::RecordModel(RunRecord& record, QObject* parent)
    : QAbstractTableModel(parent), record_(record), rows_(int(record.events().size())) {
    // Each icon is stored at its state's enum value and drawn once here, not on every data() call.
    for (SiteState state : {SiteState::Unknown, SiteState::Loaded, SiteState::Failed,
                            SiteState::SignedOut}) {
        icons_[std::size_t(state)] = SiteStateIcon(state);
    }
    connect(&record_, &RunRecord::oldestDropped, this, &RecordModel::Dropped);
    connect(&record_, &RunRecord::eventAdded, this, &RecordModel::Added);
}

int RecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int RecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    // Rows are checked against rows_, not the record's size, because the record has already
    // changed when its signals arrive.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= ColumnCount) return {};
    const RunEvent& event = record_.events()[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case TimeColumn:
                    return TimeOfDayText(event);
                case SiteColumn:
                    return SiteText(event);
                case WhatColumn:
                    return WhatText(event);
                case ResultColumn:
                    return ResultText(event);
                default:
                    // Only VerdictColumn reaches here. For an event without a verdict it gives an
                    // empty text.
                    return VerdictColumnText(event);
            }
        case Qt::ForegroundRole:
            // Colour is set only on the verdict cell, and only when the event has a verdict.
            if (index.column() != VerdictColumn || !event.verdict) return {};
            return VerdictColour(*event.verdict);
        case Qt::ToolTipRole: {
            // The time column shows the time of day; its tooltip starts with the date.
            QString tip = index.column() == TimeColumn ? TimeText(event) + QLatin1Char('\n') : QString();
            tip += WhatText(event) + QLatin1Char('\n') + ResultText(event);
            if (event.verdict)
                tip += QLatin1Char('\n') + tr("判定：%1").arg(VerdictColumnText(event));
            if (!event.answer.isEmpty())
                tip += QLatin1Char('\n') + tr("回应：%1").arg(event.answer);
            // Escaping keeps page titles and answers from being read as markup.
            return PlainTextTip(tip);
        }
        case Qt::BackgroundRole:
            // Only Failed and SignedOut rows get a background; Loaded and Unknown rows keep the
            // view's own.
            switch (RowState(event)) {
                case SiteState::Failed:
                    return QColor(0xfd, 0xe0, 0xe0);
                case SiteState::SignedOut:
                    return QColor(0xff, 0xf0, 0xc8);
                default:
                    return {};
            }
        case Qt::DecorationRole:
            if (index.column() != ResultColumn) return {};
            // Only the result column carries the state mark, so each row shows it once.
            return icons_[std::size_t(RowState(event))];
        default:
            return {};
    }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case TimeColumn:
            return tr("时间");
        case SiteColumn:
            return tr("站点");
        case WhatColumn:
            return tr("事项");
        case VerdictColumn:
            return tr("判定");
        case ResultColumn:
            return tr("结果");
        default:
            return {};
    }
}

// The record holds the new event last.
void RecordModel::Added() {
    // The new row goes at the end: with 3 rows shown, row 3 is inserted.
    beginInsertRows(QModelIndex(), rows_, rows_);
    ++rows_;
    endInsertRows();
}

// The record has dropped its oldest event (and holds the new one, told of next).
void RecordModel::Dropped() {
    // A drop while no rows are shown is ignored, so rows_ never goes below zero.
    if (rows_ == 0) return;
    beginRemoveRows(QModelIndex(), 0, 0);
    --rows_;
    endRemoveRows();
}

}  // namespace lumtrell
