#pragma once

class QLineEdit;
class QPushButton;

namespace lumtrell {

class BrowserBoxApi;

// The jump of a site tab: the address as typed goes to the tab's browser box; an empty
// address shows the reminder "网址未填写" and leaves the box as it was. Nothing is saved.
void JumpToSite(const QLineEdit& address, BrowserBoxApi& box);

// A site tab's jump button, and Enter in its address box, jump; the empty box shows an
// example address in grey.
void ConnectSiteJump(QLineEdit& address, QPushButton& jump, BrowserBoxApi& box);

}  // namespace lumtrell
