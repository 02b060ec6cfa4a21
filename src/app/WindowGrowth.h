#pragma once
// The main window's controls are placed for its smallest size. When the window grows, each
// control tracked here follows: it widens or grows taller with the window, or moves right or
// down with its right or bottom edge, by the difference from that smallest size.

#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace lumtrell {

class WindowGrowth {
public:
    enum Follow {
        Widen = 0x1,       // the right edge follows the window's
        Heighten = 0x2,    // the bottom edge follows
        MoveRight = 0x4,   // the whole control follows the right edge
        MoveDown = 0x8,    // the whole control follows the bottom edge
    };
    Q_DECLARE_FLAGS(Follows, Follow)

    // Records where the control stands now as its place at the smallest size.
    void track(QWidget* control, Follows follows);

    // Places every tracked control for a window `growth` larger than the smallest size.
    void apply(QSize growth);

private:
    struct Tracked {
        QPointer<QWidget> control;
        QRect base;
        Follows follows;
    };
    std::vector<Tracked> tracked_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WindowGrowth::Follows)

}  // namespace lumtrell
