/*
 * Turns typed addresses into URLs, checks that an address is an http or https address with a host,
 * and splits header text into name and value pairs. IsWebAddress calls AddressToUrl so that it
 * judges the same URL a box would open.
 */
#include "browser/BrowserRequest.h"

namespace lumtrell {

QUrl AddressToUrl(const QString& address) {
    // Text of blanks only is refused before fromUserInput sees it, so "  " gives an empty URL.
    if (address.trimmed().isEmpty()) return {};
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() ? url : QUrl();
}

QList<QPair<QByteArray, QByteArray>> ParseHeaderText(const QByteArray& text) {
    QList<QPair<QByteArray, QByteArray>> headers;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // colon is -1 for a line without a colon and 0 for one that starts with it, as in ":x";
        // both lines are passed over.
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        if (name.isEmpty()) continue;
        headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return headers;
}

bool IsWebAddress(const QString& address) {
    const QString text = address.trimmed();
    const QUrl written(text);
    const QString scheme = written.scheme();
    if (!written.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (written.host().isEmpty()) return false;
    // What the box opens is its own reading of the address: it must be the same web address.
    const QUrl opened = AddressToUrl(address);
    return opened.scheme() == scheme && opened.host() == written.host();
}

}  // namespace lumtrell
