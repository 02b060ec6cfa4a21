#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrell {

// Values read from a page, encoded as a browser sends them, before they take the place of
// a rule's placeholder. The rule's own bytes are never touched: only the value is encoded.
//
// Both encodings take the value's UTF-8 bytes, keep A-Z, a-z, 0-9 and "-._~" as they
// are and write every other byte as "%" and two upper-case hex digits. A hex or
// alphanumeric token is therefore sent byte for byte as read.

// application/x-www-form-urlencoded, as a form's post data: a space becomes "+".
QByteArray EncodeFormValue(const QString& value);

// A component of an address (path or query): a space becomes "%20".
QByteArray EncodeUrlComponent(const QString& value);

// Whether the target starts with the placeholder, in any ASCII letter case: the target's
// address is then taken from the page (see FillGetTarget).
bool PlaceholderOpens(const QByteArray& target, const QByteArray& placeholder);

// A "G" rule's target (GB18030 bytes) with every occurrence of the placeholder, in any
// ASCII letter case, replaced by the value as a URL component. A placeholder that opens
// the target takes the whole address from the page: that one occurrence gets the value
// as read (its GB18030 bytes), the later ones are encoded.
QByteArray FillGetTarget(const QByteArray& target, const QByteArray& placeholder,
                         const QString& value);

// A "P" rule's post data (GB18030 bytes) with every occurrence of the placeholder, in
// any ASCII letter case, replaced by the value form-encoded.
QByteArray FillPostData(const QByteArray& data, const QByteArray& placeholder,
                        const QString& value);

}  // namespace lumtrell
