/*
 * Keeps each site tab's icon and tooltip in step with the run record. Mark hears every event the
 * record adds, takes the icon from the site state the record has already updated, and stores the
 * event's time, request and result as the tab's outcome text. SiteLooked, called from outside,
 * stores whether the slot's last read page looks signed out and when one last looked signed in.
 * ShowTip rebuilds the tooltip from both stored parts, so either call refreshes it without losing
 * the other's line.
 */
#include "record/SiteTabMarks.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTabWidget>

#include "record/RecordModel.h"

namespace lumtrell {

SiteTabMarks::SiteTabMarks(RunRecord& record, QTabWidget& tabs,
                           const std::array<int, kSiteCount>& tabIndex, QObject* parent)
    : QObject(parent), record_(record), tabs_(tabs), tabIndex_(tabIndex) {
    // Only eventAdded is heard: the record judges the event's site state before emitting it, so
    // siteState here already reflects this event.
    connect(&record_, &RunRecord::eventAdded, this, &SiteTabMarks::Mark);
}

void SiteTabMarks::Mark(const RunEvent& event) {
    // Skips the same events the record leaves out of a site's state (no site slot, nothing sent,
    // unfinished), so the icon never disagrees with siteState.
    if (!IsSiteSlot(event.slot) || event.result == EventResult::NotSent ||
        event.result == EventResult::Unfinished)
        return;
    const int index = tabIndex_[event.slot - 1];
    // A negative index means the slot has no tab, so there is nothing to mark.
    if (index < 0) return;
    tabs_.setTabIcon(index, SiteStateIcon(record_.siteState(event.slot)));
    // Kept rather than set straight away, so that a later SiteLooked can rebuild the tooltip with
    // this outcome still in it.
    outcome_[event.slot - 1] = TimeText(event) + QLatin1Char(' ') + WhatText(event) +
                               QLatin1Char('\n') + ResultText(event);
    ShowTip(event.slot);
}

void SiteTabMarks::SiteLooked(int slot, bool looksSignedOut, const QDateTime& at) {
    if (!IsSiteSlot(slot)) return;
    Login& login = login_[slot - 1];
    login.seen = true;
    login.signedOut = looksSignedOut;
    // A signed-out look leaves lastSignedIn as it was, so the tooltip can still tell when the site
    // last looked signed in.
    if (!looksSignedOut) login.lastSignedIn = at;
    ShowTip(slot);
}

void SiteTabMarks::ShowTip(int slot) {
    const int index = tabIndex_[slot - 1];
    if (index < 0) return;
    QStringList lines;
    // An empty outcome and an unseen login each add no line; with neither, the tooltip is set to
    // an empty tip.
    if (!outcome_[slot - 1].isEmpty()) lines << outcome_[slot - 1];
    const Login& login = login_[slot - 1];
    if (login.seen) lines << SignedInText(login.signedOut, login.lastSignedIn);
    tabs_.setTabToolTip(index, PlainTextTip(lines.join(QLatin1Char('\n'))));
}

QString SignedInText(bool looksSignedOut, const QDateTime& lastSignedIn) {
    // An invalid time means no page in this run has looked signed in yet; a valid one is shown as
    // month-day hour:minute.
    const QString when = lastSignedIn.isValid()
                             ? QCoreApplication::translate("lumtrell::RecordTab", "上次看似已登录：%1")
                                   .arg(lastSignedIn.toString(QStringLiteral("MM-dd HH:mm")))
                             : QCoreApplication::translate("lumtrell::RecordTab", "本次运行还没有看似已登录的页面");
    //: The page looks signed out; then when a page last looked signed in.
    return looksSignedOut ? QCoreApplication::translate("lumtrell::RecordTab", "看似未登录；%1").arg(when) : when;
}

}  // namespace lumtrell
