#include <gtest/gtest.h>

#include "app/EngineLogging.h"

namespace lumtrell {
namespace {

// The engine's own log is quietened unless the user's flags set it up themselves; the
// user's other flags are kept as they are.
TEST(EngineLoggingTest, TheLogLevelIsAddedOnlyWhereTheUserSetNoLog) {
    const struct {
        QByteArray user;
        QByteArray flags;
    } cases[] = {
        {"", "--log-level=3"},
        {"   ", "--log-level=3"},
        {"--disable-gpu", "--disable-gpu --log-level=3"},
        {"--disable-gpu --no-sandbox", "--disable-gpu --no-sandbox --log-level=3"},
        {"--log-level=0", "--log-level=0"},
        {"--disable-gpu  --log-level=1", "--disable-gpu  --log-level=1"},
        {"--enable-logging=stderr", "--enable-logging=stderr"},
        {"--enable-logging --v=1", "--enable-logging --v=1"},
        {"--enable-logging", "--enable-logging"},
        {"--disable-gpu --enable-logging", "--disable-gpu --enable-logging"},
        {"--vmodule=*cookie*=2", "--vmodule=*cookie*=2"},
        // Flags that only look alike are not log settings.
        {"--log-levels-x=2", "--log-levels-x=2 --log-level=3"},
        {"--verbose", "--verbose --log-level=3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuietEngineFlags(c.user), c.flags) << "user flags: " << c.user.toStdString();
    }
}

}  // namespace
}  // namespace lumtrell
