#pragma once
// The engine draws its pages on surfaces that the top-level window must be made for. A
// window whose native window was made for plain drawing gets a new native window when the
// first page appears in it: it blinks, and its window id changes under anything that held
// it. A window prepared here, before it is first shown, has its native window made for
// those surfaces from the start, and keeps it.

class QWidget;

namespace lumtrell {

// Call before the window is shown for the first time. Starts no engine.
void PrepareWindowForEngineSurfaces(QWidget& window);

}  // namespace lumtrell
