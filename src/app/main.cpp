// Lumtrell: keeps forum sessions alive and signs in, from one small window or the tray.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "app/DataFolder.h"
#include "app/EngineLogging.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/SetupCommand.h"
#include "app/ShutdownRequests.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "browser/BrowserEngine.h"
#include "browser/BrowserProfile.h"
#include "config/LumtrellSettings.h"
#include "config/SettingsFile.h"
#include "controls/WindowState.h"
#include "cycle/Quitting.h"
#include "tray/TrayMode.h"

namespace {

// The program's one way to end: every pending wait returns and the pass makes no further
// request, then the event loop ends and main() closes the window and the browser profile.
void Quit() {
    lumtrell::BeginQuitting();
    QCoreApplication::exit(0);
}

// Run as root with the engine's sandbox on, the engine would end the program at the first
// page load. It is never started: the boxes stay empty, and the window and the settings work
// as ever. Said on standard error at start, and in a box beside the window.
constexpr char kRootWithSandbox[] =
    "lumtrell: running as root, the browser engine refuses to start with its sandbox on, "
    "so no page can load; run Lumtrell as an ordinary user, or set "
    "QTWEBENGINE_DISABLE_SANDBOX=1 to run the engine without its sandbox";

void UseLanguage(QApplication* app, const lumtrell::LanguageChoice& choice) {
    if (!lumtrell::InstallLanguage(app, choice)) {
        std::fprintf(stderr, "lumtrell: this build has no English texts; the texts stay Chinese\n");
    }
}

void SayPagesCannotLoad(QWidget* window) {
    auto* box = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::translate("lumtrell::main", "网页无法加载"),
        QCoreApplication::translate("lumtrell::main",
                                    "Lumtrell 正以 root 身份运行，浏览器引擎开着沙箱时拒绝以 root 运行，"
                                    "所以网页无法加载，浏览框保持空白。\n\n"
                                    "请以普通用户运行 Lumtrell；或者设置环境变量 "
                                    "QTWEBENGINE_DISABLE_SANDBOX=1 后再启动（浏览器引擎将不用沙箱运行）。"
                                    "\n\n窗口和设置照常可用。"),
        QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("pagesCannotLoad"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The window stays usable: unsaved edits can still be saved.
    box->setModal(false);
    box->show();
}

}  // namespace

int main(int argc, char** argv) {
    if (lumtrell::AsksForHelp(argc, argv) || lumtrell::AsksForVersion(argc, argv)) {
        lumtrell::AnswerAtOnce(argc, argv, QStringLiteral(LUMTRELL_VERSION));
    }
    // A command line that cannot be used is said before anything needs a display.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
        const lumtrell::StartOptions early =
            lumtrell::ParseStartOptions(lumtrell::WithoutWindowSystemOptions(arguments));
        if (!early.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(early.error));
            return 2;
        }
        // An export or import needs no window, nor a display.
        if (!early.exportPath.isEmpty() || !early.importPath.isEmpty()) {
            return lumtrell::RunSetupCommand(argc, argv, early);
        }
    }
    lumtrell::PreferX11(argc, argv);
    lumtrell::QuietEngineLogging();
    lumtrell::PrepareBrowserEngine();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumtrell"));
    QApplication::setApplicationVersion(QStringLiteral(LUMTRELL_VERSION));
    // The About window may be the last visible one while the main window sits in the
    // tray; closing it must not end the program. The main window ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // SIGTERM, SIGINT, SIGHUP and the session's end quit as the tray menu's 退出 does; a
    // request that comes before the event loop runs is taken up by it.
    lumtrell::ShutdownRequests shutdown;
    QObject::connect(&shutdown, &lumtrell::ShutdownRequests::requested, &app, &Quit);

    const lumtrell::StartOptions options = lumtrell::ParseStartOptions(app.arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }

    // The language of every text: the command line's, else the desktop's until the settings
    // file, which may name one, can be read (after the data folder is found to be sound).
    const QStringList desktopLanguages = lumtrell::DesktopLanguages();
    UseLanguage(&app, lumtrell::ChooseLanguage(options.language, QString(), desktopLanguages));

    const QString dataDir = lumtrell::DataDirFor(options);
    // A data folder that other users control is not used: they could put a link in place of
    // a file the program writes, or swap the ones it reads. Nothing is opened or made in it.
    if (const QString refused = lumtrell::PrepareDataFolder(dataDir); !refused.isEmpty()) {
        std::fprintf(stderr,
                     "lumtrell: the data folder %s %s; Lumtrell does not start on a folder that "
                     "others control. Use --data-dir with a folder of your own that no one else "
                     "may write to (chmod 700).\n",
                     qPrintable(QDir::toNativeSeparators(dataDir)), qPrintable(refused));
        QMessageBox::critical(nullptr, QStringLiteral("Lumtrell"),
                              lumtrell::DataFolderRefusedText(dataDir, refused));
        return lumtrell::kDataFolderRefusedExitCode;
    }

    // One program per data folder, settled before anything opens the browser profile in it.
    // The lock is held until the profile is closed.
    lumtrell::SingleInstance instance(dataDir);
    switch (instance.TryClaim()) {
        case lumtrell::SingleInstance::Claim::Taken:
            if (!instance.Listen()) {
                std::fprintf(stderr, "lumtrell: a later start cannot reach this one: %s\n",
                             qPrintable(instance.problem()));
            }
            break;
        case lumtrell::SingleInstance::Claim::Shown:
            return 0;  // the running program shows its window
        case lumtrell::SingleInstance::Claim::Held:  // TryClaim asks: never Held
        case lumtrell::SingleInstance::Claim::NoAnswer:
            std::fprintf(stderr, "lumtrell: %s\n", qPrintable(instance.problem()));
            return 3;
        case lumtrell::SingleInstance::Claim::Failed:
            // A folder that takes no new file; the program runs as before, unguarded.
            std::fprintf(stderr,
                         "lumtrell: %s; a second start on this data folder is not "
                         "prevented\n",
                         qPrintable(instance.problem()));
            break;
    }

    // The settings file is read once: for its language here, and by the window.
    const lumtrell::Settings settings = lumtrell::LoadSettingsFile(lumtrell::SettingsPath(dataDir));
    if (options.language.isEmpty()) {
        const QString setting = lumtrell::LumtrellSettings::Read(settings.own).language;
        if (!setting.trimmed().isEmpty()) {
            UseLanguage(&app, lumtrell::ChooseLanguage(QString(), setting, desktopLanguages));
        }
    }

    const bool engineRefuses = lumtrell::EngineRefusesToStartHere();
    if (engineRefuses) std::fprintf(stderr, "%s\n", kRootWithSandbox);

    // Before the first window: it is made ready for the engine's surfaces as it is built.
    lumtrell::ApplyPageDrawing();

    // The profile outlives the window and its pages, and closes last so that every cookie
    // the pages received is written out.
    lumtrell::BrowserProfile profile(dataDir);
    // A closed profile gives no engine profile: the boxes' navigations load nothing.
    if (engineRefuses) profile.close();
    {
        lumtrell::MainWindow window(dataDir, &profile, lumtrell::SystemClock(), nullptr, settings);
        // Closing the window ends the program at once, even in the middle of a pass: every
        // pending wait returns and the pass makes no further request.
        QObject::connect(&window, &lumtrell::MainWindow::closed, &app, &Quit);
        // A later start on this data folder brings the window out, from the tray if need be.
        QObject::connect(&instance, &lumtrell::SingleInstance::showRequested, &window, [&window] {
            window.trayMode().LeaveTray();
            window.raise();
            window.activateWindow();
        });
        if (options.tray) {
            // --tray: as if the user clicked the one-click tray button right away, but with
            // the window not shown first: a window mapped and minimised at once is reported
            // minimised again by some window managers when it comes out of the tray, which
            // sent it straight back at the first click on the icon. Its native window is made
            // all the same, for the pages' surfaces. The start runs inside the event loop, so
            // that quitting during its first pass ends the program.
            window.winId();
            QTimer::singleShot(0, &window, [&window] { window.trayMode().StartInTray(); });
        } else {
            window.show();
            // A window with no size and place kept from an earlier start opens centred.
            if (!window.hasKeptPlace()) {
                lumtrell::WriteWindowState(&window, lumtrell::WindowState::Centred);
            }
        }
        if (engineRefuses) SayPagesCannotLoad(&window);
        app.exec();
    }
    profile.close();
    return 0;
}
