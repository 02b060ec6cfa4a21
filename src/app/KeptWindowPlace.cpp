/*
 * Stores the main window's geometry in window.ini through QSettings in INI format, under the
 * window/ keys. SaveWindowPlace records the unmaximised size and position and the maximised flag.
 * LoadWindowPlace returns them only when a usable size is present. RestoreWindowPlace resizes
 * first, moves only onto a screen that holds the kept corner, and maximises last, so the kept
 * geometry stays the normal one.
 */
#include "app/KeptWindowPlace.h"

#include <QDir>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "config/SettingsFile.h"

namespace lumtrell {

namespace {
const auto kSize = QStringLiteral("window/size");
const auto kPos = QStringLiteral("window/pos");
const auto kMaximised = QStringLiteral("window/maximised");
}  // namespace

QString WindowPlacePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("window.ini"));
}

std::optional<WindowPlace> LoadWindowPlace(const QString& dataDir) {
    const QString path = WindowPlacePath(dataDir);
    // A window.ini that is no file, or far too large, is never opened.
    if (!QFile::exists(path) || !SettingsFileProblem(path).isEmpty()) return std::nullopt;
    QSettings file(path, QSettings::IniFormat);
    const QSize size = file.value(kSize).toSize();
    // A missing or zero-area size makes the whole record unused, so the position and the maximised
    // flag are then ignored.
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    WindowPlace place;
    place.size = size;
    place.pos = file.value(kPos).toPoint();
    place.maximised = file.value(kMaximised).toBool();
    return place;
}

void SaveWindowPlace(const QString& dataDir, const QWidget& window) {
    // Nothing is written over a window.ini that is no file.
    if (!SettingsFileProblem(WindowPlacePath(dataDir)).isEmpty()) return;
    QSettings file(WindowPlacePath(dataDir), QSettings::IniFormat);
    const bool maximised = window.isMaximized();
    if (maximised) {
        const QRect normal = window.normalGeometry();
        // An invalid normal geometry leaves the size and position already in the file as they
        // were; only the flag is rewritten.
        if (normal.isValid()) {
            file.setValue(kSize, normal.size());
            file.setValue(kPos, normal.topLeft());
        }
    } else {
        file.setValue(kSize, window.size());
        file.setValue(kPos, window.pos());
    }
    file.setValue(kMaximised, maximised);
    file.sync();
}

bool RestoreWindowPlace(const WindowPlace& place, QWidget& window) {
    // expandedTo raises each side on its own: a kept 300 x 900 with a minimum of 400 x 300 becomes
    // 400 x 900.
    window.resize(place.size.expandedTo(window.minimumSize()));
    bool placed = false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(place.pos)) {
            window.move(place.pos);
            placed = true;
            break;
        }
    }
    if (place.maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return placed;
}

}  // namespace lumtrell
