/*
 * Filters mouse events on the window and its watched widgets to drag the window. A left press
 * starts a system move; where the platform refuses one, it records the grab offset, and later
 * moves then keep the window under the pointer until release.
 */
#include "controls/WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace lumtrell {

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {
    Watch(window);
}

void WindowDragger::Watch(QWidget* widget) { widget->installEventFilter(this); }

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // A press that a child passed up (a disabled button, a tab page) is not one on
            // the background.
            if (watched == window_ && window_->childAt(mouse->position().toPoint()) != nullptr)
                break;
            QWindow* handle = window_->windowHandle();
            // A system move leaves dragging_ false, so the filter lets later move and release
            // events through.
            if (handle && handle->startSystemMove()) return true;
            dragging_ = true;
            // Pointer at (500, 300) and window at (400, 250) give an offset of (100, 50); a move
            // to (600, 320) then puts the window at (500, 270).
            grabOffset_ = mouse->globalPosition().toPoint() - window_->pos();
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                window_->move(mouse->globalPosition().toPoint() - grabOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                return true;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumtrell
