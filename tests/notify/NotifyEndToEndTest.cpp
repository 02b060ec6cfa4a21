// Push notifications through the main window with the real engine against the loopback
// site: what a run says and what it keeps to itself, the settings from the file, and a pass
// that takes no longer while its pushes hang.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "BrowserTestSupport.h"
#include "MainWindowFixture.h"
#include "WindowControls.h"
#include "notify/Notifier.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"

namespace lumtrell {
namespace {

using test::SharedSite;

constexpr char kSignedOutPage[] =
    "<html><head><title>登录</title></head><body><p>请先登录</p>"
    "<form action=\"/login\" method=\"post\"><input name=\"user\"><input type=\"password\" name=\"pw\">"
    "<button>登录</button></form></body></html>";

class NotifyEndToEndTest : public test::MainWindowEndToEnd {
protected:
    void SetUp() override {
        MainWindowEndToEnd::SetUp();
        SharedSite().setCannedAnswer("/hook", {200, "application/json", R"({"ok":true})"});
        SharedSite().setCannedAnswer("/signed-out", {200, "text/html; charset=utf-8", QByteArray(kSignedOutPage)});
        SharedSite().setCannedAnswer("/sign-ok", {200, "text/html; charset=utf-8",
                                                  QStringLiteral("<title>提示</title><p>签到成功！</p>").toUtf8()});
        notifier = window->findChild<Notifier*>(QStringLiteral("notifier"));
        ASSERT_NE(notifier, nullptr);
    }

    // Loads Lumtrell's section as the settings file holds it.
    void loadOwnSettings(const QByteArray& lines, bool quickPasses = true) {
        QFile file(window->settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Lumtrell]\r\n" + lines);
        file.close();
        window->LoadSettings();
        // The shortest pause between sites that still lets each page load end.
        if (quickPasses) test::Controls(*window).siteIntervalSlider().setPosition(1);
    }
    static std::vector<test::RecordedRequest> pushes() { return SharedSite().requestsTo("/hook"); }
    static QString textOf(const test::RecordedRequest& push) {
        return QJsonDocument::fromJson(push.body).object().value(QStringLiteral("text")).toString();
    }
    // A port nothing listens on.
    static int refusedPort() {
        test::TestSite gone;
        EXPECT_TRUE(gone.start());
        const int port = gone.port();
        gone.stop();
        return port;
    }

    // The record's lines, for a failure's message.
    std::string recordNotes() const {
        QStringList lines;
        for (const RunEvent& event : test::Controls(*window).runRecord().events()) lines << LogLine(event);
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    Notifier* notifier = nullptr;
};

TEST_F(NotifyEndToEndTest, ARuleOutOfTriesAndASignedOutSiteEachGiveOnePushAndNothingOfTheSignIn) {
    loadOwnSettings("notify=webhook\r\nnotify_url=" + SharedSite().address(QStringLiteral("/hook")).toUtf8() + "\r\n");
    ASSERT_EQ(notifier->settings().channel, Channel::Webhook);
    auto* schedule = window->findChild<SignInSchedule*>(QStringLiteral("signInSchedule"));
    ASSERT_NE(schedule, nullptr);
    schedule->setMinuteMs(10);  // back-offs of 20, 100 and 300 ms
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    // Site 2 shows its user at the first pass and a login page from then on.
    SharedSite().setCannedAnswer("/site2", {200, "text/html; charset=utf-8",
                                            QStringLiteral("<title>论坛</title><p>alice</p><a href=\"/logout\">退出</a>").toUtf8()});
    test::Controls(*window).addressEdit(2)->setText(SharedSite().address(QStringLiteral("/site2")));
    // A sign-in that posts a password to a server that refuses: a network error at every try.
    test::Controls(*window).signInRules().append(
        QStringLiteral("P@1#http://127.0.0.1:%1/sign<user=alice&pw=hunter2>").arg(refusedPort()));
    SignInRuleModel& rules = test::Controls(*window).signInRules();
    RunControl& run = test::Controls(*window).runControl();
    // Tries after the back-off steps come with the passes: one pass after another.
    QObject passes;
    QObject::connect(&run, &RunControl::passFinished, &passes, [&] {
        SharedSite().setCannedAnswer("/site2", {200, "text/html; charset=utf-8", QByteArray(kSignedOutPage)});
        if (rules.progressAt(0).tries < kMaxTriesPerDay) QTimer::singleShot(50, &run, [&run] { run.RefreshPass(); });
    });

    test::Controls(*window).testButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return rules.progressAt(0).tries == kMaxTriesPerDay; }, 90000))
        << "tries: " << rules.progressAt(0).tries << "\n" << recordNotes();
    ASSERT_TRUE(test::WaitUntil([] { return pushes().size() >= 2; }, 10000)) << recordNotes();
    // Two more passes: the site still looks signed out, the rule is not tried again.
    run.RefreshPass();
    test::Pump(300);
    run.RefreshPass();
    test::Pump(1500);
    const auto said = pushes();
    ASSERT_EQ(said.size(), 2u);
    QStringList texts;
    for (const auto& push : said) {
        texts << textOf(push);
        EXPECT_FALSE(push.hasHeader("Cookie")) << push.header("Cookie").toStdString();
        for (const char* sent : {"hunter2", "alice", "/sign"}) {
            EXPECT_FALSE(push.body.contains(sent)) << sent << " in " << push.body.toStdString();
        }
    }
    texts.sort();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("站点2："))) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(texts[1], QStringLiteral("签到规则1（站点1）：今日8次尝试均未成功（网络错误）。"));
    test::Controls(*window).testButton()->click();
}

