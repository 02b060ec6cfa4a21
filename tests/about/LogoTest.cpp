#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "about/Logo.h"

namespace lumtrell {
namespace {

// CRC-32 of PNG chunks, so a test can change a header and keep it valid.
quint32 Crc32(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32BigEndian(QByteArray& bytes, qsizetype offset, quint32 value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// The PNG's IHDR chunk starts at 8: length (4), "IHDR" (4), width, height, ... CRC at 29.
QByteArray WithSize(QByteArray png, quint32 width, quint32 height) {
    Put32BigEndian(png, 16, width);
    Put32BigEndian(png, 20, height);
    Put32BigEndian(png, 29, Crc32(QByteArrayView(png).sliced(12, 17)));
    return png;
}

TEST(Logo, DecodesToTheStoredPicture) {
    const QByteArray png = LogoPngBytes();
    ASSERT_FALSE(png.isEmpty());
    const QImage logo = DecodePng(png);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(108, 108));
    EXPECT_EQ(logo.format(), QImage::Format_RGBA8888);

    EXPECT_EQ(logo.pixelColor(0, 0).alpha(), 0);    // transparent corner
    const QColor bubble = logo.pixelColor(54, 20);  // the bubble's teal
    EXPECT_EQ(bubble.alpha(), 255);
    EXPECT_GT(bubble.green(), bubble.red() + 60);
    EXPECT_EQ(logo.pixelColor(25, 46), QColor(Qt::white));  // the heartbeat line

    // Every pixel, rows and channel order included, as Qt's own PNG reader sees it.
    QImage reference = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(reference.size(), logo.size());
    EXPECT_TRUE(reference == logo);
}

TEST(Logo, WindowIconIs32By32) {
    const QImage icon = DecodePng(IconPngBytes());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    const QIcon windowIcon = LumtrellIcon();
    ASSERT_FALSE(windowIcon.isNull());
    EXPECT_TRUE(windowIcon.availableSizes().contains(QSize(32, 32)));
}

TEST(DecodePng, BadBytesGiveANullImage) {
    const QByteArray png = LogoPngBytes();
    ASSERT_GT(png.size(), 100);

    QByteArray badData = png;  // a byte of the compressed pixels: the chunk's CRC fails
    badData[png.indexOf("IDAT") + 40] = char(badData[png.indexOf("IDAT") + 40] ^ 0x5A);
    QByteArray badSignature = png;
    badSignature[1] = 'Q';

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a picture at all")},
        {"bad signature", badSignature},
        {"corrupt pixel data", badData},
        {"zero width", WithSize(png, 0, 108)},
        {"huge", WithSize(png, 200000, 200000)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(DecodePng(c.bytes).isNull()) << c.name;
    }
}

TEST(DecodePng, EveryTruncationFailsCleanly) {
    // Cut anywhere inside the signature, the header or the pixels. (Without only its end
    // chunk a PNG still holds every pixel, and libpng reads it.)
    const QByteArray png = LogoPngBytes();
    for (qsizetype length = 0; length < png.size() - 12; ++length) {
        EXPECT_TRUE(DecodePng(QByteArrayView(png).first(length)).isNull()) << "length " << length;
    }
}

}  // namespace
}  // namespace lumtrell
