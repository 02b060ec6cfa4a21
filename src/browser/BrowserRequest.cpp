#include "browser/BrowserRequest.h"

namespace lumtrell {

QUrl AddressToUrl(const QString& address) {
    if (address.trimmed().isEmpty()) return {};
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() ? url : QUrl();
}

QList<QPair<QByteArray, QByteArray>> ParseHeaderText(const QByteArray& text) {
    QList<QPair<QByteArray, QByteArray>> headers;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        if (name.isEmpty()) continue;
        headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return headers;
}

}  // namespace lumtrell
