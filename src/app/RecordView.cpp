/*
 * Adds the run record tab and connects the run's signals to the window, the tray and the status
 * line. It finds each site slot's tab index by climbing from the slot's box up to the widget that
 * is a page of the tab widget. The tab marks use these indexes, and so does a click on a tray
 * message. The status line reports a log file that cannot be written, and the tray shows messages
 * for rules that need the user and for events that TrayWeightOf weighs.
 */
#include "app/RecordView.h"

#include <QCoreApplication>
#include <QTabWidget>

#include "browser/BrowserBox.h"
#include "controls/StatusLine.h"
#include "cycle/RunClock.h"
#include "record/RecordTab.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "record/SiteTabMarks.h"
#include "signin/RuleWords.h"
#include "signin/RuleSchedule.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"
#include "tray/TrayMode.h"

namespace lumtrell {

RecordTab* ShowRecordIn(QTabWidget& tabs, const std::array<BrowserBox*, kSiteCount>& boxes, const RunParts& run,
                        TrayMode& tray, StatusLine& status, SignInRuleModel& rules, RunClock& clock,
                        QObject* owner) {
    auto* recordTab = new RecordTab(*run.record, &tabs);
    tabs.addTab(recordTab, QCoreApplication::translate("lumtrell::MainWindow", "运行记录"));
    // Each entry is -1 when the slot's box is in no tab. A box inside a container that is tab 2
    // gets 2.
    std::array<int, kSiteCount> tabIndex{};
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        QWidget* page = boxes[slot - 1];
        while (page != nullptr && tabs.indexOf(page) < 0) page = page->parentWidget();
        tabIndex[slot - 1] = page != nullptr ? tabs.indexOf(page) : -1;
    }
    auto* marks = new SiteTabMarks(*run.record, tabs, tabIndex, owner);
    // Each site tab says when its site last looked signed in.
    QObject::connect(run.gatherer, &RunGatherer::siteLoaded, marks, [marks, &clock](int slot, bool looksSignedOut) {
        // The time is taken from the clock when the site is reported loaded.
        marks->SiteLooked(slot, looksSignedOut, clock.now());
    });
    // The log file is opened by the first event; one that cannot be written is said once.
    RunRecord* record = run.record;
    QObject::connect(record, &RunRecord::savingFailed, owner, [&status, record] {
        status.Write(QCoreApplication::translate("lumtrell::MainWindow", "运行记录无法保存到文件：%1").arg(record->logPath()));
    });
    QObject::connect(run.schedule, &SignInSchedule::needsUser, &tray,
                     [&tray, &tabs, &rules, tabIndex](int rule, Verdict verdict) {
                         // Rules are numbered from 1 and rows from 0, so rule 3 reads row 2.
                         const int site = rules.ruleAt(rule - 1).site;
                         tray.ShowMessage(QCoreApplication::translate("lumtrell::MainWindow", "Lumtrell 签到"), NeedsUserText(rule, site, verdict),
                                          MessageWeight::NeedsUser, [&tabs, site, tabIndex] {
                                              // The tab changes only for a valid slot whose tab
                                              // was found.
                                              if (IsSiteSlot(site) && tabIndex[site - 1] >= 0)
                                                  tabs.setCurrentIndex(tabIndex[site - 1]);
                                          });
                     });
    QObject::connect(record, &RunRecord::turnedBad, &tray, [&tray](const QString& text, const RunEvent& event) {
        // An event that TrayWeightOf gives no weight shows no message.
        if (const std::optional<MessageWeight> weight = TrayWeightOf(event))
            tray.ShowMessage(QCoreApplication::translate("lumtrell::MainWindow", "Lumtrell 运行记录"), text, *weight);
    });
    return recordTab;
}

std::optional<MessageWeight> TrayWeightOf(const RunEvent& event) {
    // Only a sign-in event whose result is NotSent gets no weight; every other event gets Lesser.
    if (event.kind == EventKind::SignIn && event.result == EventResult::NotSent) return std::nullopt;
    return MessageWeight::Lesser;
}

}  // namespace lumtrell
