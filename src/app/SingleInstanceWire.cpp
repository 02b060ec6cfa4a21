/*
 * Builds and checks the bytes on the wire. ReadShowRequest sorts what a connection has sent so
 * far. The socket record is one UTF-8 path ended by a newline, and it is read back only when it is
 * absolute, short enough and free of control characters.
 */
#include "app/SingleInstanceWire.h"

namespace lumtrell {

RequestRead ReadShowRequest(QByteArrayView received) {
    const QByteArrayView request(kShowRequest);
    if (received == request) return RequestRead::Show;
    // A true prefix of the request is waiting for more. The request with any byte after it is
    // Refused.
    if (received.size() < request.size() && request.startsWith(received)) {
        return RequestRead::Incomplete;
    }
    return RequestRead::Refused;
}

QByteArray SocketRecordFor(const QString& socketPath) { return socketPath.toUtf8() + '\n'; }

QString ReadSocketRecord(QByteArrayView content) {
    if (!content.endsWith('\n')) return {};
    const QByteArrayView path = content.chopped(1);
    if (path.isEmpty() || path.size() > kMaxSocketPathBytes || !path.startsWith('/')) return {};
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
    }
    const QString text = QString::fromUtf8(path);
    // Bytes that are no UTF-8 would not come back as they were written.
    if (text.toUtf8() != path) return {};
    return text;
}

}  // namespace lumtrell
