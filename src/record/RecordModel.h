#pragma once
// The run record's events as a table, newest last: time, site, what was asked, what came
// of it. A row's tooltip says what was asked, what came of it and the answer text; failed
// rows and rows that look signed out have a background of their own, and the result
// column carries the site-state mark.

#include <QAbstractTableModel>
#include <QIcon>
#include <array>

#include "record/RunRecord.h"

namespace lumtrell {

// The mark of a site tab, and of a record row: loaded, failed, looks signed out.
QIcon SiteStateIcon(SiteState state);
SiteState RowState(const RunEvent& event);

// A tooltip that shows the text as it is: Qt takes a tooltip that looks like markup for rich
// text, and titles, addresses and answers come from pages, so every tooltip of the record
// is rich text made from the escaped text (line breaks kept, long lines wrapped).
QString PlainTextTip(const QString& text);

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, SiteColumn, WhatColumn, ResultColumn, VerdictColumn, ColumnCount };

    // Follows the record (which must outlive the model) as it grows and drops its oldest.
    explicit RecordModel(RunRecord& record, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void Added();
    void Dropped();

    RunRecord& record_;
    // The rows shown: the record has already changed when it tells of a change, so the
    // rows follow it one step behind.
    int rows_ = 0;
    std::array<QIcon, 4> icons_;  // by SiteState
};

}  // namespace lumtrell
