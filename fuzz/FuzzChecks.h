#pragma once

// What the fuzz targets share: a check that stops the run with a readable message (the
// fuzzer then keeps the input as a crash artifact), and QByteArray views of the input.

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lumtrell::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    std::abort();
}

// A byte string shown with its non-printable bytes escaped, for failure messages.
inline std::string Shown(const QByteArray& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out + "\"";
}

inline std::string Shown(const QString& text) { return Shown(text.toUtf8()); }

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QByteArray TakeBytes(FuzzedDataProvider& input, size_t maxLength) {
    const std::string text = input.ConsumeRandomLengthString(maxLength);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lumtrell::fuzz

#define FUZZ_CHECK(condition, detail)                                                     \
    do {                                                                                  \
        if (!(condition)) ::lumtrell::fuzz::Fail(__FILE__, __LINE__, #condition, detail); \
    } while (false)
