/*
 * Loads the program's pictures from Qt resources and decodes them with libpng's simplified API.
 * ResourceBytes registers the resources on its first call, then reads the whole file. DecodePng
 * reads the header, rejects zero or oversized sides, and decodes straight into a QImage's own
 * buffer. Any failure gives a null image, so LumtrellLogo is then null and LumtrellIcon is an
 * empty icon.
 */
#include "about/Logo.h"

#include <png.h>

#include <QFile>
#include <QPixmap>
#include <cstring>

// Resources of a static library are registered by name, outside any namespace.
static void InitAboutResources() { Q_INIT_RESOURCE(about); }

namespace lumtrell {

namespace {

// Far above any picture of ours; a corrupt header cannot make us allocate gigabytes.
constexpr png_uint_32 kMaxSide = 4096;

QByteArray ResourceBytes(const QString& path) {
    // A function-local static is initialised once, even across threads, so registration happens
    // before the first file is opened.
    static const bool registered = (InitAboutResources(), true);
    Q_UNUSED(registered);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

QImage DecodePng(QByteArrayView pngBytes) {
    if (pngBytes.isEmpty()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, pngBytes.data(), size_t(pngBytes.size()))) {
        png_image_free(&image);
        return {};
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        png_image_free(&image);
        return {};
    }
    // Asking for RGBA makes libpng convert every colour type and bit depth to four 8-bit channels,
    // the byte order Format_RGBA8888 holds.
    image.format = PNG_FORMAT_RGBA;
    QImage pixels(int(image.width), int(image.height), QImage::Format_RGBA8888);
    if (pixels.isNull()) {
        png_image_free(&image);
        return {};
    }
    // For 8-bit channels the row stride counts bytes.
    const png_int_32 stride = png_int_32(pixels.bytesPerLine());
    if (!png_image_finish_read(&image, nullptr, pixels.bits(), stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    png_image_free(&image);
    return pixels;
}

QByteArray LogoPngBytes() { return ResourceBytes(QStringLiteral(":/lumtrell/logo.png")); }

QByteArray IconPngBytes() { return ResourceBytes(QStringLiteral(":/lumtrell/lumtrell.png")); }

QImage LumtrellLogo() { return DecodePng(LogoPngBytes()); }

QIcon LumtrellIcon() {
    const QImage image = DecodePng(IconPngBytes());
    if (image.isNull()) return {};
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace lumtrell
