#include "signin/ValueEncoding.h"

#include "signin/TextRoutines.h"
#include "text/Gb18030.h"

namespace lumtrell {

// Matched as ReplaceAllIgnoreCase matches the placeholder: a text of the placeholder's
// length that the replacement empties.
bool PlaceholderOpens(const QByteArray& target, const QByteArray& placeholder) {
    return !placeholder.isEmpty() && target.size() >= placeholder.size() &&
           ReplaceAllIgnoreCase(target.left(placeholder.size()), placeholder, QByteArray()).isEmpty();
}

// Qt's percent encoding keeps exactly the unreserved set, A-Z, a-z, 0-9 and "-._~", and
// writes upper-case hex digits. A space kept out of it becomes the form's "+".
QByteArray EncodeFormValue(const QString& value) {
    return value.toUtf8().toPercentEncoding(" ").replace(' ', '+');
}

QByteArray EncodeUrlComponent(const QString& value) { return value.toUtf8().toPercentEncoding(); }

QByteArray FillGetTarget(const QByteArray& target, const QByteArray& placeholder,
                         const QString& value) {
    const QByteArray encoded = EncodeUrlComponent(value);
    if (PlaceholderOpens(target, placeholder)) {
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
