#pragma once

// The program's pictures: the About window's logo and the window icon, both PNGs stored
// in the program and decoded with libpng.

#include <QByteArray>
#include <QByteArrayView>
#include <QIcon>
#include <QImage>

namespace lumtrell {

// Decodes PNG bytes into an 8-bit RGBA image (QImage::Format_RGBA8888). Bytes that are no
// complete, valid PNG give a null QImage.
QImage DecodePng(QByteArrayView pngBytes);

// The stored PNG bytes of the 108 x 108 logo and of the 32 x 32 window icon.
QByteArray LogoPngBytes();
QByteArray IconPngBytes();

// The decoded logo (108 x 108); null if it cannot be decoded.
QImage LumtrellLogo();

// The window icon of the main window and the tray (32 x 32). Needs a QGuiApplication.
QIcon LumtrellIcon();

}  // namespace lumtrell
