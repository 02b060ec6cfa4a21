#include "signin/ValueEncoding.h"

#include <QStringEncoder>

#include "signin/TextRoutines.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

bool IsAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The encoder's name for the page's charset. document.characterSet gives the encoding's
// own name ("UTF-8", "GBK", "gb18030", "Big5", "windows-1252"); any letter case is taken.
QByteArray EncoderName(const QString& charset) {
    const QString name = charset.trimmed().toLower();
    if (name.isEmpty() || name == u"utf-8" || name == u"utf8" || name.startsWith(u"utf-16"))
        return QByteArrayLiteral("UTF-8");
    if (name == u"gbk" || name == u"x-gbk" || name == u"gb2312" || name == u"gb18030")
        return QByteArrayLiteral("GB18030");
    return name.toLatin1();
}

// The address's scheme, when it opens with one and "://": letters, digits, "+", "-", ".".
bool IsScheme(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Where the address's path (or query, or fragment) begins: at the first "/", "?" or "#"
// after its "scheme://", or after its start when it has none ("bbs.example.com/x").
qsizetype PathStart(const QByteArray& address) {
    qsizetype from = 0;
    const qsizetype marker = address.indexOf("://");
    if (marker > 0 && IsScheme(address.left(marker))) from = marker + 3;
    for (qsizetype pos = from; pos < address.size(); pos += CharLengthAt(address, pos)) {
        const char c = address[pos];
        if (c == '/' || c == '?' || c == '#') return pos;
    }
    return address.size();
}

// The text (GB18030 bytes) as it is sent: ASCII bytes as written but a space, which becomes
// `space`; every run of other characters percent-encoded in the page's charset. The walk
// goes by characters, so a trail byte in the ASCII range ("丂" is 81 40) stays with its
// character.
QByteArray EncodeBeyondAscii(const QByteArray& text, const QByteArray& space,
                             const QString& charset) {
    QByteArray out;
    for (qsizetype pos = 0; pos < text.size();) {
        if (IsAsciiByte(text[pos])) {
            if (text[pos] == ' ')
                out += space;
            else
                out += text[pos];
            ++pos;
            continue;
        }
        qsizetype end = pos;
        while (end < text.size() && !IsAsciiByte(text[end])) end += CharLengthAt(text, end);
        out +=
            BytesInPageCharset(FromGb18030(text.mid(pos, end - pos)), charset).toPercentEncoding();
        pos = end;
    }
    return out;
}

}  // namespace

// One character at a time, so that a character the charset lacks can be told and written
// as a browser writes it; UTF-8 has every character.
QByteArray BytesInPageCharset(const QString& text, const QString& charset) {
    const QByteArray name = EncoderName(charset);
    if (name == "UTF-8") return text.toUtf8();
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return text.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QStringView character = QStringView(text).mid(i, length);
        encoder.resetState();
        QByteArray encoded = encoder.encode(character);
        if (encoder.hasError()) {
            const char32_t code = length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                              : char32_t(text[i].unicode());
            encoded = "&#" + QByteArray::number(quint32(code)) + ';';
        }
        bytes += encoded;
        i += length;
    }
    return bytes;
}

// Matched as ReplaceAllIgnoreCase matches the placeholder: a text of the placeholder's
// length that the replacement empties.
bool PlaceholderOpens(const QByteArray& target, const QByteArray& placeholder) {
    return !placeholder.isEmpty() && target.size() >= placeholder.size() &&
           ReplaceAllIgnoreCase(target.left(placeholder.size()), placeholder, QByteArray()).isEmpty();
}

// Qt's percent encoding keeps exactly the unreserved set, A-Z, a-z, 0-9 and "-._~", and
// writes upper-case hex digits. A space kept out of it becomes the form's "+".
QByteArray EncodeFormValue(const QString& value, const QString& charset) {
    return BytesInPageCharset(value, charset).toPercentEncoding(" ").replace(' ', '+');
}

QByteArray EncodeUrlComponent(const QString& value, const QString& charset) {
    return BytesInPageCharset(value, charset).toPercentEncoding();
}

QByteArray FillGetTarget(const QByteArray& target, const QByteArray& placeholder,
                         const QString& value, const QString& charset) {
    const QByteArray encoded = EncodeUrlComponent(value, charset);
    if (PlaceholderOpens(target, placeholder)) {
        return ToGb18030(value) +
               ReplaceAllIgnoreCase(target.mid(placeholder.size()), placeholder, encoded);
    }
    return ReplaceAllIgnoreCase(target, placeholder, encoded);
}

QByteArray FillPostData(const QByteArray& data, const QByteArray& placeholder, const QString& value,
                        const QString& charset) {
    return ReplaceAllIgnoreCase(data, placeholder, EncodeFormValue(value, charset));
}

QString AddressToSend(const QByteArray& address, const QString& charset) {
    const qsizetype path = PathStart(address);
    return FromGb18030(address.left(path)) +
           QString::fromLatin1(
               EncodeBeyondAscii(address.mid(path), QByteArrayLiteral("%20"), charset));
}

QByteArray PostDataToSend(const QByteArray& data, const QString& charset) {
    return EncodeBeyondAscii(data, QByteArrayLiteral("+"), charset);
}

}  // namespace lumtrell
