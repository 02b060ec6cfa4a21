/*
 * Moves or stretches each tracked control from its place at the smallest window size by how much
 * the window has grown.
 */
#include "app/WindowGrowth.h"

#include <algorithm>

namespace lumtrell {

void WindowGrowth::track(QWidget* control, Follows follows) {
    tracked_.push_back({control, control->geometry(), follows});
}

void WindowGrowth::apply(QSize growth) {
    // Negative growth counts as none, so a window below its smallest size puts its controls back
    // in their base places.
    const int dx = std::max(0, growth.width());
    const int dy = std::max(0, growth.height());
    for (const Tracked& t : tracked_) {
        // A QPointer turns null when its control is destroyed, and that entry is skipped.
        if (t.control == nullptr) continue;
        QRect place = t.base;
        if (t.follows & MoveRight) place.translate(dx, 0);
        if (t.follows & MoveDown) place.translate(0, dy);
        if (t.follows & Widen) place.setWidth(place.width() + dx);
        if (t.follows & Heighten) place.setHeight(place.height() + dy);
        t.control->setGeometry(place);
    }
}

}  // namespace lumtrell
