/*
 * Runs the tray host for the whole test run. SetUp records the single instance. It starts a trayer
 * only when there is a display but no tray yet, and marks that trayer as this run's own. The
 * static StopHost and StartHost act only on that trayer, through instance_. TearDown ends the
 * process. WaitForTray polls for the tray to appear or vanish, and DockedIcons finds the icon
 * windows the tray has embedded.
 */
#include "TrayHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace lumtrell {

TrayHost* TrayHost::instance_ = nullptr;

namespace {

// Polls every 20 ms and keeps events running through qWait. Returns false once more than
// `milliseconds` have passed without reaching the wanted state.
bool WaitForTray(bool available, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (QSystemTrayIcon::isSystemTrayAvailable() != available) {
        if (clock.elapsed() > milliseconds) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace

void TrayHost::SetUp() {
    instance_ = this;
    // With no display, or with a tray already present, started_ stays false. StopHost and
    // StartHost then refuse, and problem_ stays empty.
    if (!display_ || QSystemTrayIcon::isSystemTrayAvailable()) return;
    started_ = true;
    StartTrayer();
}

bool TrayHost::StartTrayer() {
    // At the top right, so that a menu opened at an icon has room below and to the left.
    trayer_.start(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
         QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
         QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
         QStringLiteral("false"), QStringLiteral("--SetPartialStrut"), QStringLiteral("false")});
    if (!trayer_.waitForStarted(10'000)) {
        problem_ =
            QStringLiteral("cannot start trayer (Debian package trayer): ") + trayer_.errorString();
        return false;
    }
    if (!WaitForTray(true, 10'000)) {
        problem_ = QStringLiteral("trayer gave the display no tray");
        return false;
    }
    // Cleared so that a successful restart after a failed one reports no problem.
    problem_.clear();
    return true;
}

void TrayHost::TearDown() {
    if (trayer_.state() != QProcess::NotRunning) {
        trayer_.terminate();
        // Kill only if terminate did not end it within 5 s; the second wait reaps the killed
        // process.
        if (!trayer_.waitForFinished(5000)) trayer_.kill();
        trayer_.waitForFinished(5000);
    }
}

bool TrayHost::StopHost() {
    if (!instance_ || !instance_->started_) return false;
    instance_->TearDown();
    return WaitForTray(false, 10'000);
}

bool TrayHost::StartHost() {
    if (!instance_ || !instance_->started_) return false;
    // Already running counts as success; otherwise the trayer is started again and its tray
    // awaited.
    return instance_->trayer_.state() != QProcess::NotRunning || instance_->StartTrayer();
}

QList<QWidget*> DockedIcons() {
    QList<QWidget*> icons;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The icon's window is shown at once, and exposed once the tray has embedded it.
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 &&
            widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed()) {
            icons.append(widget);
        }
    }
    return icons;
}

}  // namespace lumtrell
