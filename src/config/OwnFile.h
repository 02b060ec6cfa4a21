#pragma once
// Files of the program's own in the data folder (the record log, window.ini, the lock): they
// are the user's alone, and a symbolic link in their place is never followed, so that what
// stands there cannot send the program's writes into another file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace lumtrell {

// Why path cannot be one of the program's own files, for the user ("is a symbolic link,
// which is not followed", to follow the file's name): a symbolic link stands
// there (whatever it points to), or something that is not a regular file. Empty when a
// regular file is there, and when nothing is. Looks at the path itself, not through a link.
QString OwnFileProblem(const QString& path);

// Opens the program's own file at path in file, for reading, or for appending and made when
// it is not there. A new file is the user's alone whatever the umask (0600); an existing one
// opened for appending is made so too. A symbolic link, or anything but a regular file, in
// its place is refused and left as it is (the open itself does not follow the link, and a
// FIFO does not hold it): false, and problem says why.
enum class OwnFileAccess { Read, Append };
bool OpenOwnFile(QFile& file, const QString& path, OwnFileAccess access,
                 QString* problem = nullptr);

// The permissions of the program's own files: read and write for the user alone.
inline constexpr QFileDevice::Permissions kOwnFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The whole of a small file of the program's own at path (window.ini, the day's sign-in):
// nothing when no file is there, when it is far too large, or when it cannot be opened as
// one of the program's own files. The last is warned on standard error, `without` saying what
// the program does without the file ("the window opens at its designed size").
std::optional<QByteArray> ReadOwnSmallFile(const QString& path, const char* without);

// Puts bytes in the place of the program's own file at path in one step: a new file beside
// the old one, the user's alone, flushed and checked, then swapped in; never written in
// place, where a full disk or a kill would cut it. Nothing is written over something that
// is no regular file nor through a link in its place. False when nothing changed, warned
// on standard error with `without` as above.
bool ReplaceOwnFile(const QString& path, const QByteArray& bytes, const char* without);

}  // namespace lumtrell
