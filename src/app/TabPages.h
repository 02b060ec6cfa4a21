#pragma once
// A tab control sizes and lays out only the page it shows; a page behind another tab keeps
// its old size until its tab is chosen. Every page of `tabs` here takes the size of the
// shown one and lays out its controls with it, now and whenever the tab control is
// resized: the controls stand in their places on every page, and a browser box behind
// another tab loads its page at the size it is shown at.

class QTabWidget;

namespace lumtrell {

void KeepEveryPageLaidOut(QTabWidget& tabs);

}  // namespace lumtrell
