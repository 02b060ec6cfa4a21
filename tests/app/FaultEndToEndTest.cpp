// Timed runs through the main window when things go wrong: the engine's page renderer dies,
// sites do not answer, hang up or answer with a server error. The real engine, the loopback
// test site and, for the sites that hang up, small raw servers inside the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include "BrowserTestSupport.h"
#include "MainWindowFixture.h"
#include "ProcessTree.h"
#include "app/MainWindow.h"
#include "browser/BrowserPage.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

using test::SharedProfile;
using test::SharedSite;
using test::WaitUntil;
using LoadState = BrowserBoxApi::LoadState;

// A server that takes each request and hangs up: at once, or after half an answer.
class HangingUpServer : public QObject {
public:
    enum class Mode { AtOnce, HalfAnswer };

    explicit HangingUpServer(Mode mode) : mode_(mode) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    ++requests;
                    if (mode_ == Mode::HalfAnswer) {
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                            "Content-Length: 4000\r\n\r\n<html><body><p>the first half");
                        socket->flush();
                    }
                    socket->abort();
                    socket->deleteLater();
                });
            }
        });
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
    }

    int requests = 0;

private:
    Mode mode_;
    QTcpServer server_;
};

// A loopback port that nothing listens on: the system hands it out and it is let go.
int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

class FaultEndToEndTest : public test::MainWindowEndToEnd {
protected:
    void SetUp() override {
        MainWindowEndToEnd::SetUp();
        QObject::connect(&test::Controls(*window).runControl(), &RunControl::passFinished,
                         [this] { passEnds.push_back(log.elapsed()); });
    }

    // (path?query, ms since the test began) of every request the test site received.
    std::vector<test::ArrivalLog::Arrival> seen() const { return log.all(); }
    int count(const QByteArray& target) {
        int n = 0;
        for (const auto& arrival : seen()) n += arrival.first == target ? 1 : 0;
        return n;
    }
    std::optional<qint64> firstArrival(const QByteArray& target) {
        for (const auto& arrival : seen())
            if (arrival.first == target) return arrival.second;
        return std::nullopt;
    }
    bool loadedWithoutError(int slot) {
        return test::Controls(*window).browserBox(slot)->loadState() == LoadState::Loaded;
    }

    // Each box's load state, page address and whether the engine is still loading, for a
    // failure's message.
    std::string boxStates(int lastSlot) {
        std::string states;
        for (int slot = 1; slot <= lastSlot; ++slot) {
            BrowserBox* box = test::Controls(*window).browserBox(slot);
            states += "slot " + std::to_string(slot) + ": state " + std::to_string(int(box->loadState())) +
                      (box->page() == nullptr ? std::string(" no page")
                                              : " " + box->page()->url().toString().toStdString() +
                                                    (box->page()->isLoading() ? " loading" : "")) +
                      "\n";
        }
        for (const RunEvent& event : test::Controls(*window).runRecord().events())
            states += LogLine(event).toStdString() + "\n";
        return states;
    }

    // The box's page answers a script: it has a live renderer behind it.
    QString titleOf(int slot) {
        QVariant title;
        bool answered = false;
        test::Controls(*window).browserBox(slot)->runIsolatedScript(QStringLiteral("document.title"),
                                              [&](const QVariant& value) {
                                                  title = value;
                                                  answered = true;
                                              });
        return WaitUntil([&] { return answered; }, 10000) ? title.toString() : QString();
    }

    test::ArrivalLog log;
    std::vector<qint64> passEnds;
};

// Where the renderers die: between two passes, or while a pass waits after a page that is
// still loading.
enum class KillMoment { BetweenPasses, DuringAPass };
void PrintTo(KillMoment moment, std::ostream* out) {
    *out << (moment == KillMoment::BetweenPasses ? "BetweenPasses" : "DuringAPass");
}

class RendererKilledTest : public FaultEndToEndTest,
                           public ::testing::WithParamInterface<KillMoment> {};

