#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrell {

// What a rule sends, encoded as the site page's own form would send it. A browser encodes
// a form's fields, and the query of an address its page opens, in the page's charset
// (document.characterSet); so does the rule, for its own text beyond ASCII and for the
// value read from the page. ASCII is charset-free: an ASCII rule or value sends the same
// bytes whatever the page.
//
// `charset` is the page's document.characterSet; empty when it is not known.

// The bytes a form on a page of this charset sends for the text: UTF-8 for a UTF-8 page, a
// UTF-16 page (whose forms send UTF-8), a page of unknown charset or of one Qt cannot
// encode; GB18030 for a GBK, GB2312 or GB18030 page (GB18030 keeps GBK's bytes); the
// page's charset otherwise. A character the charset lacks becomes "&#<decimal code>;", as
// a browser sends it.
QByteArray BytesInPageCharset(const QString& text, const QString& charset);

// Both value encodings take the value's bytes in the page's charset, keep A-Z, a-z, 0-9
// and "-._~" as they are and write every other byte as "%" and two upper-case hex digits.
// A hex or alphanumeric token is therefore sent byte for byte as read.

// application/x-www-form-urlencoded, as a form's post data: a space becomes "+".
QByteArray EncodeFormValue(const QString& value, const QString& charset = QString());

// A component of an address (path or query): a space becomes "%20".
QByteArray EncodeUrlComponent(const QString& value, const QString& charset = QString());

// Whether the target starts with the placeholder, in any ASCII letter case: the target's
// address is then taken from the page (see FillGetTarget).
bool PlaceholderOpens(const QByteArray& target, const QByteArray& placeholder);

// A "G" rule's target (GB18030 bytes) with every occurrence of the placeholder, in any
// ASCII letter case, replaced by the value as a URL component. A placeholder that opens
// the target takes the whole address from the page: that one occurrence gets the value
// as read (its GB18030 bytes, encoded with the rule's text by AddressToSend), the later
// ones are encoded.
QByteArray FillGetTarget(const QByteArray& target, const QByteArray& placeholder,
                         const QString& value, const QString& charset = QString());

// A "P" rule's post data (GB18030 bytes) with every occurrence of the placeholder, in
// any ASCII letter case, replaced by the value form-encoded.
QByteArray FillPostData(const QByteArray& data, const QByteArray& placeholder, const QString& value,
                        const QString& charset = QString());

// The address a rule opens or posts to, from its text (GB18030 bytes, a value already
// filled in): every character beyond ASCII percent-encoded in the page's charset and a
// space as "%20"; every other ASCII byte as written, so a "%xx" typed stays as typed. The
// scheme and host stay as written: the box writes a host name beyond ASCII in its ASCII
// form, as a browser does.
QString AddressToSend(const QByteArray& address, const QString& charset);

// A "P" rule's body, from its post data (GB18030 bytes, a value already filled in): every
// character beyond ASCII percent-encoded in the page's charset and a space as "+", as a
// form sends them; every other ASCII byte as written.
QByteArray PostDataToSend(const QByteArray& data, const QString& charset);

}  // namespace lumtrell
