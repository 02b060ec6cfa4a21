// The version-block reader over any bytes, and over blocks laid out by the builder from
// layouts the input chooses, set among other bytes: the reader finds the FileVersion
// string that the layout's first translation names.

#include "FuzzChecks.h"
#include "version/VersionBlock.h"

namespace lumtrell::fuzz {
namespace {

// UTF-16 text from the input; `withZero` allows U+0000, which ends a text value.
QString TakeText(FuzzedDataProvider& input, size_t maxUnits, bool withZero) {
    QString text;
    const size_t units = input.ConsumeIntegralInRange<size_t>(0, maxUnits);
    for (size_t i = 0; i < units && input.remaining_bytes() > 0; ++i) {
        const char16_t unit = input.ConsumeIntegral<char16_t>();
        if (unit != 0 || withZero) text.append(QChar(unit));
    }
    return text;
}

QString TakeName(FuzzedDataProvider& input, const QStringList& likely) {
    if (input.ConsumeBool()) {
        return likely[input.ConsumeIntegralInRange<qsizetype>(0, likely.size() - 1)];
    }
    return TakeText(input, 12, false);
}

QString HexKey(const QByteArray& translation) {
    uchar b[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < 4 && i < translation.size(); ++i) b[i] = uchar(translation[i]);
    const quint32 n =
        quint32(b[2]) | (quint32(b[3]) << 8) | (quint32(b[0]) << 16) | (quint32(b[1]) << 24);
    return QString::number(n, 16).rightJustified(8, QLatin1Char('0'));
}

// What the reader must find in a block built from `layout`.
QString Expected(const VersionBlockLayout& layout) {
    if (!layout.translation) return {};
    const QString key = HexKey(*layout.translation);
    for (const VersionStringTable& table : layout.stringTables) {
        if (table.key.compare(key, Qt::CaseInsensitive) != 0) continue;
        for (const auto& [name, value] : table.strings) {
            if (name.compare(QStringLiteral("FileVersion"), Qt::CaseInsensitive) == 0) {
                return value.left(value.indexOf(QChar(0)));
            }
        }
        return {};  // only the first table of that key is searched
    }
    return {};
}

VersionBlockLayout TakeLayout(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) return ProgramVersionBlockLayout({1, 3, 0, 0});
    VersionBlockLayout layout;
    for (quint16& part : layout.fileVersion) part = input.ConsumeIntegral<quint16>();
    QByteArray translation;
    if (input.ConsumeBool()) {
        translation = TakeBytes(input, 12);
        layout.translation = translation;
    }
    const QStringList keys{HexKey(translation), HexKey(translation).toLower(), "080404B0"};
    const QStringList names{"FileVersion", "FILEVERSION", "ProductVersion", "Comments"};
    const int tables = input.ConsumeIntegralInRange(0, 3);
    for (int t = 0; t < tables; ++t) {
        VersionStringTable table{TakeName(input, keys), {}};
        const int strings = input.ConsumeIntegralInRange(0, 5);
        for (int s = 0; s < strings; ++s) {
            table.strings.append({TakeName(input, names), TakeText(input, 40, true)});
        }
        layout.stringTables.append(table);
    }
    return layout;
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    FuzzedDataProvider input(data, size);
    if (!input.ConsumeBool()) {
        const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
        (void)FileVersionStringOf(QByteArrayView(rest.data(), qsizetype(rest.size())));
        return 0;
    }
    const QByteArray before = TakeBytes(input, 256);
    const VersionBlockLayout layout = TakeLayout(input);
    const std::vector<uint8_t> after = input.ConsumeRemainingBytes<uint8_t>();
    const QByteArray block = BuildVersionBlock(layout);
    const QByteArray file = before + block + Bytes(after.data(), after.size());
    const QString found = FileVersionStringOf(file);

    // Unless the bytes before the block hold a signature of their own, the block is the
    // first one found.
    const QByteArray signature("\xBD\x04\xEF\xFE", 4);
    if (file.indexOf(signature) != before.size() + 40) return 0;
    FUZZ_CHECK(found == Expected(layout),
               "read " + Shown(found) + ", built " + Shown(Expected(layout)));
    return 0;
}
