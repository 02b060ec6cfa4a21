// Signals to end the program reach the event loop as requests; outside the requests' life the
// signals have their previous handling back.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/ShutdownRequests.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace lumtrell {
namespace {

#ifdef Q_OS_UNIX
TEST(ShutdownRequestsTest, EachShutdownSignalBecomesOneRequestOnTheEventLoop) {
    ShutdownRequests requests;
    ASSERT_TRUE(requests.catchesSignals());
    QSignalSpy spy(&requests, &ShutdownRequests::requested);
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        spy.clear();
        // The process is still here after raise(): the signal was caught.
        ASSERT_EQ(::raise(c.signal), 0);
        EXPECT_TRUE(spy.isEmpty()) << "emitted inside the signal handler";
        ASSERT_TRUE(spy.wait(2000)) << c.name;
        QTest::qWait(50);
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.front().front().toString(), QString::fromLatin1(c.name));
    }

    // Signals that come in a burst, before the event loop gets to them, are all delivered.
    for (int i = 0; i < 5; ++i) ::raise(SIGTERM);
    spy.clear();
    QTest::qWait(200);
    EXPECT_EQ(spy.count(), 5);
}

TEST(ShutdownRequestsTest, TheHandlersThatWereThereComeBack) {
    static volatile sig_atomic_t caught = 0;
    struct sigaction own = {};
    own.sa_handler = [](int) { caught = caught + 1; };
    sigemptyset(&own.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(::sigaction(SIGHUP, &own, &saved), 0);
    {
        ShutdownRequests requests;
        QSignalSpy spy(&requests, &ShutdownRequests::requested);
        ::raise(SIGHUP);
        EXPECT_TRUE(spy.wait(2000));
        EXPECT_EQ(caught, 0) << "the old handler ran while the requests were there";
    }
    ::raise(SIGHUP);
    EXPECT_EQ(caught, 1) << "the old handler is not back";
    ::sigaction(SIGHUP, &saved, nullptr);

    // A second set of requests in the same process catches them again.
    ShutdownRequests again;
    QSignalSpy spy(&again, &ShutdownRequests::requested);
    ::raise(SIGTERM);
    EXPECT_TRUE(spy.wait(2000));
}
#endif

}  // namespace
}  // namespace lumtrell