TEST_P(RendererKilledTest, TheNextPassLoadsEveryPageAgainAndTheRunGoesOn) {
    // Killed during a pass: in the pause after slot 2, whose page is still coming.
    if (GetParam() == KillMoment::DuringAPass) test::Controls(*window).siteIntervalSlider().setPosition(1);
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    test::Controls(*window).addressEdit(2)->setText(SharedSite().address(QStringLiteral("/slowform")));
    test::Controls(*window).addressEdit(3)->setText(echo(3));

    int terminations = 0;
    QObject context;  // ends the connections below before the counts they write
    const auto watchRenderers = [&] {
        for (int slot = 1; slot <= 3; ++slot) {
            if (test::Controls(*window).browserBox(slot)->page() == nullptr) continue;  // not navigated yet
            QObject::connect(test::Controls(*window).browserBox(slot)->page(), &QWebEnginePage::renderProcessTerminated,
                             &context, [&] { ++terminations; });
        }
    };
    int killed = 0;
    const auto killRenderers = [&] {
        for (const pid_t pid : test::RenderersBelow(getpid())) {
            if (::kill(pid, SIGKILL) == 0) ++killed;
        }
    };

    if (GetParam() == KillMoment::DuringAPass) {
        // Slot 2's page takes two seconds to come; slot 3 is loaded after it by a renderer-less
        // box, or by one whose renderer is already gone.
        QObject::connect(&test::Controls(*window).runControl(), &RunControl::passStarted, &context, [&] {
            if (test::Controls(*window).runControl().counters().passCount != 1) return;  // the first pass only
            QTimer::singleShot(1500, &context, [&] {
                watchRenderers();
                killRenderers();
            });
        });
    }
    test::Controls(*window).testButton()->click();  // the first pass runs inside the click
    ASSERT_EQ(passEnds.size(), 1u);
    ASSERT_TRUE(WaitUntil([&] {
        return count("/echo?slot=1") == 1 && count("/slowform?") == 1 && count("/echo?slot=3") == 1;
    }));
    if (GetParam() == KillMoment::BetweenPasses) {
        ASSERT_TRUE(WaitUntil([&] {
            return loadedWithoutError(1) && loadedWithoutError(2) && loadedWithoutError(3);
        }));
        watchRenderers();
        killRenderers();
    }
    ASSERT_GT(killed, 0) << "the test found no renderer to kill among:\n"
                         << [] {
                                std::string list;
                                for (const pid_t pid : test::DescendantsOf(getpid()))
                                    list += test::CommandLineOf(pid).left(200).toStdString() + '\n';
                                return list;
                            }();
    ASSERT_TRUE(WaitUntil([&] { return terminations > 0; }, 10000));

    // What the engine reports of slot 1's loads from here on, for a failure's message.
    std::string reports;
    QObject::connect(test::Controls(*window).browserBox(1)->page(), &QWebEnginePage::loadingChanged, &context,
                     [&](const QWebEngineLoadingInfo& info) {
                         reports += "status " + std::to_string(int(info.status())) + " domain " +
                                 std::to_string(int(info.errorDomain())) + " code " +
                                 std::to_string(info.errorCode()) + " " + info.errorString().toStdString() +
                                 " " + info.url().toString().toStdString() + "\n";
                     });
    emit test::Controls(*window).runTimer().tick();
    ASSERT_EQ(passEnds.size(), 2u);
    // A page whose renderer is found gone only as its answer comes is asked once more (a GET).
    ASSERT_TRUE(WaitUntil([&] {
        return count("/echo?slot=1") >= 2 && count("/slowform?") >= 2 && count("/echo?slot=3") >= 2;
    })) << "the pass after the crash requests every page again";
    for (const char* page : {"/echo?slot=1", "/slowform?", "/echo?slot=3"}) {
        EXPECT_LE(count(page), 3) << page << " asked more than once more";
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return loadedWithoutError(1) && loadedWithoutError(2) && loadedWithoutError(3); }))
        << boxStates(3) << reports;
    EXPECT_EQ(titleOf(1), QStringLiteral("echo GET"));
    EXPECT_EQ(titleOf(2), QStringLiteral("form"));
    EXPECT_EQ(titleOf(3), QStringLiteral("echo GET"));
    EXPECT_TRUE(test::Controls(*window).statusLine().text().startsWith(QStringLiteral("正在执行，已累计执行2次，")));
    EXPECT_TRUE(test::Controls(*window).runControl().isRunActive());
}

