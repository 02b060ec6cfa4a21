#pragma once
// How the box turns what it is given into what the engine loads. Kept apart from the
// widget so the rules can be checked without starting the engine.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace lumtrell {

// The URL for an address as the user typed it: "bbs.example.com" becomes
// "http://bbs.example.com", a full address stays as it is. An address that names nothing
// (empty text, blanks) gives an empty URL.
QUrl AddressToUrl(const QString& address);

// Whether the address, as a browser box would open it, is an http or https address with a
// host, written out with its scheme: no script, data, file or browser-internal address,
// nothing relative. A page's value and a push service's address open nothing else.
bool IsWebAddress(const QString& address);

// The headers in a header text of lines "Name: value". The value is taken after the colon
// without the blanks around it; lines without a name are passed over.
QList<QPair<QByteArray, QByteArray>> ParseHeaderText(const QByteArray& text);

}  // namespace lumtrell
