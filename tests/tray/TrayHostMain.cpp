// main() for the tests with a real tray host: an XEmbed notification area on the X display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "TrayHost.h"

int main(int argc, char** argv) {
    // ctest lists the cases before it runs them; listing needs no display.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();

    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!display) qputenv("QT_QPA_PLATFORM", "offscreen");  // every test skips
    // The icon must go to the XEmbed tray on the display, not to a desktop's D-Bus host.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumtrell-tray-tests");
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new lumtrell::TrayHost(display));
    return RUN_ALL_TESTS();
}
