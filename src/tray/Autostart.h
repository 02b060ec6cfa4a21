#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

namespace lumtrell {

// The start with the desktop: an entry that runs `"<program>" --tray --data-dir "<folder>"`
// when the user logs in: `lumtrell.desktop` in the autostart folder of the config home on
// freedesktop desktops, the value "Lumtrell" of the user's Run key on Windows. The entry is
// set only when it exists, is not switched off (Hidden=true, X-GNOME-Autostart-enabled=false)
// and names exactly this program and data folder (X-Lumtrell-DataDir, or an older entry's
// identical Exec line). Set() and Remove() check what they write and return false with
// errorString() when it did not happen.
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
