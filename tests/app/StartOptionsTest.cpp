/*
 * Checks how the command line is turned into start options before any application object exists.
 * ParseStartOptions reads each option and its value, or fills error with a reason.
 * WithoutWindowSystemOptions first takes out the options the application handles itself, so the
 * two calls are meant to run in that order. ChooseDataDir picks the data folder from an explicit
 * path, where the executable sits and a settings file beside it. AsksForHelp, AsksForVersion and
 * PreferX11 work on raw argc and argv, and PreferX11 writes QT_QPA_PLATFORM, which the last test
 * puts back when it is done.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "app/StartOptions.h"

namespace lumtrell {
namespace {

TEST(StartOptionsTest, OptionsAreReadWithTheirValues) {
    // With only the program's name, error and dataDir are empty and tray is off.
    const StartOptions none = ParseStartOptions({"lumtrell"});
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_TRUE(none.dataDir.isEmpty());
    EXPECT_FALSE(none.tray) << "nothing starts by itself";

    // Both spellings of a value option, a separate argument and the "=" form, give the same
    // result, and a value containing a space stays one argument.
    for (const QStringList& args : {QStringList{"lumtrell", "--data-dir", "/tmp/x y", "--tray"},
                                    QStringList{"lumtrell", "--tray", "--data-dir=/tmp/x y"}}) {
        const StartOptions options = ParseStartOptions(args);
        EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        EXPECT_EQ(options.dataDir, QStringLiteral("/tmp/x y"));
        EXPECT_TRUE(options.tray);
    }

    EXPECT_TRUE(none.language.isEmpty()) << "the desktop decides";
    // The language code is matched without regard to case and stored in lower case: "EN" gives
    // "en". "de" is refused in the next test.
    for (const auto& [given, code] : {std::pair{"en", "en"}, {"zh", "zh"}, {"EN", "en"}}) {
        const StartOptions options = ParseStartOptions({"lumtrell", "--language", given});
        EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        EXPECT_EQ(options.language, QString::fromLatin1(code));
    }

    // --with-secrets is accepted together with --export; the next test refuses it alone or with
    // --import.
    const StartOptions exporting = ParseStartOptions({"lumtrell", "--export", "/tmp/s.json", "--with-secrets"});
    EXPECT_TRUE(exporting.error.isEmpty()) << exporting.error.toStdString();
    EXPECT_EQ(exporting.exportPath, QStringLiteral("/tmp/s.json"));
    EXPECT_TRUE(exporting.withSecrets);
    const StartOptions importing = ParseStartOptions({"lumtrell", "--import=/tmp/s.json", "--data-dir", "/d"});
    EXPECT_TRUE(importing.error.isEmpty()) << importing.error.toStdString();
    EXPECT_EQ(importing.importPath, QStringLiteral("/tmp/s.json"));
    EXPECT_FALSE(importing.withSecrets);
}

TEST(StartOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    // Each command line has one fault: a missing or empty value, an unknown option, a stray
    // positional argument, an unknown language, export together with import, secrets without
    // export, or tray together with import.
    for (const QStringList& args :
         {QStringList{"lumtrell", "--data-dir"}, QStringList{"lumtrell", "--data-dir="},
          QStringList{"lumtrell", "--bogus"}, QStringList{"lumtrell", "stray"},
          QStringList{"lumtrell", "--language", "de"}, QStringList{"lumtrell", "--language"},
          QStringList{"lumtrell", "--export"}, QStringList{"lumtrell", "--import="},
          QStringList{"lumtrell", "--export", "a", "--import", "b"},
          QStringList{"lumtrell", "--import", "a", "--with-secrets"}, QStringList{"lumtrell", "--with-secrets"},
          QStringList{"lumtrell", "--tray", "--import", "a"}}) {
        EXPECT_FALSE(ParseStartOptions(args).error.isEmpty()) << args.join(' ').toStdString();
    }
}

// The program's options are checked before the application is made; the options the
// application takes for itself must neither count as unknown nor hide one that is.
TEST(StartOptionsTest, WindowSystemOptionsAreSetAsideBeforeTheCheck) {
    // kept is the argument list expected once the window-system options and their values are
    // removed.
    const struct {
        QStringList arguments;
        QStringList kept;
    } cases[] = {
        {{"lumtrell", "-platform", "offscreen", "--tray"}, {"lumtrell", "--tray"}},
        {{"lumtrell", "--platform", "xcb", "-reverse"}, {"lumtrell"}},
        {{"lumtrell", "-style=fusion", "--data-dir", "/d"}, {"lumtrell", "--data-dir", "/d"}},
        {{"lumtrell", "-display", ":9", "-qwindowgeometry", "10x10"}, {"lumtrell"}},
        // The value of a program option is never taken for a window-system option.
        {{"lumtrell", "--data-dir", "-platform"}, {"lumtrell", "--data-dir", "-platform"}},
        {{"lumtrell", "--language", "-reverse"}, {"lumtrell", "--language", "-reverse"}},
        {{"lumtrell", "--export", "-style", "-sync"}, {"lumtrell", "--export", "-style"}},
        {{"lumtrell", "--import", "-display"}, {"lumtrell", "--import", "-display"}},
        {{"lumtrell", "-platform", "xcb", "--bogus"}, {"lumtrell", "--bogus"}},
        {{"lumtrell", "-platformx", "stray"}, {"lumtrell", "-platformx", "stray"}},
        {{"-platform"}, {"-platform"}},  // the program's own name
    };
    // "-sync" after "--export -style" is removed while "-style" stays as the export path.
    // "-platformx" is no window-system option, so it stays, and "stray" is not taken as its value.
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutWindowSystemOptions(c.arguments), c.kept)
            << c.arguments.join(' ').toStdString();
    }
    // Removing then parsing: an unknown option still reaches the parser after "-platform xcb" is
    // gone, while "--tray" next to "-sync" parses with no error.
    EXPECT_FALSE(ParseStartOptions(WithoutWindowSystemOptions({"lumtrell", "-platform", "xcb",
                                                                "--bogus"}))
                     .error.isEmpty());
    EXPECT_TRUE(ParseStartOptions(WithoutWindowSystemOptions({"lumtrell", "-platform", "xcb",
                                                               "--tray", "-sync"}))
                    .error.isEmpty());
}

TEST(StartOptionsTest, TheDataFolderDependsOnWhereTheProgramRunsFrom) {
    // All paths sit under a temporary root, so the installed place and the build folder are real
    // folders the check can resolve; the user's folder is never created.
    QTemporaryDir root;
    const QString installedBin = root.filePath("usr/bin");
    const QString buildDir = root.filePath("build/src/app");
    const QString userData = root.filePath("home/.local/share/Lumtrell");
    for (const QString& dir : {installedBin, buildDir}) ASSERT_TRUE(QDir().mkpath(dir));

    struct Case {
        const char* what;
        QString given, exeDir;
        bool settingsBesideExe;
        QString expected;
    };
    const Case cases[] = {
        {"a build keeps its data beside itself", {}, buildDir, false, buildDir},
        {"an installed program uses the user's folder", {}, installedBin, false, userData},
        {"a settings file beside the executable wins", {}, installedBin, true, installedBin},
        {"--data-dir wins over all", "/tmp/chosen", installedBin, true, "/tmp/chosen"},
        {"--data-dir for a build too", "/tmp/chosen", buildDir, false, "/tmp/chosen"},
    };
    for (const Case& c : cases) {
        // The settings file is removed before and after each case, so a file made for one case
        // never reaches the next.
        const QString beside = c.exeDir + QStringLiteral("/Lumtrek配置文件.ini");
        QFile::remove(beside);
        if (c.settingsBesideExe) {
            QFile file(beside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // With no path given and exeDir equal to installedBin, the result is userData, or
        // installedBin when the settings file exists. A given path is returned unchanged whatever
        // exeDir holds.
        EXPECT_EQ(ChooseDataDir(c.given, c.exeDir, installedBin, userData), c.expected) << c.what;
        QFile::remove(beside);
    }
    // The installed place is recognised through links and dots in its path.
    EXPECT_EQ(ChooseDataDir({}, root.filePath("usr/bin/../bin"), installedBin, userData), userData);
}

// The help and the version are answered before the application is made: they need no
// window system.
TEST(StartOptionsTest, HelpAndVersionOptionsAreRecognisedBeforeTheApplication) {
    // The arguments are raw C strings because the checks run on argc and argv before any
    // QApplication exists.
    const struct {
        std::vector<const char*> arguments;
        bool help;
        bool version;
    } cases[] = {
        {{"lumtrell"}, false, false},
        {{"lumtrell", "--help"}, true, false},
        {{"lumtrell", "-h"}, true, false},
        {{"lumtrell", "--tray", "-?"}, true, false},
        {{"lumtrell", "--help-all"}, true, false},
        {{"lumtrell", "--data-dir", "help"}, false, false},
        {{"lumtrell", "--helpme"}, false, false},
        {{"--help"}, false, false},  // the program's own name
        {{"lumtrell", "--version"}, false, true},
        {{"lumtrell", "-v"}, false, true},
        {{"lumtrell", "--tray", "--version", "--help"}, true, true},
        {{"lumtrell", "--versions"}, false, false},
        {{"lumtrell", "--data-dir", "version"}, false, false},
        {{"--version"}, false, false},
    };
    for (const auto& c : cases) {
        const int argc = int(c.arguments.size());
        // A value such as "help" after --data-dir is not an option, near names such as --helpme
        // and --versions do not count, the first argument is never read, and help and version can
        // both be true.
        EXPECT_EQ(AsksForHelp(argc, c.arguments.data()), c.help) << c.arguments.back();
        EXPECT_EQ(AsksForVersion(argc, c.arguments.data()), c.version) << c.arguments.back();
    }
}

// The program asks for X11 unless the user chose a platform, by environment or option.
TEST(StartOptionsTest, X11IsChosenOnlyWhenTheUserChoseNoPlatform) {
#ifdef Q_OS_LINUX
    // The variable is saved because every case overwrites or removes it, and it is put back after
    // the loop.
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    const bool wasSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    struct Case {
        const char* name;
        std::optional<QByteArray> environment;  // QT_QPA_PLATFORM before the call
        std::vector<const char*> arguments;
        QByteArray chosen;  // QT_QPA_PLATFORM after it
    };
    const Case cases[] = {
        {"nothing chosen", std::nullopt, {"lumtrell"}, "xcb"},
        {"nothing chosen, other options", std::nullopt, {"lumtrell", "--tray"}, "xcb"},
        {"environment", QByteArray("wayland"), {"lumtrell"}, "wayland"},
        {"environment set empty", QByteArray(""), {"lumtrell"}, ""},
        {"-platform", std::nullopt, {"lumtrell", "-platform", "offscreen"}, ""},
        {"--platform", std::nullopt, {"lumtrell", "--tray", "--platform", "wayland"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // std::nullopt means the variable is absent, which differs from set but empty. An empty
        // value counts as the user's choice and stays empty.
        if (c.environment) {
            qputenv("QT_QPA_PLATFORM", *c.environment);
        } else {
            qunsetenv("QT_QPA_PLATFORM");
        }
        std::vector<char*> argv;
        // PreferX11 takes a char array like main's argv, hence the const_cast.
        for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
        PreferX11(int(argv.size()), argv.data());
        // In the option cases the variable stays unset, so qgetenv returns an empty array.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.chosen);
    }
    if (wasSet) {
        qputenv("QT_QPA_PLATFORM", before);
    } else {
        qunsetenv("QT_QPA_PLATFORM");
    }
#else
    GTEST_SKIP() << "the platform is chosen on Linux only";
#endif
}

}  // namespace
}  // namespace lumtrell
