/*
 * Reads the command line in stages. AsksForHelp and AsksForVersion scan the raw argv by exact
 * match before any application exists, and AnswerAtOnce then makes a bare core application only to
 * print the help or version and end. WithoutWindowSystemOptions strips the options Qt and its
 * window system take, so that ParseStartOptions can check the program's own options before a
 * display is needed. AddOptions is shared by both parsers, so the help text and the parsing name
 * the same options. ChooseDataDir then picks the data folder, and PreferX11 sets the platform
 * before QApplication reads it.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "app/Language.h"
#include "config/SettingsFile.h"

namespace lumtrell {

namespace {

// The fields are in the order ParseStartOptions unpacks them by structured binding; a field added
// here must be added there in the same place.
struct OptionSet {
    QCommandLineOption dataDir;
    QCommandLineOption tray;
    QCommandLineOption language;
    QCommandLineOption exportTo;
    QCommandLineOption importFrom;
    QCommandLineOption withSecrets;
};

// Registers every option on `parser` and hands back the option objects, so callers can ask isSet
// and value by object rather than by spelling; help and version come last in the help text.
OptionSet AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Keeps forum sessions alive and signs in to forums."));
    OptionSet options{
        QCommandLineOption(QStringLiteral("data-dir"),
                           QStringLiteral("Keep the settings file and the browser data in <dir>."),
                           QStringLiteral("dir")),
        QCommandLineOption(
            QStringLiteral("tray"),
            QStringLiteral("Start the unattended run in the tray at once, as the one-click tray "
                           "button does.")),
        QCommandLineOption(QStringLiteral("language"),
                           QStringLiteral("Show the window's texts in <lang>: zh (Chinese) or en "
                                          "(English). Without it, the settings file's language= "
                                          "and then the desktop's language decide."),
                           QStringLiteral("lang")),
        QCommandLineOption(
            QStringLiteral("export"),
            QStringLiteral("Write the setup (sites, names, intervals, sign-in rules, plan, "
                           "notification channel without its secrets) to <file> as JSON, "
                           "and end. Needs no display."),
            QStringLiteral("file")),
        QCommandLineOption(
            QStringLiteral("import"),
            QStringLiteral("Take the setup in <file> into the settings file, print what "
                           "changed, and end. Refused while a Lumtrell runs on the data "
                           "folder. Needs no display."),
            QStringLiteral("file")),
        QCommandLineOption(
            QStringLiteral("with-secrets"),
            QStringLiteral("With --export: the file also carries the notification token "
                           "and the key in the notification address."))};
    parser.addOption(options.dataDir);
    parser.addOption(options.tray);
    parser.addOption(options.language);
    parser.addOption(options.exportTo);
    parser.addOption(options.importFrom);
    parser.addOption(options.withSecrets);
    parser.addHelpOption();
    parser.addVersionOption();
    return options;
}

// Whether an argument after the program's name is one of the options.
bool HasAnyOf(int argc, const char* const* argv, std::initializer_list<const char*> options) {
    // Starts at 1 to pass over the program's name, and compares whole arguments only, so
    // "--helpme" or "-hv" does not count.
    for (int i = 1; i < argc; ++i) {
        for (const char* option : options) {
            if (std::strcmp(argv[i], option) == 0) return true;
        }
    }
    return false;
}

}  // namespace

bool AsksForHelp(int argc, const char* const* argv) {
    return HasAnyOf(argc, argv, {"-h", "--help", "-?", "--help-all"});
}

bool AsksForVersion(int argc, const char* const* argv) {
    return HasAnyOf(argc, argv, {"-v", "--version"});
}

void AnswerAtOnce(int argc, char** argv, const QString& version) {
    // The usage line names the program as it was started, often with its whole path (a
    // build folder, say): its file name says the same. Qt takes the arguments from argv
    // when they differ from the process's own, on Windows too.
    QByteArray name = argc > 0 ? QFile::encodeName(QFileInfo(QFile::decodeName(argv[0])).fileName())
                               : QByteArray();
    // argv[0] may be absent (argc 0) or have no file name; the usage line then names the program
    // "lumtrell".
    if (name.isEmpty()) name = "lumtrell";
    // A copy of argv with its first entry replaced and a closing null added, as argv has. For argc
    // 2, {"/build/lumtrell", "--version"} becomes {"lumtrell", "--version", null} with count 2;
    // for argc 0, {null} becomes {"lumtrell", null} with count 1.
    std::vector<char*> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.push_back(nullptr);
    arguments[0] = name.data();
    arguments.push_back(nullptr);
    int count = int(arguments.size()) - 1;
    // QCoreApplication keeps a reference to `count` and the array, and arguments[0] points into
    // `name`; all three live until this function ends the program.
    QCoreApplication core(count, arguments.data());
    QCoreApplication::setApplicationVersion(version);
    QCommandLineParser parser;
    AddOptions(parser);
    // Help is answered before version, so "--help --version" prints only the help, followed by the
    // epilogue.
    if (AsksForHelp(argc, argv)) {
        std::fputs(qPrintable(parser.helpText() + HelpEpilogue()), stdout);
        std::fflush(stdout);
        std::exit(0);
    }
    // QCommandLineParser::showVersion prints the name and version and exits with code 0, which is
    // what makes this function never return.
    parser.showVersion();
}

QStringList WithoutWindowSystemOptions(const QStringList& arguments) {
    // The options the application and its window system take out of the command line
    // before the program reads it, with a value or without; each may be written with one
    // dash or two, those with a value also as -option=value.
    static const QStringList withValue = {
        QStringLiteral("platform"),  QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"), QStringLiteral("geometry"),
        QStringLiteral("title"),     QStringLiteral("icon"),
        QStringLiteral("display"),   QStringLiteral("name"),
        QStringLiteral("session"),   QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("visual"),
        QStringLiteral("qmljsdebugger")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("nograb"),
                                      QStringLiteral("dograb"),  QStringLiteral("sync"),
                                      QStringLiteral("widgetcount"),
                                      QStringLiteral("testability")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The program's name, every argument without a leading dash, and a lone "--" are kept
        // untouched.
        if (i == 0 || !argument.startsWith(u'-') || argument == QStringLiteral("--")) {
            kept.append(argument);
            continue;
        }
        // One or two leading dashes are dropped: "--style=fusion" and "-style=fusion" both give
        // "style=fusion".
        const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        // The "=value" spelling of these does not match here ("data-dir=x" is not "data-dir") and
        // falls through to be kept unchanged below.
        if (name == QStringLiteral("data-dir") || name == QStringLiteral("language") ||
            name == QStringLiteral("export") || name == QStringLiteral("import")) {
            // The program's own options with a value: the value is never an option.
            kept.append(argument);
            // The next argument is kept even if it starts with a dash, so "--data-dir -platform"
            // keeps "-platform" as the folder. When the option is last, there is no value to take.
            if (i + 1 < arguments.size()) kept.append(arguments.at(++i));
            continue;
        }
        // "-style=fusion" is dropped whole; "-style fusion" drops both arguments; "-reverse" is
        // dropped alone.
        if (equals >= 0) {
            if (withValue.contains(name.left(equals))) continue;
        } else if (withValue.contains(name)) {
            // When the option is last there is no value, and the loop simply ends.
            ++i;  // its value
            continue;
        } else if (flags.contains(name)) {
            continue;
        }
        // Anything unknown is kept so that ParseStartOptions can report it.
        kept.append(argument);
    }
    return kept;
}

// The data-folder order listed here is the one ChooseDataDir below follows.
QString HelpEpilogue() {
    return QStringLiteral(
        "\n"
        "Data folder (the settings file and the browser data), the first that applies:\n"
        "  the folder given with --data-dir;\n"
        "  the program's own folder, when a settings file stands there;\n"
        "  ~/.local/share/Lumtrell, for the installed program;\n"
        "  else the program's own folder (a build, or an unpacked copy).\n"
        "\n"
        "Settings file: Lumtrek配置文件.ini in the data folder (GB18030).\n"
        "Run record: lumtrell-record.log in the data folder.\n"
        "\n"
        "Exit codes:\n"
        "  0  ended normally, or a running Lumtrell on the same data folder showed its window\n"
        "  2  the command line cannot be used (the reason on standard error)\n"
        "  3  the data folder is held by a Lumtrell that does not answer\n"
        "  4  the data folder is refused because others control it\n"
        "\n"
        "--export and --import end with:\n"
        "  0  the file was written, or the import is in the settings file (or changed nothing)\n"
        "  1  the settings file could not be written (nothing changed)\n"
        "  2  the file cannot be written or read, or is no usable setup (the reason on standard "
        "error)\n"
        "  3  a running Lumtrell holds the data folder (import only; nothing changed)\n"
        "  4  the data folder is refused because others control it\n");
}

StartOptions ParseStartOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    // Unpacked by position, so this list must follow OptionSet's field order.
    const auto [dataDir, tray, language, exportTo, importFrom, withSecrets] = AddOptions(parser);

    StartOptions options;
    // An unknown option or a missing value ends the parse here, with Qt's own wording as the
    // error.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    // showHelp and showVersion print their answer and end the process.
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    // Only the first positional argument is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        options.error =
            QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return options;
    }
    if (parser.isSet(dataDir)) {
        options.dataDir = parser.value(dataDir);
        // "--data-dir=" sets the option with an empty value, which is refused rather than read as
        // "not given".
        if (options.dataDir.isEmpty()) {
            options.error = QStringLiteral("--data-dir needs a folder");
            return options;
        }
    }
    options.tray = parser.isSet(tray);
    if (parser.isSet(language)) {
        const std::optional<Language> chosen = ReadLanguage(parser.value(language));
        if (!chosen) {
            options.error = QStringLiteral("--language takes zh or en, not \"%1\"")
                                .arg(parser.value(language));
            return options;
        }
        // The stored code comes from the chosen language, not from the text the user typed.
        options.language = LanguageCode(*chosen);
    }
    // An option that was not given yields an empty value, so both paths stay empty unless set.
    options.exportPath = parser.value(exportTo);
    options.importPath = parser.value(importFrom);
    options.withSecrets = parser.isSet(withSecrets);
    // Only the first failing check is reported, in this order: "--export a --import b --tray"
    // gives "cannot be used together", not the --tray error. The other fields are still filled in.
    if ((parser.isSet(exportTo) && options.exportPath.isEmpty()) ||
        (parser.isSet(importFrom) && options.importPath.isEmpty())) {
        options.error = QStringLiteral("--export and --import need a file");
    } else if (parser.isSet(exportTo) && parser.isSet(importFrom)) {
        options.error = QStringLiteral("--export and --import cannot be used together");
    } else if (options.withSecrets && !parser.isSet(exportTo)) {
        options.error = QStringLiteral("--with-secrets goes with --export");
    } else if (options.tray && (parser.isSet(exportTo) || parser.isSet(importFrom))) {
        options.error = QStringLiteral("--tray cannot be used with --export or --import");
    }
    return options;
}

QString ChooseDataDir(const QString& givenDir, const QString& executableDir,
                      const QString& installedBinDir, const QString& userDataDir) {
    if (!givenDir.isEmpty()) return givenDir;
    // A settings file beside the executable wins even in the installed folder.
    if (QFileInfo(SettingsPath(executableDir)).isFile()) return executableDir;
    // canonicalFilePath is empty for a folder that does not exist, so the isEmpty check keeps two
    // missing folders from matching. Symbolic links are resolved, so a linked program folder still
    // counts as the installed one.
    const QString here = QFileInfo(executableDir).canonicalFilePath();
    const QString installed = QFileInfo(installedBinDir).canonicalFilePath();
    if (!here.isEmpty() && here == installed) return userDataDir;
    return executableDir;
}

// applicationDirPath needs the application object to exist, so this is called only after it is
// made.
QString DataDirFor(const StartOptions& options) {
    return ChooseDataDir(options.dataDir, QCoreApplication::applicationDirPath(),
                         QStringLiteral(LUMTRELL_INSTALL_BINDIR),
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void PreferX11(int argc, char** argv) {
#ifdef Q_OS_LINUX
    // A platform set in the environment is the user's choice and is left alone.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    // A -platform or --platform argument is also the user's choice.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return;
    }
    // Qt reads this variable when QApplication is made, which is why it has to be set before that.
    qputenv("QT_QPA_PLATFORM", "xcb");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

}  // namespace lumtrell
