#include "config/OwnFile.h"

#include <QFileInfo>

#include "config/AtomicFile.h"
#include "config/SettingsFile.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace lumtrell {

namespace {

QString SymLinkProblem() { return QStringLiteral("is a symbolic link, which is not followed"); }
QString NoFileProblem() { return QStringLiteral("is not a regular file"); }

}  // namespace

QString OwnFileProblem(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) return SymLinkProblem();
    if (info.exists() && !info.isFile()) return NoFileProblem();
    return {};
}

bool OpenOwnFile(QFile& file, const QString& path, OwnFileAccess access, QString* problem) {
    const auto refuse = [&](QString text) {
        if (problem != nullptr) *problem = std::move(text);
        return false;
    };
#ifdef Q_OS_UNIX
    const bool append = access == OwnFileAccess::Append;
    // O_NOFOLLOW: a link in the file's place fails the open (ELOOP) and stays as it is.
    // O_NONBLOCK: a FIFO there does not hold the open; the descriptor goes back to blocking
    // once it is known to be a regular file.
    const int flags =
        (append ? O_WRONLY | O_CREAT | O_APPEND : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) return refuse(SymLinkProblem());
        if (error == ENXIO) return refuse(NoFileProblem());  // a FIFO without a reader
        return refuse(QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(NoFileProblem());
    }
    // The umask only takes bits away, so a new file is 0600 already; a file an older version
    // made readable by others is the user's alone from now on.
    if (append && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && info.st_uid == ::geteuid()) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QIODevice::OpenMode mode =
        append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::ReadOnly;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    return true;
#else
    // No links to fear where there are no Unix permissions to keep; the checks that can be
    // made are.
    if (const QString why = OwnFileProblem(path); !why.isEmpty()) return refuse(why);
    file.setFileName(path);
    const QIODevice::OpenMode mode = access == OwnFileAccess::Append
                                         ? QIODevice::WriteOnly | QIODevice::Append
                                         : QIODevice::ReadOnly;
    if (!file.open(mode)) return refuse(file.errorString());
    return true;
#endif
}

std::optional<QByteArray> ReadOwnSmallFile(const QString& path, const char* without) {
    if (!QFile::exists(path) && !QFileInfo(path).isSymLink()) return std::nullopt;
    QFile file;
    QString problem;
    if (!OpenOwnFile(file, path, OwnFileAccess::Read, &problem)) {
        qWarning("%s: %s; %s", qPrintable(path), qPrintable(problem), without);
        return std::nullopt;
    }
    if (file.size() > kMaxSettingsFileBytes) return std::nullopt;
    return file.readAll();
}

bool ReplaceOwnFile(const QString& path, const QByteArray& bytes, const char* without) {
    QString problem = OwnFileProblem(path);
    if (problem.isEmpty()) problem = SettingsFileProblem(path);
    if (!problem.isEmpty()) {
        qWarning("%s: %s; %s", qPrintable(path), qPrintable(problem), without);
        return false;
    }
    // For the user's eyes alone, an older file too.
    const std::optional<QString> failed = WriteFileAtomically(path, bytes, kOwnFilePermissions);
    if (failed) qWarning("%s: %s; %s", qPrintable(path), qPrintable(*failed), without);
    return !failed;
}

}  // namespace lumtrell
