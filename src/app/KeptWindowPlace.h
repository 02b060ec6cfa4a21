#pragma once
// The main window's size and place between starts, in window.ini in the data folder: a file
// of this program's own, apart from the settings file that the Windows program shares.

#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace lumtrell {

struct WindowPlace {
    QSize size;    // the window's inside, as it was when not maximised
    QPoint pos;    // its frame's top left corner
    bool maximised = false;
};

QString WindowPlacePath(const QString& dataDir);

// What the file holds; nothing when it is missing or holds no usable size.
std::optional<WindowPlace> LoadWindowPlace(const QString& dataDir);

// Writes the window's size and place; a folder that takes no file is left as it is.
void SaveWindowPlace(const QString& dataDir, const QWidget& window);

// Gives the window the kept size (no smaller than its minimum), and the kept place when
// that place shows the window's top left on one of the screens. Returns whether a place
// was set (the caller centres the window otherwise).
bool RestoreWindowPlace(const WindowPlace& place, QWidget& window);

}  // namespace lumtrell
