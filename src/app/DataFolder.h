#pragma once
// The data folder holds the user's logins (the browser data), the settings and the record of
// what the pages answered. Whoever may write to it may put a link in place of a file the
// program writes, or swap the files the program reads: a folder that others control is not
// used.

#include <QString>

namespace lumtrell {

// Makes the data folder when it is not there (its parents as usual, the folder itself for
// the user alone: 0700, whatever the umask), and says why an existing one is refused: it
// belongs to another user, or other users may write to it (writable by all, or by a group
// other than the user's own private group: one named after the user, with no other
// members), or it is reached through a link of another user. Empty when the folder may be
// used, and when it cannot be made (the program then says what it cannot do there, as
// before). The reason follows the folder's name ("belongs to nobody (uid 65534), not to
// you, alice (uid 1000)", "is writable by every user (mode 0777)"); on Windows nothing is
// refused.
QString PrepareDataFolder(const QString& dataDir);

// The message box's text for a refused data folder, and the exit code of a start refused so.
QString DataFolderRefusedText(const QString& dataDir, const QString& reason);
inline constexpr int kDataFolderRefusedExitCode = 4;

}  // namespace lumtrell
