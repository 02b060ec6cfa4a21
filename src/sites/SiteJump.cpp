#include "sites/SiteJump.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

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

void ConnectSiteJump(QLineEdit& address, QPushButton& jump, BrowserBoxApi& box) {
    QObject::connect(&jump, &QPushButton::clicked, &address, [&address, &box] { JumpToSite(address, box); });
    // Enter in the address box jumps as the button does.
    QObject::connect(&address, &QLineEdit::returnPressed, &address, [&address, &box] { JumpToSite(address, box); });
    address.setPlaceholderText(QCoreApplication::translate("lumtrell::MainWindow", "论坛网址，例如 https://bbs.example.com/"));
}

}  // namespace lumtrell
