#include "browser/EngineSurface.h"

#include <QQuickWidget>

namespace lumtrell {

// A texture-drawn child, never shown, marks the window as one that composes such surfaces:
// the same kind of widget the engine's view draws its pages with.
void PrepareWindowForEngineSurfaces(QWidget& window) {
    auto* marker = new QQuickWidget(&window);
    marker->setObjectName(QStringLiteral("engineSurfaceMarker"));
    marker->setAttribute(Qt::WA_DontShowOnScreen);
    marker->setGeometry(0, 0, 0, 0);
    marker->hide();
}

}  // namespace lumtrell
