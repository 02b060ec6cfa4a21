#include "text/Gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace lumtrell {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

bool IsAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// One converter per thread: opening an ICU converter costs far more than converting a
// short value, and a settings file holds many of them.
QStringDecoder& Decoder() {
    thread_local QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    decoder.resetState();
    return decoder;
}

QStringEncoder& Encoder() {
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The full-width forms of printable ASCII (A3A1..A3FE) and the ideographic space (A1A1)
// become their ASCII characters; everything else keeps its bytes.
std::string NarrowFullWidth(const QByteArray& bytes) {
    std::string out;
    out.reserve(static_cast<size_t>(bytes.size()));
    for (qsizetype pos = 0; pos < bytes.size();) {
        const int length = CharLengthAt(bytes, pos);
        if (length == 2) {
            const auto lead = static_cast<unsigned char>(bytes[pos]);
            const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
            if (lead == 0xA3 && InRange(trail, 0xA1, 0xFE)) {
                out.push_back(static_cast<char>(trail - 0x80));
                pos += 2;
                continue;
            }
            if (lead == 0xA1 && trail == 0xA1) {
                out.push_back(' ');
                pos += 2;
                continue;
            }
        }
        out.append(bytes.constData() + pos, static_cast<size_t>(length));
        pos += length;
    }
    return out;
}

// Reads decimal digits as a count that stops growing at `cap`, so an exponent of any
// length cannot overflow.
long long SaturatedDigits(const std::string& text, size_t begin, size_t end, long long cap) {
    long long value = 0;
    for (size_t i = begin; i < end; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > cap) {
            return cap;
        }
    }
    return value;
}

}  // namespace

int CharLengthAt(const QByteArray& bytes, qsizetype pos) {
    if (pos < 0 || pos >= bytes.size()) {
        return 1;
    }
    const qsizetype left = bytes.size() - pos;
    const auto b0 = static_cast<unsigned char>(bytes[pos]);
    if (!InRange(b0, 0x81, 0xFE) || left < 2) {
        return 1;
    }
    const auto b1 = static_cast<unsigned char>(bytes[pos + 1]);
    if (InRange(b1, 0x40, 0x7E) || InRange(b1, 0x80, 0xFE)) {
        return 2;
    }
    if (InRange(b1, 0x30, 0x39) && left >= 4) {
        const auto b2 = static_cast<unsigned char>(bytes[pos + 2]);
        const auto b3 = static_cast<unsigned char>(bytes[pos + 3]);
        if (InRange(b2, 0x81, 0xFE) && InRange(b3, 0x30, 0x39)) {
            return 4;
        }
    }
    return 1;
}

QByteArray ToGb18030(const QString& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return text.toLatin1();
    }
    return Encoder().encode(text);
}

QString FromGb18030(const QByteArray& bytes) {
    if (IsAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    // The converter silently drops an unfinished sequence at the end of its input. A
    // line feed can never continue a sequence, so it forces that tail out as U+FFFD and
    // is then taken off again.
    QByteArray terminated = bytes;
    terminated.append('\n');
    QString text = Decoder().decode(terminated);
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

qint32 NumberFromText(const QByteArray& gbBytes) {
    const std::string text = NarrowFullWidth(gbBytes);
    size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const size_t mantissaBegin = pos;
    const size_t intBegin = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    const size_t intEnd = pos;
    size_t fracBegin = pos;
    size_t fracEnd = pos;
    if (pos < text.size() && text[pos] == '.') {
        fracBegin = pos + 1;
        fracEnd = fracBegin;
        while (fracEnd < text.size() && IsDigit(text[fracEnd])) {
            ++fracEnd;
        }
        if (intEnd > intBegin || fracEnd > fracBegin) {
            pos = fracEnd;
        }
    }
    if (intEnd == intBegin && fracEnd == fracBegin) {
        return 0;  // no digits: no number
    }
    bool exponentNegative = false;
    size_t expDigitsBegin = pos;
    size_t expDigitsEnd = pos;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t p = pos + 1;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
            exponentNegative = text[p] == '-';
            ++p;
        }
        size_t q = p;
        while (q < text.size() && IsDigit(text[q])) {
            ++q;
        }
        if (q > p) {  // an "e" without digits is not part of the number
            expDigitsBegin = p;
            expDigitsEnd = q;
            pos = q;
        }
    }
    const size_t mantissaEnd = pos;

    constexpr double kMax = std::numeric_limits<qint32>::max();
    constexpr double kMin = std::numeric_limits<qint32>::min();
    double magnitude = 0.0;
    const char* first = text.data() + mantissaBegin;
    const char* last = text.data() + mantissaEnd;
    const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double. Tell the two apart by the decimal order of
        // the first significant digit.
        long long order = 0;
        size_t i = intBegin;
        while (i < intEnd && text[i] == '0') {
            ++i;
        }
        if (i < intEnd) {
            order = static_cast<long long>(intEnd - i);
        } else {
            size_t j = fracBegin;
            while (j < fracEnd && text[j] == '0') {
                ++j;
            }
            if (j == fracEnd) {
                return 0;  // all digits are zero
            }
            order = -static_cast<long long>(j - fracBegin);
        }
        constexpr long long kCap = 1'000'000'000'000LL;
        const long long exponent = SaturatedDigits(text, expDigitsBegin, expDigitsEnd, kCap);
        order += exponentNegative ? -exponent : exponent;
        if (order <= 0) {
            return 0;
        }
        return negative ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    }
    if (error != std::errc() || end != last) {
        return 0;
    }
    const double value = negative ? -magnitude : magnitude;
    if (value >= kMax) {
        return std::numeric_limits<qint32>::max();
    }
    if (value <= kMin) {
        return std::numeric_limits<qint32>::min();
    }
    return static_cast<qint32>(value);  // truncates toward zero
}

}  // namespace lumtrell
