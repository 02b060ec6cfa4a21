#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>

#include "config/SiteSlots.h"
#include "record/RunRecord.h"

class QTabWidget;

namespace lumtrell {

// What a site tab's tooltip says of its site's login: whether its last page looks signed
// out, and when a page last looked signed in (none yet: nothing).
QString SignedInText(bool looksSignedOut, const QDateTime& lastSignedIn);

// Sets each site tab's icon and tooltip from its last outcome, and adds to the tooltip when
// the site last looked signed in, once a page of it has been read. tabIndex: slot N's tab
// at N - 1.
class SiteTabMarks : public QObject {
    Q_OBJECT
public:
    SiteTabMarks(RunRecord& record, QTabWidget& tabs, const std::array<int, kSiteCount>& tabIndex,
                 QObject* parent = nullptr);

    // A page of the slot's site was read at `at`, and whether it looks signed out.
    void SiteLooked(int slot, bool looksSignedOut, const QDateTime& at);

private:
    struct Login {
        bool seen = false;
        bool signedOut = false;
        QDateTime lastSignedIn;
    };
    void Mark(const RunEvent& event);
    void ShowTip(int slot);

    RunRecord& record_;
    QTabWidget& tabs_;
    std::array<int, kSiteCount> tabIndex_;
    std::array<QString, kSiteCount> outcome_;
    std::array<Login, kSiteCount> login_;
};

}  // namespace lumtrell
