// What a later start and the running program exchange: the request read off the local
// socket, and the record in the data folder that names the socket. Neither reader takes
// anything this program would not write: the request is taken whole or waited for only
// while it can still become the request, and a record reads back only as the path that
// writes it, byte for byte.

#include <QString>
#include <algorithm>

#include "FuzzChecks.h"
#include "app/SingleInstanceWire.h"

namespace lumtrell::fuzz {
namespace {

void CheckRequest(const QByteArray& received) {
    const QByteArray request(kShowRequest);
    const RequestRead read = ReadShowRequest(received);
    FUZZ_CHECK((read == RequestRead::Show) == (received == request),
               "the request is not read as itself: " + Shown(received));
    FUZZ_CHECK((read == RequestRead::Incomplete) ==
                   (received.size() < request.size() && request.startsWith(received)),
               "waited for the rest of " + Shown(received));
    // Bytes arrive in pieces: a connection that is refused is refused for good.
    if (read == RequestRead::Refused) {
        FUZZ_CHECK(ReadShowRequest(received + request) == RequestRead::Refused,
                   "more bytes after a refused beginning were taken: " + Shown(received));
    }
}

void CheckRecord(const QByteArray& content) {
    const QString path = ReadSocketRecord(content);
    if (path.isEmpty()) return;
    FUZZ_CHECK(SocketRecordFor(path) == content,
               "the record does not write back: " + Shown(content));
    FUZZ_CHECK(path.startsWith(QLatin1Char('/')), "a relative socket path: " + Shown(content));
    FUZZ_CHECK(path.toUtf8().size() <= kMaxSocketPathBytes, "a path too long: " + Shown(content));
    for (const QChar c : path) {
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F,
                   "a control character: " + Shown(content));
    }
}

void CheckPath(const QByteArray& bytes) {
    // A path the program writes reads back as itself, or not at all.
    const QString path = QString::fromUtf8(bytes);
    const QString read = ReadSocketRecord(SocketRecordFor(path));
    FUZZ_CHECK(read.isEmpty() || read == path, "another path read back for " + Shown(bytes));
    const bool fits =
        path.startsWith(QLatin1Char('/')) && path.toUtf8().size() <= kMaxSocketPathBytes &&
        std::none_of(path.cbegin(), path.cend(),
                     [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    FUZZ_CHECK(read.isEmpty() != fits, "a path that fits is not read back: " + Shown(bytes));
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell::fuzz;
    const QByteArray bytes = Bytes(data, size);
    CheckRequest(bytes);
    CheckRecord(bytes);
    CheckPath(bytes);
    return 0;
}
