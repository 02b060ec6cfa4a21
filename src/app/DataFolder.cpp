#include "app/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace lumtrell {

namespace {

#ifdef Q_OS_UNIX
QString UserName(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString();
}

QString UserText(uid_t uid) {
    const QString name = UserName(uid);
    return name.isEmpty() ? QStringLiteral("uid %1").arg(uid)
                          : QStringLiteral("%1 (uid %2)").arg(name).arg(uid);
}

QString GroupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry != nullptr ? QString::fromLocal8Bit(entry->gr_name)
                            : QStringLiteral("gid %1").arg(gid);
}

// The user's own private group: named after the user, and its member list names no one
// else (users whose primary group it is are not listed there; by convention that is the
// user alone).
bool IsPrivateGroupOf(gid_t gid, uid_t uid) {
    const QString user = UserName(uid);
    const group* entry = ::getgrgid(gid);
    if (user.isEmpty() || entry == nullptr || QString::fromLocal8Bit(entry->gr_name) != user) {
        return false;
    }
    for (char** member = entry->gr_mem; *member != nullptr; ++member) {
        if (QString::fromLocal8Bit(*member) != user) return false;
    }
    return true;
}

QString ModeText(mode_t mode) {
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// Why a folder with these facts is not the user's alone to write; empty when it is.
QString WriterProblem(const struct stat& info, uid_t uid) {
    if (info.st_uid != uid) {
        return QStringLiteral("belongs to %1, not to you, %2")
            .arg(UserText(info.st_uid), UserText(uid));
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        return QStringLiteral("is writable by every user (mode %1)").arg(ModeText(info.st_mode));
    }
    if ((info.st_mode & S_IWGRP) != 0 && !IsPrivateGroupOf(info.st_gid, uid)) {
        return QStringLiteral(
                   "is writable by the group %1 (mode %2), which is not your own "
                   "private group")
            .arg(GroupName(info.st_gid), ModeText(info.st_mode));
    }
    return {};
}
#endif

}  // namespace

QString PrepareDataFolder(const QString& dataDir) {
    const QString path = QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath());
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    const uid_t uid = ::geteuid();
    struct stat link {};
    if (::lstat(native.constData(), &link) != 0) {
        if (errno != ENOENT) return {};
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(native.constData(), S_IRWXU) == 0) {
            // The umask may have taken bits away, never given any; the folder is the user's
            // whole.
            ::chmod(native.constData(), S_IRWXU);
            return {};
        }
        // Made by someone else in the meantime: looked at as any folder that was there.
        if (errno != EEXIST || ::lstat(native.constData(), &link) != 0) return {};
    }
    // Whoever owns a link in the folder's place may point it elsewhere at any time.
    if (S_ISLNK(link.st_mode) && link.st_uid != uid && link.st_uid != 0) {
        return QStringLiteral("is a symbolic link of %1").arg(UserText(link.st_uid));
    }
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    return WriterProblem(info, uid);
#else
    QDir().mkpath(path);
    return {};
#endif
}

QString DataFolderRefusedText(const QString& dataDir, const QString& reason) {
    return QCoreApplication::translate(
               "lumtrell::DataFolder",
               "数据文件夹 %1 不是只由你写入的文件夹（%2）。\n\n"
               "别人可以在其中放入链接或换掉文件，所以 Lumtrell 不在这里启动。"
               "请用 --data-dir 给出一个属于你、别人不能写入的文件夹（例如 ~/lumtrell），"
               "或者改正这个文件夹的所有者和权限（chmod 700）。")
        .arg(QDir::toNativeSeparators(dataDir), reason);
}

}  // namespace lumtrell
