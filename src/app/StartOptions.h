#pragma once

#include <QString>
#include <QStringList>

namespace lumtrell {

struct StartOptions {
    QString dataDir;    // --data-dir, empty when not given
    bool tray = false;  // --tray: start the unattended run in the tray at once
    QString language;   // --language: "zh" or "en", empty when not given
    QString exportPath;        // --export FILE: write the setup file and end
    QString importPath;        // --import FILE: take the setup file into the settings and end
    bool withSecrets = false;  // --with-secrets: the export carries the notification secrets
    QString error;      // set when the command line cannot be used
};

// Reads the program's own options: --data-dir DIR, --tray, --language zh|en, and --export FILE
// [--with-secrets] or --import FILE (one of them, without --tray). --help prints the options,
// --version the program's name and version, and either ends the program.
StartOptions ParseStartOptions(const QStringList& arguments);

// Whether the command line asks for the list of options. It is answered before the
// application is made, so that it needs no window system.
bool AsksForHelp(int argc, const char* const* argv);

// Whether the command line asks for the program's version; answered, like the help, before
// the application is made.
bool AsksForVersion(int argc, const char* const* argv);

// Answers --help (the list of options, the program named by its file name alone) or else
// --version ("lumtrell 1.3.0.0": the file name and `version`) on standard output and ends
// the program with code 0. Makes the core application it needs; call it before any other.
[[noreturn]] void AnswerAtOnce(int argc, char** argv, const QString& version);

// The command line without the options the application and its window system take for
// themselves (-platform NAME, -style=NAME, -reverse, ...), so that the program's own options
// can be checked before the application, and with it a display, is made.
QStringList WithoutWindowSystemOptions(const QStringList& arguments);

// What --help says after the options: where the data folder is, the settings file, and the
// exit codes.
QString HelpEpilogue();

// Where the settings file and the browser data live:
// - the folder given with --data-dir, above all;
// - else the executable's folder when a settings file already stands there;
// - else the user's data folder when the program runs from its installed place (the
//   package's program folder), where the user cannot be expected to keep files;
// - else the executable's folder (a build, or an unpacked copy), as always.
// The installed place is decided by where the program runs from, not by a write test:
// root can write anywhere.
QString ChooseDataDir(const QString& givenDir, const QString& executableDir,
                      const QString& installedBinDir, const QString& userDataDir);

// ChooseDataDir for this program run.
QString DataDirFor(const StartOptions& options);

// On Linux, asks Qt for X11 (xcb) unless the user chose a platform: a Wayland client can
// neither place its window nor learn that it was minimised. Call before QApplication.
void PreferX11(int argc, char** argv);

}  // namespace lumtrell
