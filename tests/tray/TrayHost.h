#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QString>

class QWidget;

namespace lumtrell {

// A notification area on the X display for the whole test run: the one already there, or
// a `trayer` started for the run and ended after it.
class TrayHost : public ::testing::Environment {
public:
    explicit TrayHost(bool display) : display_(display) {}

    void SetUp() override;
    void TearDown() override;

    // Empty when the tests can use the tray, else why not. Without a display the tests
    // skip; with one, a missing tray is a failure.
    static bool hasDisplay() { return instance_ && instance_->display_; }
    static QString problem() { return instance_ ? instance_->problem_ : QStringLiteral("no host"); }

    // Ends the trayer this run started and waits until the display has no tray, or starts
    // it again and waits for its tray: a desktop whose tray host goes away and comes back.
    // False when that failed, or when the tray is not this run's own to end.
    static bool StopHost();
    static bool StartHost();

private:
    bool StartTrayer();
    bool started_ = false;  // the tray is a trayer of this run's own
    static TrayHost* instance_;
    bool display_;
    QString problem_;
    QProcess trayer_;
};

// The program's icons docked in the notification area (Qt's XEmbed icon windows).
QList<QWidget*> DockedIcons();

}  // namespace lumtrell

// Skips the test without a display; fails it when the display has no tray.
#define REQUIRE_TRAY_HOST()                                                          \
    do {                                                                             \
        if (!::lumtrell::TrayHost::hasDisplay()) {                                   \
            GTEST_SKIP() << "no X display (DISPLAY is empty): no tray host to test"; \
        }                                                                            \
        ASSERT_TRUE(::lumtrell::TrayHost::problem().isEmpty())                       \
            << ::lumtrell::TrayHost::problem().toStdString();                        \
    } while (false)
