#include "config/AtomicFile.h"

#include <QSaveFile>

namespace lumtrell {

std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                           std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (permissions) file.setPermissions(*permissions);
    // A small write only fills the buffer: a full disk shows at the flush, which the commit
    // would not notice failing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace lumtrell
