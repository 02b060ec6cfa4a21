#include "version/VersionBlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstring>

namespace lumtrell {

namespace {

// Layout constants of VS_VERSIONINFO. Every node is: WORD wLength, WORD wValueLength,
// WORD wType (0 binary, 1 text), a zero-terminated UTF-16 key, padding to 32 bits, the
// value, padding, and the child nodes, each starting on a 32-bit boundary.
constexpr qsizetype kNodeHeaderBytes = 6;
constexpr quint16 kFixedInfoBytes = 0x34;  // sizeof(VS_FIXEDFILEINFO)
constexpr quint32 kFixedInfoSignature = 0xFEEF04BDu;
constexpr quint16 kBinary = 0;
constexpr quint16 kText = 1;
const QString kRootKey = QStringLiteral("VS_VERSION_INFO");
// The fixed info starts after the header and the key "VS_VERSION_INFO" + NUL (32 bytes),
// padded to 32 bits: 6 + 32 = 38, rounded up to 40.
constexpr qsizetype kFixedInfoOffset = 40;

qsizetype Align4(qsizetype offset) { return (offset + 3) & ~qsizetype(3); }

// ---- writing ----

struct OutNode {
    QString key;
    quint16 type = kText;
    quint16 valueLength = 0;  // bytes for binary values, UTF-16 units for text values
    QByteArray value;
    QList<OutNode> children;
};

void Put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, quint32 v) {
    Put16(out, quint16(v & 0xFFFF));
    Put16(out, quint16(v >> 16));
}

void PadTo4(QByteArray& out) {
    while (out.size() % 4 != 0) out.append('\0');
}

// UTF-16LE with the terminating zero.
QByteArray Utf16z(const QString& text) {
    QByteArray out;
    for (QChar c : text) Put16(out, c.unicode());
    Put16(out, 0);
    return out;
}

// Offsets inside a node are relative to the node's start; every node starts on a 32-bit
// boundary of the block, so padding inside the node lines up with the block's.
QByteArray Serialize(const OutNode& node) {
    QByteArray out;
    Put16(out, 0);  // wLength, filled in below
    Put16(out, node.valueLength);
    Put16(out, node.type);
    out += Utf16z(node.key);
    PadTo4(out);
    out += node.value;
    for (const OutNode& child : node.children) {
        PadTo4(out);
        out += Serialize(child);
    }
    // wLength counts the node without the padding that may follow it. The blocks built
    // here are a few hundred bytes, far below the 16-bit limit.
    const quint16 length = quint16(out.size());
    out[0] = char(length & 0xFF);
    out[1] = char(length >> 8);
    return out;
}

quint32 High(const std::array<quint16, 4>& v) { return (quint32(v[0]) << 16) | v[1]; }
quint32 Low(const std::array<quint16, 4>& v) { return (quint32(v[2]) << 16) | v[3]; }

QByteArray FixedFileInfo(const VersionBlockLayout& layout) {
    QByteArray out;
    Put32(out, kFixedInfoSignature);
    Put32(out, 0x00010000);  // dwStrucVersion 1.0
    Put32(out, High(layout.fileVersion));
    Put32(out, Low(layout.fileVersion));
    Put32(out, High(layout.productVersion));
    Put32(out, Low(layout.productVersion));
    Put32(out, 0x3F);     // dwFileFlagsMask: VS_FFI_FILEFLAGSMASK
    Put32(out, 0);        // dwFileFlags: a release build
    Put32(out, 0x40004);  // dwFileOS: VOS_NT_WINDOWS32
    Put32(out, 1);        // dwFileType: VFT_APP
    Put32(out, 0);        // dwFileSubtype
    Put32(out, 0);        // dwFileDateMS
    Put32(out, 0);        // dwFileDateLS
    return out;
}

QString DottedVersion(const std::array<quint16, 4>& v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

// ---- reading ----

quint16 Read16(QByteArrayView bytes, qsizetype offset) {
    return quint16(uchar(bytes[offset]) | (uchar(bytes[offset + 1]) << 8));
}

struct InNode {
    qsizetype end = 0;  // one past the node's last byte
    quint16 type = 0;
    QString key;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;  // limited to the node
    qsizetype childrenStart = 0;
};

// Parses the node at `offset` of `block`, which must end by `limit`. Offsets are relative
// to the start of the version block, as its alignment is.
std::optional<InNode> ParseNode(QByteArrayView block, qsizetype offset, qsizetype limit) {
    if (offset + kNodeHeaderBytes > limit) return std::nullopt;
    const quint16 length = Read16(block, offset);
    if (length < kNodeHeaderBytes || offset + length > limit) return std::nullopt;
    InNode node;
    node.end = offset + length;
    const quint16 valueLength = Read16(block, offset + 2);
    node.type = Read16(block, offset + 4);

    qsizetype pos = offset + kNodeHeaderBytes;
    bool terminated = false;
    while (pos + 2 <= node.end) {
        const quint16 unit = Read16(block, pos);
        pos += 2;
        if (unit == 0) {
            terminated = true;
            break;
        }
        node.key.append(QChar(unit));
    }
    if (!terminated) return std::nullopt;

    const qsizetype valueBytes = node.type == kText ? qsizetype(valueLength) * 2 : valueLength;
    node.valueStart = std::min(Align4(pos), node.end);
    node.valueEnd = std::min(node.valueStart + valueBytes, node.end);
    node.childrenStart = Align4(node.valueStart + valueBytes);
    return node;
}

// The child of `parent` whose key matches `key` (keys compare without regard to case,
// as the platform's own lookup does: "080404b0" and "080404B0" name the same table).
std::optional<InNode> FindChild(QByteArrayView block, const InNode& parent, const QString& key) {
    qsizetype pos = parent.childrenStart;
    while (pos + kNodeHeaderBytes <= parent.end) {
        std::optional<InNode> child = ParseNode(block, pos, parent.end);
        if (!child) return std::nullopt;
        if (child->key.compare(key, Qt::CaseInsensitive) == 0) return child;
        pos = Align4(child->end);
    }
    return std::nullopt;
}

std::optional<InNode> Query(QByteArrayView block, const InNode& root, const QStringList& path) {
    std::optional<InNode> node = root;
    for (const QString& key : path) {
        node = FindChild(block, *node, key);
        if (!node) return std::nullopt;
    }
    return node;
}

// The text value of a node up to its terminating zero (or the end of the value).
QString TextValue(QByteArrayView block, const InNode& node) {
    QString text;
    for (qsizetype pos = node.valueStart; pos + 2 <= node.valueEnd; pos += 2) {
        const quint16 unit = Read16(block, pos);
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

// The version block inside `bytes`, or an empty view. Any file that links the reader
// also holds the signature as an immediate in the reader's machine code, and the key
// as a literal, so a hit counts only when the whole header around it fits: wValueLength
// 0x34 and the key "VS_VERSION_INFO" right before the signature, and a wLength that
// covers the fixed info and stays inside the file.
QByteArrayView FindVersionBlock(QByteArrayView bytes) {
    const char signature[] = {
        char(kFixedInfoSignature & 0xFF), char((kFixedInfoSignature >> 8) & 0xFF),
        char((kFixedInfoSignature >> 16) & 0xFF), char(kFixedInfoSignature >> 24)};
    const QByteArrayView needle(signature, sizeof signature);
    const QByteArray key = Utf16z(kRootKey);
    for (qsizetype hit = bytes.indexOf(needle, kFixedInfoOffset); hit >= 0;
         hit = bytes.indexOf(needle, hit + 1)) {
        const qsizetype start = hit - kFixedInfoOffset;
        const quint16 length = Read16(bytes, start);
        if (length < kFixedInfoOffset + kFixedInfoBytes || start + length > bytes.size()) continue;
        if (Read16(bytes, start + 2) != kFixedInfoBytes) continue;
        if (bytes.sliced(start + kNodeHeaderBytes, key.size()) != QByteArrayView(key)) continue;
        return bytes.sliced(start, length);
    }
    return {};
}

}  // namespace

QByteArray TranslationEntry(quint16 language, quint16 codePage) {
    QByteArray out;
    Put16(out, language);
    Put16(out, codePage);
    return out;
}

VersionBlockLayout ProgramVersionBlockLayout(const std::array<quint16, 4>& version) {
    VersionBlockLayout layout;
    layout.fileVersion = version;
    layout.productVersion = version;
    const QString dotted = DottedVersion(version);
    layout.stringTables = {
        {QStringLiteral("080404B0"),
         {{QStringLiteral("CompanyName"), QStringLiteral("Lumtrell 开发组")},
          {QStringLiteral("FileDescription"), QStringLiteral("Lumtrell 论坛挂机签到工具")},
          {QStringLiteral("FileVersion"), dotted},
          {QStringLiteral("InternalName"), QStringLiteral("lumtrell")},
          {QStringLiteral("ProductName"), QStringLiteral("Lumtrell")},
          {QStringLiteral("ProductVersion"), dotted}}}};
    layout.translation = TranslationEntry(0x0804, 0x04B0);
    return layout;
}

QByteArray BuildVersionBlock(const VersionBlockLayout& layout) {
    OutNode root;
    root.key = kRootKey;
    root.type = kBinary;
    root.value = FixedFileInfo(layout);
    root.valueLength = quint16(root.value.size());

    if (!layout.stringTables.isEmpty()) {
        OutNode stringFileInfo{QStringLiteral("StringFileInfo"), kText, 0, {}, {}};
        for (const VersionStringTable& table : layout.stringTables) {
            OutNode tableNode{table.key, kText, 0, {}, {}};
            for (const auto& [name, value] : table.strings) {
                const QByteArray text = Utf16z(value);
                tableNode.children.append({name, kText, quint16(text.size() / 2), text, {}});
            }
            stringFileInfo.children.append(tableNode);
        }
        root.children.append(stringFileInfo);
    }

    if (layout.translation) {
        OutNode varFileInfo{QStringLiteral("VarFileInfo"), kText, 0, {}, {}};
        varFileInfo.children.append({QStringLiteral("Translation"),
                                     kBinary,
                                     quint16(layout.translation->size()),
                                     *layout.translation,
                                     {}});
        root.children.append(varFileInfo);
    }
    return Serialize(root);
}

QString FileVersionStringOf(QByteArrayView fileBytes) {
    const QByteArrayView block = FindVersionBlock(fileBytes);
    if (block.isEmpty()) return {};
    const std::optional<InNode> root = ParseNode(block, 0, block.size());
    if (!root) return {};

    const std::optional<InNode> translation =
        Query(block, *root, {QStringLiteral("VarFileInfo"), QStringLiteral("Translation")});
    if (!translation) return {};

    // Only the first entry counts; a value shorter than 4 bytes reads as zeros past its end.
    uchar b[4] = {0, 0, 0, 0};
    const qsizetype available = translation->valueEnd - translation->valueStart;
    for (qsizetype i = 0; i < 4 && i < available; ++i)
        b[i] = uchar(block[translation->valueStart + i]);
    // Language id in the high half, code page in the low half.
    const quint32 n =
        quint32(b[2]) | (quint32(b[3]) << 8) | (quint32(b[0]) << 16) | (quint32(b[1]) << 24);
    const QString hex = QString::number(n, 16).toUpper().rightJustified(8, QLatin1Char('0'));

    const std::optional<InNode> fileVersion =
        Query(block, *root, {QStringLiteral("StringFileInfo"), hex, QStringLiteral("FileVersion")});
    if (!fileVersion) return {};
    return TextValue(block, *fileVersion);
}

QString ReadFileVersionString(const QString& path) {
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    if (size <= 0) return {};
    // Executables are read in place; a file that cannot be mapped is read whole.
    if (const uchar* mapped = file.map(0, size)) {
        return FileVersionStringOf(QByteArrayView(reinterpret_cast<const char*>(mapped), size));
    }
    const QByteArray contents = file.readAll();
    return FileVersionStringOf(contents);
}

QString ShortenVersion(const QString& fileVersion) {
    // Each "." ends a part (empty parts included); the text after the last "." is a part
    // only when it is not empty.
    QStringList parts = fileVersion.split(QLatin1Char('.'));
    if (parts.last().isEmpty()) parts.removeLast();
    if (parts.size() != 4) return fileVersion;
    return parts[0] + QLatin1Char('.') + parts[1];
}

QString ReadVersionText() {
    if (!QCoreApplication::instance()) return {};
    return ShortenVersion(ReadFileVersionString(QCoreApplication::applicationFilePath()));
}

}  // namespace lumtrell
