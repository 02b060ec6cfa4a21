#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstring>

namespace lumtrell {

StartOptions ParseStartOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps forum sessions alive and signs in to forums."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep the settings file and the browser data in <dir>."),
        QStringLiteral("dir"));
    parser.addOption(dataDir);
    parser.addHelpOption();

    StartOptions options;
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return options;
    }
    options.dataDir = parser.isSet(dataDir) ? parser.value(dataDir)
                                            : QCoreApplication::applicationDirPath();
    return options;
}

void PreferX11(int argc, char** argv) {
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

}  // namespace lumtrell
