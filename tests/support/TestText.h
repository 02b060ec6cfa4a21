#pragma once
// Small helpers shared by the tests: texts as the settings file and the rules hold them,
// and file permissions as ls shows them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <string>
#include <sys/stat.h>

namespace lumtrell::test {

// The text in GB18030, the encoding of the settings file and of the rules' bytes.
inline QByteArray Gb(const QString& text) { return QStringEncoder("GB18030").encode(text); }

// The permission bits in octal, as ls and chmod show them; "none" when there is no such file.
inline std::string ModeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "none";
    return QStringLiteral("%1").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')).toStdString();
}

inline std::string Octal(mode_t mode) {
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0')).toStdString();
}

}  // namespace lumtrell::test
