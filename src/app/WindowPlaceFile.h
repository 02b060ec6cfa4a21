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

// What the file holds; nothing when it is missing or holds no usable size, and when a link
// or anything but a regular file stands in its place (it is not followed).
std::optional<WindowPlace> LoadWindowPlace(const QString& dataDir);

// Writes the window's size and place (the size and place it has when not maximised) in
// place of the old file, in one step: the whole new file or, when it cannot be written
// (a full disk, a folder that takes no file), the old one byte for byte, and false. The file
// is the user's alone (0600); a link or anything but a regular file in its place is left
// as it is, and false.
bool SaveWindowPlace(const QString& dataDir, const QWidget& window);
bool SaveWindowPlaceFile(const QString& path, const WindowPlace& place);

// Gives the window the kept place when that place shows the window's top left on one of the
// screens, and the kept size (no smaller than its minimum) when it fits on the screen the
// window opens on; otherwise the window keeps its size. Returns whether a place was set
// (the caller centres the window otherwise).
bool RestoreWindowPlace(const WindowPlace& place, QWidget& window);

}  // namespace lumtrell
