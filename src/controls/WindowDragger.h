#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace lumtrell {

// Lets the user drag a window by pressing the left mouse button on its background or on
// any of the widgets handed to Watch() (labels, say). The window manager moves the window
// where it can (a system move); otherwise the window follows the pointer itself.
class WindowDragger : public QObject {
    Q_OBJECT
public:
    explicit WindowDragger(QWidget* window);

    void Watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool dragging_ = false;
    QPoint grabOffset_;  // pointer position minus window position at the press
};

}  // namespace lumtrell