INSTANTIATE_TEST_SUITE_P(Faults, RendererKilledTest,
                         ::testing::Values(KillMoment::BetweenPasses, KillMoment::DuringAPass),
                         [](const auto& info) {
                             return info.param == KillMoment::BetweenPasses ? "BetweenPasses"
                                                                            : "DuringAPass";
                         });

TEST_F(FaultEndToEndTest, SitesThatFailLeaveThePassOnItsUsualTimes) {
    constexpr int kIntervalMs = 1000;
    constexpr int kLeewayMs = 5000;
    HangingUpServer hangsUp(HangingUpServer::Mode::AtOnce);
    HangingUpServer halfAnswer(HangingUpServer::Mode::HalfAnswer);
    test::Controls(*window).siteIntervalSlider().setPosition(kIntervalMs / 1000);
    test::Controls(*window).addressEdit(1)->setText(QStringLiteral("http://127.0.0.1:%1/").arg(FreePort()));  // refused
    // An address of a block reserved for documentation: no host answers there, and no route
    // may lead there at all; the connection attempt outlives the pass.
    test::Controls(*window).addressEdit(2)->setText(QStringLiteral("http://192.0.2.1/"));
    test::Controls(*window).addressEdit(3)->setText(hangsUp.address());
    test::Controls(*window).addressEdit(4)->setText(halfAnswer.address());
    test::Controls(*window).addressEdit(5)->setText(SharedSite().address(QStringLiteral("/status?code=500")));
    test::Controls(*window).addressEdit(6)->setText(echo(6));

    const qint64 clicked = log.elapsed();
    test::Controls(*window).testButton()->click();  // the first pass runs inside the click

    // Six sites, each followed by the site interval: the pass takes its usual time, and the
    // site after the failing ones is reached at its usual moment.
    ASSERT_EQ(passEnds.size(), 1u);
    EXPECT_GE(passEnds[0] - clicked, 6 * kIntervalMs);
    EXPECT_LE(passEnds[0] - clicked, 6 * kIntervalMs + kLeewayMs);
    ASSERT_TRUE(WaitUntil([&] { return count("/echo?slot=6") == 1; }, 10000));
    EXPECT_GE(*firstArrival("/echo?slot=6") - clicked, 5 * kIntervalMs);
    EXPECT_LE(*firstArrival("/echo?slot=6") - clicked, 5 * kIntervalMs + kLeewayMs);
    EXPECT_EQ(count("/status?code=500"), 1);
    EXPECT_GE(hangsUp.requests, 1);
    EXPECT_GE(halfAnswer.requests, 1);
    ASSERT_TRUE(WaitUntil([&] { return loadedWithoutError(6); }));

    // The next pass goes through the same sites the same way.
    const qint64 ticked = log.elapsed();
    emit test::Controls(*window).runTimer().tick();
    ASSERT_EQ(passEnds.size(), 2u);
    EXPECT_LE(passEnds[1] - ticked, 6 * kIntervalMs + kLeewayMs);
    ASSERT_TRUE(WaitUntil([&] { return count("/echo?slot=6") == 2; }, 10000));
    EXPECT_EQ(count("/status?code=500"), 2);
    EXPECT_GE(hangsUp.requests, 2);
    EXPECT_GE(halfAnswer.requests, 2);
    EXPECT_TRUE(test::Controls(*window).statusLine().text().startsWith(QStringLiteral("正在执行，已累计执行2次，")));
}

}  // namespace
}  // namespace lumtrell