TEST_F(NotifyEndToEndTest, ASuccessfulPassSaysNothingWithFailuresOnly) {
    loadOwnSettings("notify=webhook\r\nnotify_on=failures\r\nnotify_url=" +
                    SharedSite().address(QStringLiteral("/hook")).toUtf8() + "\r\n");
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    test::Controls(*window).addressEdit(3)->setText(echo(3));
    test::Controls(*window).signInRules().append(QStringLiteral("G@1#") + SharedSite().address(QStringLiteral("/sign-ok")));
    SignInRuleModel& rules = test::Controls(*window).signInRules();
    test::Controls(*window).testButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return rules.progressAt(0).last == Verdict::SignedIn; }, 20000));
    test::Pump(1000);
    EXPECT_EQ(pushes().size(), 0u);
    test::Controls(*window).testButton()->click();

    // With everything said, a sign-in of another site is told once.
    NotifySettings all = notifier->settings();
    all.everything = true;
    notifier->setSettings(all);
    test::Controls(*window).signInRules().append(QStringLiteral("G@3#") + SharedSite().address(QStringLiteral("/sign-ok")));
    test::Controls(*window).signInNowButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return rules.progressAt(1).last == Verdict::SignedIn; }, 20000));
    ASSERT_TRUE(test::WaitUntil([] { return pushes().size() == 1; }, 5000)) << recordNotes();
    test::Pump(500);
    EXPECT_EQ(pushes().size(), 1u);
    EXPECT_EQ(textOf(pushes()[0]), QStringLiteral("签到规则2（站点3）：签到成功"));
}

TEST_F(NotifyEndToEndTest, BadHandEditedValuesAreReportedOnTheStatusLine) {
    loadOwnSettings("notify=pigeon\r\ndigest_time=9点\r\n", false);
    EXPECT_TRUE(test::Controls(*window).statusLine().text().contains(QStringLiteral("通知设置有误：notify=pigeon")))
        << test::Controls(*window).statusLine().text().toStdString();
    EXPECT_EQ(notifier->settings().channel, Channel::Off);
    EXPECT_FALSE(window->hasUnsavedChanges()) << "reading the values changes nothing";
}

// A channel that hangs: the pass takes as long as without notifications, and each push that
// gets no answer is in the record.
TEST_F(NotifyEndToEndTest, PushesThatHangLeaveThePassOnItsTimes) {
    test::Controls(*window).siteIntervalSlider().setPosition(1);
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    test::Controls(*window).addressEdit(2)->setText(echo(2));
    RunControl& run = test::Controls(*window).runControl();
    QElapsedTimer clock;
    qint64 began = 0, took = -1;
    QObject context;
    QObject::connect(&run, &RunControl::passStarted, &context, [&] { began = clock.elapsed(); });
    QObject::connect(&run, &RunControl::passFinished, &context, [&] { took = clock.elapsed() - began; });
    const auto passTime = [&] {
        took = -1;
        clock.start();
        test::Controls(*window).testButton()->click();
        EXPECT_TRUE(test::WaitUntil([&] { return took >= 0; }, 20000));
        test::Controls(*window).testButton()->click();
        return took;
    };
    passTime();  // the engine's first pages
    const qint64 without = passTime();

    NotifySettings hanging;
    hanging.channel = Channel::Webhook;
    hanging.url = SharedSite().address(QStringLiteral("/slowform?token=HANGSECRET"));
    notifier->setSettings(hanging);
    notifier->sender().setTimeoutMs(1000);
    QObject::connect(&run, &RunControl::passStarted, &context, [&] {
        for (int i = 0; i < 3; ++i) notifier->Push({QStringLiteral("t"), QStringLiteral("x"), 1, {}, QDateTime::currentDateTime()});
    });
    const qint64 with = passTime();
    EXPECT_LT(std::abs(with - without), 100) << "without " << without << " ms, with " << with << " ms";

    const auto failures = [this] {
        int n = 0;
        for (const RunEvent& event : test::Controls(*window).runRecord().events()) {
            if (event.kind == EventKind::Notice && ResultText(event).startsWith(QStringLiteral("通知失败：1秒内无回答"))) ++n;
        }
        return n;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return failures() == 3; }, 10000)) << failures();
    QFile log(QDir(dir.path()).filePath(QStringLiteral("lumtrell-record.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("通知失败："));
    EXPECT_FALSE(lines.contains("HANGSECRET"));
}

}  // namespace
}  // namespace lumtrell
