#pragma once
// The site tabs' labels: a site's number ("3") while it has no name, its name (SiteNames)
// when it has one. Every label of the tab bar shows whole at the tab control's width, with
// no scroll arrows: where the names would not fit, the longest are cut ("论坛…") to the
// width that lets all of them fit, again whenever the tab control's size or a tab's
// label or mark changes. A named tab's tooltip names it whole until the run marks the tab.

#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "config/SiteSlots.h"

class QTabWidget;
class QWidget;

namespace lumtrell {

// Asks the user for the slot's name over `parent`, with `current` filled in; the name given
// on 确定, nothing on 取消.
std::optional<QString> AskSiteName(QWidget& parent, int slot, const QString& current);

class SiteTabTitles : public QObject {
    Q_OBJECT
public:
    // pages: slot N's page of `tabs` at N - 1.
    SiteTabTitles(QTabWidget& tabs, const std::array<QWidget*, kSiteCount>& pages, QObject* parent = nullptr);

    // Takes the names SiteNames holds now.
    void Refresh();

    // The label a slot's tab would show with room enough: its name, or its number.
    static QString FullTitle(int slot);

signals:
    // The user double-clicked the slot's tab: it is to be renamed.
    void renameAsked(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    int SlotOfTab(int index) const;

    QTabWidget& tabs_;
    std::array<QWidget*, kSiteCount> pages_;
    // The tooltip each tab was last given here, to tell it from a mark's.
    std::array<QString, kSiteCount> tips_;
};

}  // namespace lumtrell
