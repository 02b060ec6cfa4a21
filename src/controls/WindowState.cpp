/*
 * Applies and reads the window's shown state. Writes are ignored while the window is hidden, and a
 * read never gives Centred, since that is a placement rather than a Qt window state.
 */
#include "controls/WindowState.h"

#include <QScreen>
#include <QWidget>

namespace lumtrell {

void WriteWindowState(QWidget* window, WindowState state) {
    if (!window->isVisible()) return;
    switch (state) {
        case WindowState::Normal:
            window->showNormal();
            break;
        case WindowState::Centred: {
            // A minimised or maximised window is restored first, so the frame size used below is
            // the normal one.
            if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
                window->showNormal();
            }
            const QRect screen = window->screen()->geometry();
            const QSize outer = window->frameGeometry().size();
            // Centres the frame, title bar included: a 1920x1080 screen at the origin and an
            // 800x600 frame give (560, 240).
            const QPoint place(screen.x() + (screen.width() - outer.width()) / 2,
                               screen.y() + (screen.height() - outer.height()) / 2);
            if (window->pos() != place) window->move(place);
            break;
        }
        case WindowState::Minimised:
            window->showMinimized();
            break;
        case WindowState::Maximised:
            window->showMaximized();
            break;
    }
}

WindowState ReadWindowState(const QWidget* window) {
    const Qt::WindowStates s = window->windowState();
    if (s & Qt::WindowMinimized) return WindowState::Minimised;
    if (s & Qt::WindowMaximized) return WindowState::Maximised;
    return WindowState::Normal;
}

}  // namespace lumtrell
