#pragma once

class QLineEdit;

namespace lumtrell {

class BrowserBoxApi;

// The jump of a site tab: the address as typed goes to the tab's browser box; an empty
// address shows the reminder "网址未填写" and leaves the box as it was. Nothing is saved.
void JumpToSite(const QLineEdit& address, BrowserBoxApi& box);

}  // namespace lumtrell
