#include "app/WindowPlaceFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "config/IniDocument.h"
#include "config/OwnFile.h"

namespace lumtrell {

namespace {
// The file keeps the shape QSettings gave it in earlier versions, so that either reads the
// other's: one section, a size and a point in QSettings' own notation.
constexpr char kSection[] = "window";
constexpr char kSizeKey[] = "size";
constexpr char kPosKey[] = "pos";
constexpr char kMaximisedKey[] = "maximised";

// The two numbers of "@Size(521 398)" or "@Point(-10 20)"; nothing for anything else.
std::optional<std::pair<int, int>> PairOf(const QByteArray& value, const QByteArray& type) {
    const QByteArray head = '@' + type + '(';
    if (!value.startsWith(head) || !value.endsWith(')')) return std::nullopt;
    const QList<QByteArray> parts =
        value.mid(head.size(), value.size() - head.size() - 1).simplified().split(' ');
    if (parts.size() != 2) return std::nullopt;
    bool okFirst = false;
    bool okSecond = false;
    const int first = parts[0].toInt(&okFirst);
    const int second = parts[1].toInt(&okSecond);
    if (!okFirst || !okSecond) return std::nullopt;
    return std::pair{first, second};
}

QByteArray PairText(const char* type, int first, int second) {
    return QByteArray("@") + type + '(' + QByteArray::number(first) + ' ' +
           QByteArray::number(second) + ')';
}

QByteArray WindowPlaceText(const WindowPlace& place) {
    // The keys in QSettings' order (by name), each line as it wrote it.
    return QByteArray("[window]\n") + kMaximisedKey + '=' +
           (place.maximised ? "true" : "false") + '\n' + kPosKey + '=' +
           PairText("Point", place.pos.x(), place.pos.y()) + '\n' + kSizeKey + '=' +
           PairText("Size", place.size.width(), place.size.height()) + '\n';
}

}  // namespace

QString WindowPlacePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("window.ini"));
}

std::optional<WindowPlace> LoadWindowPlace(const QString& dataDir) {
    // A window.ini that is no file, a link, or far too large is never read.
    const std::optional<QByteArray> bytes =
        ReadOwnSmallFile(WindowPlacePath(dataDir), "the window opens at its designed size");
    if (!bytes) return std::nullopt;
    const IniDocument doc = IniDocument::fromBytes(*bytes);
    const auto size = PairOf(doc.value(kSection, kSizeKey), "Size");
    if (!size || size->first <= 0 || size->second <= 0) return std::nullopt;
    WindowPlace place;
    place.size = QSize(size->first, size->second);
    if (const auto pos = PairOf(doc.value(kSection, kPosKey), "Point")) {
        place.pos = QPoint(pos->first, pos->second);
    }
    const QByteArray maximised = doc.value(kSection, kMaximisedKey).toLower();
    place.maximised = maximised == "true" || maximised == "1";
    return place;
}

bool SaveWindowPlace(const QString& dataDir, const QWidget& window) {
    const QString path = WindowPlacePath(dataDir);
    WindowPlace place;
    // The size and place as they were when not maximised; the old ones stay when the window
    // never had any.
    if (window.isMaximized()) {
        const QRect normal = window.normalGeometry();
        if (normal.isValid()) {
            place.size = normal.size();
            place.pos = normal.topLeft();
        } else if (const auto kept = LoadWindowPlace(dataDir)) {
            place = *kept;
        }
    } else {
        place.size = window.size();
        place.pos = window.pos();
    }
    place.maximised = window.isMaximized();
    if (place.size.isEmpty()) return true;  // nothing to keep
    return SaveWindowPlaceFile(path, place);
}

bool SaveWindowPlaceFile(const QString& path, const WindowPlace& place) {
    return ReplaceOwnFile(path, WindowPlaceText(place), "the window's size and place are not kept");
}

bool RestoreWindowPlace(const WindowPlace& place, QWidget& window) {
    // The screen that shows the kept place's top left; none when the place lies off every
    // screen, and the window opens centred on its own screen.
    const QScreen* screen = nullptr;
    for (const QScreen* each : QGuiApplication::screens()) {
        if (each->availableGeometry().contains(place.pos)) {
            screen = each;
            break;
        }
    }
    const QScreen* shownOn = screen != nullptr ? screen : window.screen();
    // A size larger than that screen (a file edited by hand, a larger screen since taken
    // away) is not used: the window keeps its designed size, and a close keeps that.
    const QSize size = place.size.expandedTo(window.minimumSize());
    if (shownOn != nullptr) {
        const QSize room = shownOn->availableGeometry().size();
        if (size.width() <= room.width() && size.height() <= room.height()) window.resize(size);
    }
    if (screen != nullptr) window.move(place.pos);
    if (place.maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return screen != nullptr;
}

}  // namespace lumtrell
