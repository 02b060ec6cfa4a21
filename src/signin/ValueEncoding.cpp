#include "signin/ValueEncoding.h"

#include "signin/TextRoutines.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

bool Unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

QByteArray PercentEncode(const QString& value, const char* space) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (Unreserved(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append(space);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        }
    }
    return out;
}

// Whether the text starts with the placeholder, matched as ReplaceAllIgnoreCase matches
// it: a text of the placeholder's length that the replacement empties.
bool StartsWithPlaceholder(const QByteArray& text, const QByteArray& placeholder) {
    return !placeholder.isEmpty() && text.size() >= placeholder.size() &&
           ReplaceAllIgnoreCase(text.left(placeholder.size()), placeholder, QByteArray()).isEmpty();
}

}  // namespace

QByteArray EncodeFormValue(const QString& value) { return PercentEncode(value, "+"); }

QByteArray EncodeUrlComponent(const QString& value) { return PercentEncode(value, "%20"); }

QByteArray FillGetTarget(const QByteArray& target, const QByteArray& placeholder,
                         const QString& value) {
    const QByteArray encoded = EncodeUrlComponent(value);
    if (StartsWithPlaceholder(target, placeholder)) {
        return ToGb18030(value) +
               ReplaceAllIgnoreCase(target.mid(placeholder.size()), placeholder, encoded);
    }
    return ReplaceAllIgnoreCase(target, placeholder, encoded);
}

QByteArray FillPostData(const QByteArray& data, const QByteArray& placeholder,
                        const QString& value) {
    return ReplaceAllIgnoreCase(data, placeholder, EncodeFormValue(value));
}

}  // namespace lumtrell
