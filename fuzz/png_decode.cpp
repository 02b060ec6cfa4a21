// The logo decoder over any bytes: it gives a null image or a well-formed RGBA image,
// never more than it may allocate. libpng checks every chunk's CRC, which random changes
// almost never keep right, so each input is also decoded with its CRCs made right.

#include <QImage>

#include "FuzzChecks.h"
#include "about/Logo.h"

namespace lumtrell::fuzz {
namespace {

quint32 Crc32(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

quint32 Get32(const QByteArray& bytes, qsizetype at) {
    return (quint32(uchar(bytes[at])) << 24) | (quint32(uchar(bytes[at + 1])) << 16) |
           (quint32(uchar(bytes[at + 2])) << 8) | quint32(uchar(bytes[at + 3]));
}

// Chunks after the 8-byte signature: length, type, data, CRC over type and data.
QByteArray WithRightCrcs(QByteArray png) {
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = Get32(png, at);
        if (length > quint32(png.size() - at - 12)) break;
        const qsizetype crcAt = at + 8 + qsizetype(length);
        const quint32 crc = Crc32(QByteArrayView(png).sliced(at + 4, qsizetype(length) + 4));
        for (int i = 0; i < 4; ++i) png[crcAt + i] = char((crc >> (24 - 8 * i)) & 0xFF);
        at = crcAt + 4;
    }
    return png;
}

void CheckDecoded(const QByteArray& png) {
    const QImage image = lumtrell::DecodePng(png);
    if (image.isNull()) return;
    FUZZ_CHECK(image.format() == QImage::Format_RGBA8888, "not RGBA8888");
    FUZZ_CHECK(image.width() > 0 && image.height() > 0, "an empty image");
    FUZZ_CHECK(image.width() <= 4096 && image.height() <= 4096, "an image beyond the limit");
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell::fuzz;
    const QByteArray bytes = Bytes(data, size);
    CheckDecoded(bytes);
    const QByteArray fixed = WithRightCrcs(bytes);
    if (fixed != bytes) CheckDecoded(fixed);
    return 0;
}
