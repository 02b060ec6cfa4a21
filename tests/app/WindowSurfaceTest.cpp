// The main window's native window on a real X server: the first page the engine shows in
// it does not make it anew (tools that hold its window id keep it, and it does not blink).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "BrowserTestSupport.h"
#include "app/MainWindow.h"
#include "browser/BrowserBox.h"
#include "browser/EngineSurface.h"
#include "WindowControls.h"

namespace lumtrell::test {
namespace {

// The window's X window id once it is shown, exposed and settled.
WId ShownWindowId(QWidget& window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    Pump(200);
    return window.winId();
}

TEST(WindowSurface, FirstNavigationKeepsTheMainWindowsNativeWindow) {
    QTemporaryDir dir;
    MainWindow window(dir.path(), &SharedProfile());
    window.show();
    const WId before = ShownWindowId(window);
    const QWindow* handle = window.windowHandle();
    ASSERT_NE(before, WId(0));

    Controls(window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/busy")));
    Controls(window).jumpButton(1)->click();
    ASSERT_TRUE(WaitForLoad(*Controls(window).browserBox(1)));
    Pump(500);
    EXPECT_EQ(window.winId(), before);
    EXPECT_EQ(window.windowHandle(), handle);
}

// The same with a plain window holding a box: unprepared, its native window is made anew
// by the first page (the fault the preparation avoids); prepared, it is kept.
TEST(WindowSurface, OnlyAPreparedWindowKeepsItsNativeWindow) {
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "unprepared");
        QWidget window;
        window.resize(520, 300);
        auto* box = new BrowserBox(&SharedProfile(), &window);
        box->setGeometry(0, 0, 520, 300);
        if (prepared) PrepareWindowForEngineSurfaces(window);
        window.show();
        const WId before = ShownWindowId(window);
        box->Navigate(SharedSite().address(QStringLiteral("/echo?surface")));
        ASSERT_TRUE(WaitForLoad(*box));
        Pump(500);
        EXPECT_EQ(window.winId() == before, prepared);
    }
}

}  // namespace
}  // namespace lumtrell::test
