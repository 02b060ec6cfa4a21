#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

namespace lumtrell {

// The start with the desktop: an autostart entry that runs this program in the tray, with
// its data folder, when the user logs in. It reads
//
//     "<program>" --tray --data-dir "<data folder>"
//
// Where it lives:
// - freedesktop desktops (Linux and the like): the desktop entry `lumtrell.desktop` in the
//   `autostart` folder of the user's config home ($XDG_CONFIG_HOME, or ~/.config when that
//   is unset or not an absolute path);
// - Windows: the value "Lumtrell" of the current user's Run key,
//   HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, written through
//   QSettings in native format.
//
// Beside the keys a desktop reads, the entry names its data folder in a key of our own,
// `X-Lumtrell-DataDir=<absolute data folder>`, and its program in `TryExec`. The entry is
// "set" only when it exists, is not switched off (Hidden=true, or
// X-GNOME-Autostart-enabled=false, as the desktops' session settings write it) and names
// exactly the given program and data folder; an entry left by another copy of the program
// or for another data folder counts as not set, and Set() replaces it. An entry written
// before the data folder had its key is set when its Exec line is, to the byte, the one
// Set() writes now. Paths are compared as absolute, cleaned paths (on Windows without
// regard to case).
//
// Every write is checked: Set() and Remove() return false and leave a message in
// errorString() when the entry could not be written or removed; they never claim what did
// not happen. No GUI: the tray menu's checkable item "开机自动托盘挂机" calls IsSet() for its
// check mark and Set() or Remove() when clicked, e.g.
//
//     Autostart autostart = Autostart::ForCurrentUser();
//     const QString program = QCoreApplication::applicationFilePath();
//     item->setChecked(autostart.IsSet(program, dataDir));
//     ...
//     const bool done = wanted ? autostart.Set(program, dataDir) : autostart.Remove();
//     if (!done) /* show autostart.errorString(); re-read the check mark with IsSet() */;
class Autostart {
public:
    // The current user's autostart: the Run key on Windows, elsewhere the freedesktop entry
    // under ConfigHomeFromEnvironment().
    static Autostart ForCurrentUser();

    // The freedesktop entry under `configHome` (its `autostart` folder), on any platform.
    static Autostart InConfigHome(const QString& configHome);

    // Whether the entry exists, is on, and starts `program` in the tray with `dataDir`.
    bool IsSet(const QString& program, const QString& dataDir) const;

    // Writes the entry for `program` and `dataDir` (the autostart folder is made when
    // missing; a file is replaced atomically). False, with errorString(), on any failure.
    bool Set(const QString& program, const QString& dataDir);

    // Removes the entry. True when there is none afterwards (also when there was none).
    bool Remove();

    // Where the entry lives: the desktop entry's path, or the registry key and value name.
    QString location() const;

    // What went wrong in the last Set() or Remove() that failed; empty after a success.
    QString errorString() const { return error_; }

private:
    enum class Store { DesktopEntry, WindowsRun };
    Autostart(Store store, QString location) : store_(store), location_(std::move(location)) {}

    Store store_;
    QString location_;
    QString error_;
};

// The config home of the freedesktop base-directory rules: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config.
QString ConfigHomeFromEnvironment();

// <configHome>/autostart/lumtrell.desktop
QString AutostartEntryPath(const QString& configHome);

// The autostart desktop entry's text for `program` and `dataDir`.
QByteArray AutostartDesktopEntry(const QString& program, const QString& dataDir);

// Its Exec value, "<program>" --tray --data-dir "<dir>", quoted by the Desktop Entry rules:
// the two paths (absolute, cleaned) in double quotes with `"`, `` ` ``, `$` and `\` escaped
// and `%` doubled; then the string escapes of any desktop entry value (`\` doubled, newline,
// tab and carriage return as \n, \t, \r). This is the value as the file holds it. The
// values of TryExec and X-Lumtrell-DataDir are the paths with the same string escapes (and
// a blank at either end as \s).
QString AutostartExecLine(const QString& program, const QString& dataDir);

// The Run value's command line for `program` and `dataDir`, quoted as Windows programs
// read their command line (backslashes before a quote doubled).
QString WindowsRunCommand(const QString& program, const QString& dataDir);

}  // namespace lumtrell
