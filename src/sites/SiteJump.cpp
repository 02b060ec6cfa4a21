#include "sites/SiteJump.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "browser/BrowserBoxApi.h"
#include "sites/TimedReminder.h"

namespace lumtrell {

void JumpToSite(const QLineEdit& address, BrowserBoxApi& box) {
    if (address.text().isEmpty()) {
        ShowTimedReminder(QCoreApplication::translate("lumtrell::SiteJump", "网址未填写"));
        return;
    }
    // A text of blanks is an address too: the box decides what it names.
    box.Navigate(address.text());
}

}  // namespace lumtrell
