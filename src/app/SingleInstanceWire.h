#pragma once
// What passes between a later start and the running program: the request a later start sends
// over the local socket, and the file in the data folder that names the socket when it could
// not be made in its usual place. Both readers are strict: anything but what this program
// writes is refused.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lumtrell {

// The one request: show the window.
inline constexpr char kShowRequest[] = "show\n";
// The answer once the window is shown.
inline constexpr char kShownAnswer[] = "shown\n";

enum class RequestRead {
    Incomplete,  // a beginning of the request: wait for the rest
    Show,        // the whole request, and nothing after it
    Refused,     // anything else: the connection is ended at once
};

// Reads everything received so far on one connection.
RequestRead ReadShowRequest(QByteArrayView received);

// The longest socket path a Unix socket address holds (sun_path less its closing NUL).
inline constexpr qsizetype kMaxSocketPathBytes = 107;

// The socket record's content for a socket path, and the path read back from it: one
// absolute path of at most kMaxSocketPathBytes bytes of UTF-8 with no control character,
// ended by a line feed, and nothing else. Empty when the content is anything else.
QByteArray SocketRecordFor(const QString& socketPath);
QString ReadSocketRecord(QByteArrayView content);

}  // namespace lumtrell
