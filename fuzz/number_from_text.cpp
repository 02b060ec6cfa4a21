// number(t) against the C library's strtod over the same text, with the full-width forms
// narrowed; and the full-width spelling of any ASCII text reads as the text itself.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "FuzzChecks.h"
#include "text/Gb18030.h"

namespace lumtrell::fuzz {
namespace {

std::string Narrowed(const QByteArray& bytes) {
    std::string out;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const int length = CharLengthAt(bytes, pos);
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        const auto trail = length == 2 ? static_cast<unsigned char>(bytes[pos + 1]) : 0;
        if (length == 2 && lead == 0xA3 && trail >= 0xA1) {
            out.push_back(char(trail - 0x80));
        } else if (length == 2 && lead == 0xA1 && trail == 0xA1) {
            out.push_back(' ');
        } else {
            out.append(bytes.constData() + pos, size_t(length));
        }
        pos += length;
    }
    return out;
}

// strtod reads the longest decimal prefix too, but also hexadecimal numbers, "inf" and
// "nan", which number(t) does not know: of those it reads only a leading "0" of "0x".
qint32 Reference(const QByteArray& bytes) {
    const std::string text = Narrowed(bytes);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    const std::string read(begin, static_cast<const char*>(end));
    if (read.find_first_of("xXiInN") != std::string::npos) return 0;
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<qint32>::max())) {
        return std::numeric_limits<qint32>::max();
    }
    if (value <= double(std::numeric_limits<qint32>::min())) {
        return std::numeric_limits<qint32>::min();
    }
    return qint32(std::trunc(value));
}

QByteArray FullWidth(const QByteArray& ascii) {
    QByteArray out;
    for (const char c : ascii) {
        if (c == ' ') {
            out += "\xA1\xA1";
        } else if (c > 0x20 && c < 0x7F) {
            out += char(0xA3);
            out += char(c + 0x80);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    const QByteArray bytes = Bytes(data, size);
    const qint32 number = NumberFromText(bytes);
    FUZZ_CHECK(number == Reference(bytes), "number(" + Shown(bytes) +
                                               ") = " + std::to_string(number) + ", strtod gives " +
                                               std::to_string(Reference(bytes)));
    QByteArray ascii = bytes;
    for (char& c : ascii) c = char(c & 0x7F);
    const QByteArray wide = FullWidth(ascii);
    FUZZ_CHECK(NumberFromText(wide) == NumberFromText(ascii),
               "full width " + Shown(wide) + " reads otherwise than " + Shown(ascii));
    return 0;
}
