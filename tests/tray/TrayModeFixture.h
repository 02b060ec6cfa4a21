#pragma once

// The fixture of the tray mode tests, shared by the tests with and without a tray host.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "VirtualClock.h"
#include "about/AboutWindow.h"
#include "cycle/RunTimer.h"
#include "controls/StatusLine.h"
#include "controls/WindowState.h"
#include "cycle/PumpedWait.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "tray/TrayMode.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {

// The idle text is the main window's; a test window stands in for it here.
inline const QString kIdleText =
    QStringLiteral("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");
// What the run control writes for a run started at the virtual clock's first moment.
inline const QString kStamp = QStringLiteral("2024-03-05 07:08:09");
inline const QString kStartText = RunControl::StartText(1, kStamp);
inline const QString kTickText = RunControl::TickText(2, QStringLiteral("2024-03-05 07:09:09"));
inline const QString kStopText = RunControl::StopText(1, kStamp);

// The main window's part in tray mode, played by plain widgets: the tray button and the
// status line, and a real run control over no sites. The run's steps are recorded from its
// signals: "startRun" (a run began), "refreshPass" (a pass began), "stopRun".
class TrayModeFixture : public ::testing::Test {
protected:
    TrayModeFixture() {
        window.setWindowTitle(QStringLiteral("Lumtrell"));
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::darkGreen);
        window.setWindowIcon(QIcon(pixmap));
        window.setFixedSize(521, 398);
        auto* layout = new QVBoxLayout(&window);
        trayButton = new QPushButton(QStringLiteral("一键托盘挂机"));
        auto* bar = new QStatusBar;
        layout->addWidget(trayButton);
        layout->addWidget(bar);
        status =
            new StatusLine(bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
        status->Write(kIdleText);

        RunInputs inputs;
        inputs.address = [](int) { return QString(); };
        inputs.refreshMinutes = [] { return 10; };
        inputs.siteIntervalSeconds = [] { return 0; };
        inputs.lockControls = [](bool) {};
        inputs.writeStatus = [this](const QString& text) { status->Write(text); };
        run = std::make_unique<RunControl>(inputs, timer, clock);
        QObject::connect(run.get(), &RunControl::modeChanged, [this](RunMode mode) {
            if (mode == RunMode::Idle) {
                calls.push_back("stopRun");
            } else {
                calls.push_back("startRun");
                atStart = {window.isVisible(), tray->isInTray(), tray->icon().toolTip()};
            }
        });
        QObject::connect(run.get(), &RunControl::passStarted, [this] {
            calls.push_back("refreshPass");
            atPass = {window.isVisible(), tray->isInTray(), tray->icon().toolTip()};
            if (passBody) passBody();
        });
        tray = std::make_unique<TrayMode>(&window, *status, *run, clock);
        QObject::connect(trayButton, &QPushButton::clicked, tray.get(),
                         &TrayMode::TrayButtonClicked);
    }

    ~TrayModeFixture() override {
        tray->menu().hide();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* about = qobject_cast<AboutWindow*>(widget)) delete about;
        }
    }

    void ShowCentred() {
        window.show();
        WriteWindowState(&window, WindowState::Centred);
    }

    // Runs whatever the minimise or show left queued.
    static void Settle() { QTest::qWait(20); }

    QAction* Item(const char* name) {
        for (QAction* action : tray->menu().actions()) {
            if (action->objectName() == QString::fromUtf8(name)) return action;
        }
        return nullptr;
    }

    QPoint CentredPlace() const {
        const QRect screen = window.screen()->geometry();
        const QSize outer = window.frameGeometry().size();
        return {screen.x() + (screen.width() - outer.width()) / 2,
                screen.y() + (screen.height() - outer.height()) / 2};
    }

    struct Seen {
        bool windowVisible = false;
        bool inTray = false;
        QString tooltip;
    };

    QWidget window;
    QPushButton* trayButton;
    StatusLine* status;
    RunTimer timer;
    test::VirtualClock clock;
    std::unique_ptr<RunControl> run;
    std::vector<std::string> calls;
    Seen atStart, atPass;
    std::function<void()> passBody;
    std::unique_ptr<TrayMode> tray;
};

// Quitting cannot be undone inside a process, so the quit runs in a fresh one. The scenario
// returns the empty text on success, else what went wrong.
[[noreturn]] inline void ExitWith(const std::string& failure) {
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

class TrayQuitFixture : public TrayModeFixture {
protected:
    std::function<void()> beforeQuit;

    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // "退出" in the middle of a tray run's pass, from the application's own event loop.
    std::string QuitDuringAPass() {
        WaitResult waited = WaitResult::Elapsed;
        QElapsedTimer sinceQuit;
        passBody = [&] {
            QTimer::singleShot(200, &window, [&] {
                if (beforeQuit) beforeQuit();
                sinceQuit.start();
                Item("退出")->trigger();
            });
            waited = PumpedWait(60'000);
            if (waited == WaitResult::Quitting) return;
            calls.push_back("request after the wait");
        };
        ShowCentred();
        QTimer::singleShot(0, &window, [this] { trayButton->click(); });
        const int code = QApplication::exec();

        if (!sinceQuit.isValid()) return "退出 was never chosen";
        if (code != 0) return "the event loop ended with code " + std::to_string(code);
        if (sinceQuit.elapsed() > 1000) return "the program took over a second to end";
        if (!IsQuitting()) return "the program is not marked as quitting";
        if (waited != WaitResult::Quitting) return "the pass's wait did not stop";
        if (calls != std::vector<std::string>{"startRun", "refreshPass"}) {
            return "the run went on after 退出";
        }
        if (tray->icon().isShown()) return "the icon is still shown";
        return {};
    }
};

}  // namespace lumtrell
