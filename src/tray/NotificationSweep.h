#pragma once

#include <QSize>
#include <functional>
#include <memory>

namespace lumtrell {

// The notification area's icon toolbar, as the sweep sees it.
class NotificationToolbar {
public:
    virtual ~NotificationToolbar() = default;

    // The client area in pixels (origin 0, 0).
    virtual QSize clientSize() const = 0;

    // Sends one mouse move to (x, y) with no button or key held, and returns once the
    // toolbar has handled it. False when the toolbar did not answer in time.
    virtual bool SendMouseMove(int x, int y) = 0;
};

// Passes the pointer over every second pixel of the toolbar, row by row from the top and
// each row from left to right: rows = height / 2 and columns = width / 2 (truncated), the
// point (2j, 2i) for row i and column j, both from 1. The size is read once. The walk stops
// at the first move that the toolbar does not answer, so a notification area that has
// stopped responding holds the program up for one time-out at most. Returns the number of
// moves that the toolbar handled.
int SweepToolbar(NotificationToolbar& toolbar);

// The icon toolbar of the running desktop's notification area, or nullptr when there is
// none. Only Windows has one (the taskbar's chain of windows, whose toolbar drops the icons
// of programs that have ended when the pointer passes over them); elsewhere the tray host
// drops them itself and this finds nothing.
std::unique_ptr<NotificationToolbar> FindNotificationToolbar();

using NotificationToolbarFinder = std::function<std::unique_ptr<NotificationToolbar>()>;

// Finds the toolbar once and sweeps it; nothing when there is none. Called whenever the
// program's tray icon comes or goes and at each step of a run.
void SweepNotificationArea(const NotificationToolbarFinder& find);
void SweepNotificationArea();

}  // namespace lumtrell
