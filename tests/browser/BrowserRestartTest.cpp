// A remembered login outlives the program: the test runs this executable twice over one
// data folder, once to log in and once to come back, and looks at what the site received.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "BrowserTestSupport.h"

namespace lumtrell::test {
namespace {

constexpr auto kStepVariable = "LUMTRELL_RESTART_STEP";
constexpr auto kSiteVariable = "LUMTRELL_RESTART_SITE";
constexpr auto kDataVariable = "LUMTRELL_RESTART_DATA";

// One program run: open the profile, load one address, close cleanly.
TEST(BrowserRestartChild, Step) {
    const QByteArray step = qgetenv(kStepVariable);
    if (step.isEmpty()) GTEST_SKIP() << "runs only as a child of RememberedLoginSurvivesRestart";
    const QString site = QString::fromUtf8(qgetenv(kSiteVariable));
    auto profile = std::make_unique<BrowserProfile>(QString::fromUtf8(qgetenv(kDataVariable)));
    auto box = MakeBox(*profile);
    box->Navigate(
        site + (step == "login" ? QStringLiteral("/login?user=alice") : QStringLiteral("/whoami")));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), BrowserBoxApi::LoadState::Loaded);
    // As the program ends: the window with its boxes goes first, then the profile.
    box.reset();
    profile.reset();
}

void RunStep(const char* step, const QString& site, const QString& dataDir) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStepVariable), QString::fromLatin1(step));
    env.insert(QString::fromLatin1(kSiteVariable), site);
    env.insert(QString::fromLatin1(kDataVariable), dataDir);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BrowserRestartChild.Step")});
    ASSERT_TRUE(child.waitForFinished(120000)) << step << ": the child did not finish";
    const QByteArray output = child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(BrowserRestart, RememberedLoginSurvivesRestart) {
    TestSite& site = SharedSite();
    const QString dataDir = NewDataDir();
    const QString base = site.address(QString());

    site.clear();
    RunStep("login", base, dataDir);
    ASSERT_EQ(site.requestsTo("/login").size(), 1u);
    EXPECT_TRUE(QFile::exists(dataDir + QStringLiteral("/browser/Cookies")));

    site.clear();
    RunStep("visit", base, dataDir);
    const auto visits = site.requestsTo("/whoami");
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits.front().cookie("remember"), "alice");
    // The session cookie ended with the first run, as in the user's own browser.
    EXPECT_FALSE(visits.front().hasCookie("sid"));
}

}  // namespace
}  // namespace lumtrell::test
