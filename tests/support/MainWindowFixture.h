#pragma once
// The main window as the end-to-end tests open it: in a fresh data folder, with the shared
// browser profile, shown, no pause between sites (a test of the pause sets its own); the
// test site's request log cleared. And the lock state of a run.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <memory>

#include "BrowserTestSupport.h"
#include "app/MainWindow.h"
#include "browser/BrowserBox.h"
#include "WindowControls.h"

namespace lumtrell::test {

// Where the run's lock set stands: every control locked, none, or some of each. The
// browser boxes are in it for their silence only: their input is locked by each pass step
// that uses them, not by the run.
enum class LockState { Locked, Unlocked, Mixed };

inline LockState LockStateOf(MainWindow& window) {
    int locked = 0, unlocked = 0;
    const auto count = [&](bool isLocked) { ++(isLocked ? locked : unlocked); };
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        count(!Controls(window).addressEdit(slot)->isEnabled());
        count(!Controls(window).jumpButton(slot)->isEnabled());
        count(Controls(window).browserBox(slot)->isSilent());
    }
    count(!Controls(window).refreshSlider().widget()->isEnabled());
    count(!Controls(window).siteIntervalSlider().widget()->isEnabled());
    count(!Controls(window).saveButton()->isEnabled());
    count(!Controls(window).addRuleButton()->isEnabled());
    count(!Controls(window).deleteRuleButton()->isEnabled());
    if (unlocked == 0) return LockState::Locked;
    return locked == 0 ? LockState::Unlocked : LockState::Mixed;
}

inline void PrintTo(LockState state, std::ostream* os) {
    *os << (state == LockState::Locked ? "Locked" : state == LockState::Unlocked ? "Unlocked" : "Mixed");
}

// The main window opened on a fresh data folder whose settings file a test writes and reads.
class WindowInFolder : public ::testing::Test {
protected:
    QString settingsPath() const { return dir.filePath(QStringLiteral("Lumtrek配置文件.ini")); }

    void writeSettings(const QByteArray& bytes) {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readSettings() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<MainWindow> open() { return std::make_unique<MainWindow>(dir.path()); }

    QTemporaryDir dir;
};

class MainWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        SharedSite().clear();
        window = std::make_unique<MainWindow>(dir.path(), &SharedProfile());
        Controls(*window).siteIntervalSlider().setPosition(0);
        window->show();
    }
    void TearDown() override {
        if (Controls(*window).runControl().isRunActive()) Controls(*window).runControl().StopRun();
        window.reset();
    }

    // The address of the test site's keep-alive page for the slot.
    static QString echo(int slot) {
        return SharedSite().address(QStringLiteral("/echo?slot=%1").arg(slot));
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

}  // namespace lumtrell::test
