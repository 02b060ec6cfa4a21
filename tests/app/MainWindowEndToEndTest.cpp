// Jumps and timed runs through the main window's own buttons, with the real browser engine against
// the loopback test site.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <optional>

#include "app/OwnLogins.h"
#include "app/RecordView.h"
#include "browser/BrowserProfile.h"
#include "config/SettingsFile.h"
#include "controls/StatusLine.h"
#include "signin/SignInRuleModel.h"
#include "signin/RuleWords.h"
#include "BrowserTestSupport.h"
#include "MainWindowFixture.h"
#include "app/MainWindow.h"
#include "signin/SignInList.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"
#include "sites/TimedReminder.h"
#include "tray/TrayMode.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

using test::SharedProfile;
using test::SharedSite;

class MainWindowEndToEndTest : public test::MainWindowEndToEnd {
protected:
    void SetUp() override {
        MainWindowEndToEnd::SetUp();
        test::Controls(*window).siteIntervalSlider().setPosition(1);
    }

    // (path?query, ms since the test began) of every request to the keep-alive page.
    std::vector<test::ArrivalLog::Arrival> echoes() const {
        std::vector<test::ArrivalLog::Arrival> out;
        for (const auto& a : log.all())
            if (a.first.startsWith("/echo")) out.push_back(a);
        return out;
    }

    static QString slotAddress(int slot) { return echo(slot); }

    test::ArrivalLog log;
};

TEST_F(MainWindowEndToEndTest, FilledSlotsLoadInOrderWithTheSiteIntervalBetweenAndAfter) {
    test::Controls(*window).addressEdit(2)->setText(slotAddress(2));
    test::Controls(*window).addressEdit(5)->setText(QStringLiteral(" "));  // counts as filled: the pass waits after it
    test::Controls(*window).addressEdit(7)->setText(slotAddress(7));
    qint64 passEnded = -1;
    QObject::connect(&test::Controls(*window).runControl(), &RunControl::passFinished,
                     [&] { passEnded = log.elapsed(); });
    bool lockedDuringPass = false, listUsable = false;
    QObject context;
    QTimer::singleShot(500, &context, [&] {
        lockedDuringPass = test::LockStateOf(*window) == test::LockState::Locked;
        listUsable = test::Controls(*window).signInList()->isEnabled() && test::Controls(*window).tabs()->isEnabled();
    });

    const qint64 clicked = log.elapsed();
    test::Controls(*window).testButton()->click();  // the first pass runs inside the click

    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 2; }, 10000));
    const auto seen = echoes();
    ASSERT_EQ(seen.size(), 2u) << "empty slots make no request";
    EXPECT_EQ(seen[0].first, "/echo?slot=2");
    EXPECT_EQ(seen[1].first, "/echo?slot=7");
    // Slot 2, a wait, the blank slot 5, a wait, slot 7, a wait, then the end of the pass.
    EXPECT_GE(seen[1].second - clicked, 2000);
    EXPECT_GE(passEnded - clicked, 3000);
    EXPECT_TRUE(lockedDuringPass);
    EXPECT_TRUE(listUsable) << "the sign-in list and the tabs stay usable";
    EXPECT_EQ(test::Controls(*window).statusLine().text(),
              RunControl::StartText(1, test::Controls(*window).runControl().counters().lastPassText));
    EXPECT_EQ(test::Controls(*window).runTimer().period(), 600000);

    test::Controls(*window).testButton()->click();  // stop
    EXPECT_EQ(test::LockStateOf(*window), test::LockState::Unlocked);
    EXPECT_EQ(test::Controls(*window).statusLine().text(),
              RunControl::StopText(1, test::Controls(*window).runControl().counters().lastPassText));
}

TEST_F(MainWindowEndToEndTest, AStopEndsThePassWithNoRequestAfterItAndLeavesTheControlsUnlocked) {
    test::Controls(*window).addressEdit(1)->setText(slotAddress(1));
    test::Controls(*window).addressEdit(8)->setText(slotAddress(8));
    test::Controls(*window).signInRules().append(QStringLiteral("G@1#") + slotAddress(1) + QStringLiteral("&rule"));
    QObject context;
    QTimer::singleShot(400, &context, [&] { test::Controls(*window).testButton()->click(); });  // stop
    test::Controls(*window).testButton()->click();                                               // start
    EXPECT_EQ(test::LockStateOf(*window), test::LockState::Unlocked);
    EXPECT_EQ(test::Controls(*window).testButton()->text(), QStringLiteral("挂机测试"));
    EXPECT_TRUE(test::Controls(*window).trayButton()->isEnabled());
    test::Pump(2500);  // time for the rest of the pass and its rule, had they been made
    ASSERT_EQ(echoes().size(), 1u) << "neither slot 8 nor the sign-in rule after the stop";
    EXPECT_EQ(echoes()[0].first, "/echo?slot=1");

    test::Controls(*window).siteIntervalSlider().setPosition(0);  // the second pass itself is not looked at
    test::Controls(*window).testButton()->click();                 // a second start counts from 1 again
    EXPECT_EQ(test::Controls(*window).statusLine().text(),
              RunControl::StartText(1, test::Controls(*window).runControl().counters().lastPassText));
    test::Controls(*window).testButton()->click();
}

// Eight sites and a hundred rules: a stop while the rules run ends them; nothing more is
// requested.
TEST_F(MainWindowEndToEndTest, AStopDuringTheSignInRulesMeansNoRequestAfterIt) {
    for (int slot = 1; slot <= kSiteCount; ++slot) test::Controls(*window).addressEdit(slot)->setText(slotAddress(slot));
    for (int n = 1; n <= 100; ++n) {
        test::Controls(*window).signInRules().append(QStringLiteral("G@%1#").arg((n - 1) % kSiteCount + 1) +
                                    SharedSite().address(QStringLiteral("/echo?rule=%1").arg(n)));
    }
    // Sites and rules pause a second each: stop in the middle of the rules, once two of them
    // have been requested.
    std::optional<qint64> stoppedAt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        int rules = 0;
        for (const auto& arrival : echoes()) rules += arrival.first.contains("rule=") ? 1 : 0;
        if (rules < 2) return;
        watch.stop();
        test::Controls(*window).testButton()->click();  // stop
        stoppedAt = log.elapsed();
    });
    watch.start(20);
    test::Controls(*window).testButton()->click();  // start: the pass runs inside the click
    ASSERT_TRUE(stoppedAt.has_value());
    test::Pump(3000);  // three more rules' time
    int rulesRequested = 0, afterTheStop = 0;
    for (const auto& [target, atMs] : echoes()) {
        rulesRequested += target.contains("rule=") ? 1 : 0;
        // A request already under way when the stop came may still arrive a moment later.
        afterTheStop += atMs > *stoppedAt + 500 ? 1 : 0;
    }
    EXPECT_GT(rulesRequested, 0) << "the stop came while the rules ran";
    EXPECT_LT(rulesRequested, 100);
    EXPECT_EQ(afterTheStop, 0);
    EXPECT_EQ(test::LockStateOf(*window), test::LockState::Unlocked);
}

TEST_F(MainWindowEndToEndTest, TheSameAddressIsRequestedAgainOnEveryPass) {
    test::Controls(*window).addressEdit(3)->setText(slotAddress(3));
    test::Controls(*window).siteIntervalSlider().setPosition(0);
    test::Controls(*window).testButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 1; }, 10000));
    emit test::Controls(*window).runTimer().tick();
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 2; }, 10000));
    EXPECT_EQ(test::Controls(*window).statusLine().text(),
              RunControl::TickText(2, test::Controls(*window).runControl().counters().lastPassText));
    test::Controls(*window).testButton()->click();
}

TEST_F(MainWindowEndToEndTest, AJumpLoadsItsAddressInItsOwnBoxOnly) {
    test::Controls(*window).addressEdit(3)->setText(slotAddress(3));
    test::Controls(*window).addressEdit(4)->setText(slotAddress(4));
    test::Controls(*window).jumpButton(3)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 1; }, 10000));
    ASSERT_TRUE(test::WaitForLoad(*test::Controls(*window).browserBox(3)));
    EXPECT_EQ(echoes().front().first, "/echo?slot=3");
    for (int slot = 1; slot <= 8; ++slot) {
        if (slot != 3) {
            EXPECT_EQ(test::Controls(*window).browserBox(slot)->view(), nullptr) << "slot " << slot << " was touched";
        }
    }
    EXPECT_FALSE(QFile::exists(window->settingsFilePath())) << "a jump saves nothing";
}

TEST_F(MainWindowEndToEndTest, AJumpWithoutAnAddressShowsTheReminder) {
    QStringList shown;
    ReminderAnswerer previous = SetReminderAnswerer([&](const ReminderRequest& request) {
        shown << request.caption + '|' + request.text;
        EXPECT_EQ(request.owner, window.get()) << "owned by the program's visible window";
        return ReminderButton::Ok;
    });
    test::Controls(*window).jumpButton(6)->click();
    SetReminderAnswerer(std::move(previous));
    EXPECT_EQ(shown, QStringList{QStringLiteral("友情提醒|网址未填写")});
    EXPECT_EQ(test::Controls(*window).browserBox(6)->view(), nullptr);
}

TEST_F(MainWindowEndToEndTest, TheFirstPassOfTheProgramRunSignsInWithTheValueOnThePage) {
    test::Controls(*window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/form")));
    test::Controls(*window).signInRules().append(QStringLiteral("P@1#") + SharedSite().address(QStringLiteral("/post")) +
                              QStringLiteral("<formhash={formhash}&msg=签到>"));
    test::Controls(*window).testButton()->click();  // the pass: the forum page, a wait, then the sign-in

    const auto post = SharedSite().waitForPath("/post", 15000);
    ASSERT_TRUE(post.has_value());
    EXPECT_EQ(post->method, "POST");
    const QByteArray formhash = SharedSite().formhashOf(post->cookie("sid"));
    ASSERT_FALSE(formhash.isEmpty()) << "the post carries the box's session cookie";
    // "签到" in the UTF-8 of the forum's page.
    EXPECT_EQ(post->body, "formhash=" + formhash + "&msg=%E7%AD%BE%E5%88%B0");
    EXPECT_EQ(post->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(test::Controls(*window).runControl().counters().signInDay.isValid());

    // Later passes, and a second run in the same program run, sign in no more.
    emit test::Controls(*window).runTimer().tick();
    test::Controls(*window).testButton()->click();
    test::Controls(*window).testButton()->click();
    EXPECT_EQ(SharedSite().requestsTo("/form").size(), 3u);
    EXPECT_EQ(SharedSite().requestsTo("/post").size(), 1u);
    test::Controls(*window).testButton()->click();
}

// A new user's way: log in through a jump, add a rule with 添加签到, then 立即签到 signs in
// at once, with the value from the page the jump loaded.
TEST_F(MainWindowEndToEndTest, ARuleJustAddedIsCarriedOutBySignInNow) {
    test::Controls(*window).siteIntervalSlider().setPosition(0);
    test::Controls(*window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/form")));
    test::Controls(*window).jumpButton(1)->click();
    ASSERT_TRUE(test::WaitForLoad(*test::Controls(*window).browserBox(1)));
    const QString rule = QStringLiteral("P@1#") + SharedSite().address(QStringLiteral("/post")) +
                         QStringLiteral("<formhash={formhash}&now=1>");
    SignInRuleAsker previous =
        SetSignInRuleAsker([&](QWidget*, const QString&) { return std::optional<QString>(rule); });
    test::Controls(*window).addRuleButton()->click();
    SetSignInRuleAsker(std::move(previous));
    ASSERT_EQ(test::Controls(*window).signInRules().count(), 1);

    test::Controls(*window).signInNowButton()->click();

    const auto post = SharedSite().waitForPath("/post", 15000);
    ASSERT_TRUE(post.has_value());
    EXPECT_EQ(post->method, "POST");
    const QByteArray formhash = SharedSite().formhashOf(post->cookie("sid"));
    ASSERT_FALSE(formhash.isEmpty());
    EXPECT_EQ(post->body, "formhash=" + formhash + "&now=1");
    EXPECT_EQ(SharedSite().requestsTo("/post").size(), 1u);
}

// A site that refuses connections at the first pass and comes up a little later: the rule
// gets 网络错误, is tried again at the end of its back-off without the user (the schedule's
// minute made short here), signs in, and is not tried again once signed in.
TEST_F(MainWindowEndToEndTest, ARuleTheNetworkFailedIsSignedInAtItsNextTryWithoutTheUser) {
    test::Controls(*window).siteIntervalSlider().setPosition(0);
    auto* schedule = window->findChild<SignInSchedule*>(QStringLiteral("signInSchedule"));
    ASSERT_NE(schedule, nullptr);
    schedule->setMinuteMs(100);  // the first try again 200 ms after the failure
    test::TestSite later;
    ASSERT_TRUE(later.start());
    const int port = later.port();
    later.stop();
    later.setCannedAnswer("/sign", {200, "text/html; charset=utf-8",
                                    QStringLiteral("<title>提示</title><p>签到成功！获得 2 金钱</p>").toUtf8()});
    test::Controls(*window).addressEdit(1)->setText(echo(1));
    test::Controls(*window).signInRules().append(QStringLiteral("G@1#http://127.0.0.1:%1/sign").arg(port));
    SignInRuleModel& rules = test::Controls(*window).signInRules();
    const auto verdict = [&]() -> std::optional<Verdict> {
        const QVariant value = rules.data(rules.index(0), SignInRuleModel::VerdictRole);
        if (!value.isValid()) return std::nullopt;
        return Verdict(value.toInt());
    };

    test::Controls(*window).testButton()->click();  // the first pass and its sign-in
    ASSERT_TRUE(test::WaitUntil([&] { return verdict().has_value(); }, 15000));
    EXPECT_EQ(verdict(), Verdict::NetworkError);
    ASSERT_TRUE(later.start(port));

    ASSERT_TRUE(test::WaitUntil([&] { return verdict() == Verdict::SignedIn; }, 20000))
        << "tries: " << rules.progressAt(0).tries;
    EXPECT_EQ(later.requestsTo("/sign").size(), 1u);
    EXPECT_GE(rules.progressAt(0).tries, 2);
    // Signed in: neither the schedule nor a later pass tries it again.
    test::Pump(1500);
    emit test::Controls(*window).runTimer().tick();
    test::Pump(500);
    EXPECT_EQ(later.requestsTo("/sign").size(), 1u);
    EXPECT_TRUE(rules.data(rules.index(0), Qt::ToolTipRole).toString().contains(QStringLiteral("上次：签到成功")));
    test::Controls(*window).testButton()->click();
}

// A forum with a page of its own at /home and a sign-in address at /sign, each answering
// what the test gives it; the tray's messages noted as the window in the tray would show
// them.
class ForumEndToEndTest : public MainWindowEndToEndTest {
protected:
    void SetUp() override {
        MainWindowEndToEndTest::SetUp();
        ASSERT_TRUE(forum.start());
        test::Controls(*window).siteIntervalSlider().setPosition(2);
        TrayMode& tray = test::Controls(*window).trayMode();
        tray.setMessageShower(
            [this](const QString& title, const QString& text) { said << title + '|' + text; });
        tray.icon().SetTrayIcon(window->windowIcon(), QStringLiteral("签到"));
        ASSERT_TRUE(tray.isInTray());
        home(kSignedIn);
        test::Controls(*window).addressEdit(1)->setText(forum.address(QStringLiteral("/home")));
        rules().append(QStringLiteral("G@1#") + forum.address(QStringLiteral("/sign")));
        // Connected after the window's own parts: when it counts a load, the site tab and
        // the schedule have taken it in.
        QObject::connect(&test::Controls(*window).runGatherer(), &RunGatherer::siteLoaded,
                         window.get(), [this](int slot, bool) { homeLoads += slot == 1 ? 1 : 0; });
    }

    SignInRuleModel& rules() const { return test::Controls(*window).signInRules(); }
    std::optional<Verdict> verdict() const {
        const QVariant value = rules().data(rules().index(0), SignInRuleModel::VerdictRole);
        if (!value.isValid()) return std::nullopt;
        return Verdict(value.toInt());
    }
    void home(const QString& page) {
        forum.setCannedAnswer("/home", {200, "text/html; charset=utf-8", page.toUtf8()});
    }
    void sign(const QString& page, int status = 200) {
        forum.setCannedAnswer("/sign", {status, "text/html; charset=utf-8", page.toUtf8()});
    }
    size_t tries() const { return forum.requestsTo("/sign").size(); }
    // A pass of the run (it runs inside the tick, a rule it tries with its pause after the
    // request), and the forum page's load taken in.
    void pass() {
        const int before = homeLoads;
        emit test::Controls(*window).runTimer().tick();
        ASSERT_TRUE(test::WaitUntil([&] { return homeLoads > before; }, 15000)) << "the pass loaded no page";
    }
    QString statusLine() const { return test::Controls(*window).statusLine().text(); }
    QString siteTabTip() const { return test::Controls(*window).tabs()->tabToolTip(0); }

    static inline const QString kSignedIn =
        QStringLiteral("<title>论坛首页</title><p>欢迎回来，alice <a href=\"/logout\">退出</a></p>");
    // What a forum shows once the session has ended on its side: a guest greeting with links
    // to log in and register, and no password field.
    static inline const QString kGuest = QStringLiteral(
        "<title>论坛首页</title><p>您好，游客 <a href=\"/login\">登录</a> | <a href=\"/register\">注册</a></p>");
    static inline const QString kSuccess = QStringLiteral("<title>提示</title><p>签到成功！获得 2 金钱</p>");

    test::TestSite forum;
    QStringList said;
    int homeLoads = 0;  // the forum page's loads for the run
};

// The forum ended the session on its side: the sign-in answer greets a guest. The rule gets
// 未登录 and the tray says so once; passes whose page still greets a guest do not try it
// again; once the page shows the user again (the user logged in in the box), the next pass
// tries it and it signs in. The status line's tally and the site tab's tooltip follow.
TEST_F(ForumEndToEndTest, AServerSideLogoutIsSaidOnceAndTriedAgainOnlyOnceThePageLooksSignedIn) {
    sign(kGuest);
    test::Controls(*window).testButton()->click();  // the first pass, and its sign-in
    ASSERT_TRUE(test::WaitUntil([&] { return verdict().has_value(); }, 15000));
    EXPECT_EQ(verdict(), Verdict::SignedOut);
    EXPECT_EQ(said, QStringList{QStringLiteral("Lumtrell 签到|") + NeedsUserText(1, 1, Verdict::SignedOut)});
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("今日签到 0/1，站点1 需要登录"))) << statusLine().toStdString();
    EXPECT_TRUE(siteTabTip().contains(QStringLiteral("\n上次看似已登录："))) << siteTabTip().toStdString();

    home(kGuest);
    pass();
    pass();
    EXPECT_EQ(tries(), 1u) << "the page greets a guest: the rule waits";
    EXPECT_EQ(verdict(), Verdict::SignedOut);
    EXPECT_TRUE(siteTabTip().contains(QStringLiteral("看似未登录；上次看似已登录："))) << siteTabTip().toStdString();

    home(kSignedIn);
    sign(kSuccess);
    pass();
    ASSERT_TRUE(test::WaitUntil([&] { return verdict() == Verdict::SignedIn; }, 15000)) << "tries: " << tries();
    EXPECT_EQ(tries(), 2u);
    EXPECT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("今日签到 1/1"))) << statusLine().toStdString();
    pass();
    EXPECT_EQ(tries(), 2u) << "signed in: not tried again";
    test::Controls(*window).testButton()->click();
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("今日签到 1/1"))) << "the tally outlives the run";
}

// The user logs in in the box after 未登录: without waiting for a pass, the rule is tried
// within seconds, and the site tab's mark and the status line's note clear. Then 立即签到,
// with nothing left to do, says so.
TEST_F(ForumEndToEndTest, TheUsersLoginInTheBoxIsNoticedAtOnce) {
    home(kGuest);
    sign(kGuest);
    test::Controls(*window).testButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return verdict().has_value(); }, 15000));
    ASSERT_EQ(verdict(), Verdict::SignedOut);
    EXPECT_TRUE(statusLine().contains(QStringLiteral("站点1 需要登录"))) << statusLine().toStdString();

    // The user logs in in the box and lands on the forum's page, the user shown.
    home(kSignedIn);
    sign(kSuccess);
    test::Controls(*window).browserBox(1)->Navigate(forum.address(QStringLiteral("/home")));
    ASSERT_TRUE(test::WaitUntil([&] { return verdict() == Verdict::SignedIn; }, 20000)) << "tries: " << tries();
    EXPECT_EQ(tries(), 2u);
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("今日签到 1/1"))) << statusLine().toStdString();
    EXPECT_NE(test::Controls(*window).runRecord().siteState(1), SiteState::SignedOut);

    test::Controls(*window).signInNowButton()->click();
    EXPECT_TRUE(statusLine().contains(QStringLiteral("今日签到已全部完成"))) << statusLine().toStdString();
    test::Pump(500);
    EXPECT_EQ(tries(), 2u);
    test::Controls(*window).testButton()->click();
}

// A check stands in the way (a browser check answered 503): the rule gets 需要验证 and the
// tray says so once; later passes, with the forum's page signed in all along, do not try it
// again: only 立即签到, once the user has passed the check, does. (The run record's own
// message on the 503 answer is not the sign-in's.)
TEST_F(ForumEndToEndTest, AChallengeIsSaidOnceAndTriedAgainOnlyWhenTheUserAsks) {
    sign(QStringLiteral("<title>Just a moment...</title><p>Checking your browser before accessing the forum.</p>"), 503);
    const auto signInMessages = [this] { return said.filter(QStringLiteral("Lumtrell 签到|")); };
    test::Controls(*window).testButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return verdict().has_value(); }, 15000));
    EXPECT_EQ(verdict(), Verdict::NeedsCheck);
    EXPECT_EQ(signInMessages(),
              QStringList{QStringLiteral("Lumtrell 签到|") + NeedsUserText(1, 1, Verdict::NeedsCheck)});
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("今日签到 0/1，站点1 需要验证"))) << statusLine().toStdString();

    pass();
    pass();
    EXPECT_EQ(tries(), 1u) << "a check waits for the user";
    EXPECT_EQ(verdict(), Verdict::NeedsCheck);

    sign(kSuccess);
    test::Controls(*window).signInNowButton()->click();
    ASSERT_TRUE(test::WaitUntil([&] { return verdict() == Verdict::SignedIn; }, 15000)) << "tries: " << tries();
    EXPECT_EQ(tries(), 2u);
    EXPECT_EQ(signInMessages().size(), 1) << said.join('\n').toStdString();
    test::Controls(*window).testButton()->click();
}

// During a run, only the box the pass is loading takes no input: the others do, and every
// box does between passes; the editing controls stay locked for the whole run.
TEST_F(MainWindowEndToEndTest, BoxesTakeInputDuringARunExceptTheOneBeingLoaded) {
    test::Controls(*window).addressEdit(2)->setText(slotAddress(2));
    test::Controls(*window).addressEdit(7)->setText(slotAddress(7));
    test::Controls(*window).jumpButton(7)->click();  // a page in box 7 before the run
    ASSERT_TRUE(test::WaitForLoad(*test::Controls(*window).browserBox(7)));
    const auto takesInput = [&](int slot) {
        BrowserBox* box = test::Controls(*window).browserBox(slot);
        return box->isEnabled() && (box->view() == nullptr || box->view()->isEnabled());
    };
    std::optional<bool> loadedTakesInput, otherTakesInput;
    QObject context;
    QTimer::singleShot(500, &context, [&] {  // box 2 loads, box 7 waits its turn
        loadedTakesInput = takesInput(2);
        otherTakesInput = takesInput(7);
    });
    test::Controls(*window).testButton()->click();  // the pass runs inside the click
    ASSERT_TRUE(loadedTakesInput.has_value());
    EXPECT_FALSE(*loadedTakesInput);
    EXPECT_TRUE(*otherTakesInput);
    ASSERT_TRUE(test::Controls(*window).runControl().isRunActive());
    for (int slot = 1; slot <= kSiteCount; ++slot) EXPECT_TRUE(takesInput(slot)) << "between passes, box " << slot;
    EXPECT_EQ(test::LockStateOf(*window), test::LockState::Locked);
    test::Controls(*window).testButton()->click();
}

// Two rules for one site: the second reads its value from the site's own page (the address
// in its box), which the pass loads again, not from the first rule's answer, a page with a
// forged value; the run record shows that load.
TEST_F(MainWindowEndToEndTest, ALaterRuleReadsTheValueFromTheSitesAddressAgain) {
    test::Controls(*window).siteIntervalSlider().setPosition(0);
    test::Controls(*window).addressEdit(1)->setText(
        SharedSite().address(QStringLiteral("/fixed?formhash=own-hash")));
    test::Controls(*window).signInRules().append(
        QStringLiteral("G@1#") + SharedSite().address(QStringLiteral("/token?value=forged-hash")));
    test::Controls(*window).signInRules().append(
        QStringLiteral("P@1#") + SharedSite().address(QStringLiteral("/post")) +
        QStringLiteral("<formhash={formhash}>"));
    test::Controls(*window).testButton()->click();

    const auto post = SharedSite().waitForPath("/post", 15000);
    ASSERT_TRUE(post.has_value());
    EXPECT_EQ(post->formValue("formhash"), "own-hash");
    // The site's page was asked for again between the first rule's answer and the post.
    QByteArrayList order;
    for (const test::RecordedRequest& r : SharedSite().requests()) {
        if (r.path != "/favicon.ico") order << r.method + ' ' + r.path;
    }
    const QByteArrayList expected = {"GET /token", "GET /fixed", "POST /post"};
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(order.size() - 3), expected) << order.join('\n').toStdString();
    const auto siteLoads = [this] {
        int loads = 0;
        for (const RunEvent& event : test::Controls(*window).runRecord().events()) {
            if (event.kind == EventKind::SiteLoad && event.slot == 1) ++loads;
        }
        return loads;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return siteLoads() == 2; }, 5000)) << siteLoads();
    test::Controls(*window).testButton()->click();
}

// Slot 2 logs in apart: two boxes on one forum hold two users, and one 立即签到 signs each in
// with its own cookies. Switching slot 2 back asks first: 取消 keeps its own login, 删除
// takes the slot's own data away and the box shares the other's login again.
TEST_F(MainWindowEndToEndTest, TwoSlotsOnOneForumSignInAsTwoUsers) {
    const QByteArray whoami = SharedSite().address(QStringLiteral("/whoami")).toUtf8();
    const QByteArray post = SharedSite().address(QStringLiteral("/post")).toUtf8();
    {
        QFile file(SettingsPath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[站点配置]\r\nsiteuri1=" + whoami + "\r\nsiteuri2=" + whoami + "\r\n[自动签到]\r\n1=P@1#" + post +
                   "<who=1>\r\n2=P@2#" + post + "<who=2>\r\n[Lumtrell]\r\nown_login2=1\r\n");
    }
    window->LoadSettings();
    BrowserBox* first = test::Controls(*window).browserBox(1);
    BrowserBox* second = test::Controls(*window).browserBox(2);
    auto* ownLogin = window->findChild<QCheckBox*>(QStringLiteral("独立登录2"));
    ASSERT_NE(ownLogin, nullptr);
    EXPECT_TRUE(ownLogin->isChecked());
    EXPECT_FALSE(window->findChild<QCheckBox*>(QStringLiteral("独立登录1"))->isChecked());
    EXPECT_NE(second->profile(), first->profile());

    first->Navigate(SharedSite().address(QStringLiteral("/login?user=alice")));
    ASSERT_TRUE(test::WaitForLoad(*first));
    second->Navigate(SharedSite().address(QStringLiteral("/login?user=bob")));
    ASSERT_TRUE(test::WaitForLoad(*second));
    SharedSite().clear();
    test::Controls(*window).signInNowButton()->click();
    ASSERT_TRUE(test::WaitUntil([] { return SharedSite().requestsTo("/post").size() == 2; }));
    for (const test::RecordedRequest& sent : SharedSite().requestsTo("/post")) {
        EXPECT_EQ(sent.cookie("remember"), sent.formValue("who") == "1" ? "alice" : "bob")
            << "rule " << sent.formValue("who").toStdString();
    }
    const QString ownFolder = BrowserProfile::OwnStoragePathFor(dir.path(), 2);
    EXPECT_TRUE(QDir(ownFolder).exists());

    auto* logins = window->findChild<OwnLogins*>(QStringLiteral("ownLogins"));
    ASSERT_NE(logins, nullptr);
    QList<int> asked;
    OwnDataAnswer answer = OwnDataAnswer::Cancel;
    logins->setQuestion([&](int slot) {
        asked << slot;
        return answer;
    });
    ownLogin->click();
    EXPECT_EQ(asked, QList<int>{2});
    EXPECT_TRUE(ownLogin->isChecked()) << "取消 keeps the slot's own login";
    EXPECT_NE(second->profile(), first->profile());
    EXPECT_FALSE(window->hasUnsavedChanges());

    answer = OwnDataAnswer::Delete;
    SharedSite().clear();
    ownLogin->click();
    EXPECT_FALSE(ownLogin->isChecked());
    EXPECT_EQ(second->profile(), first->profile());
    // The engine lets go of a profile's folder a moment after the profile ends.
    EXPECT_TRUE(test::WaitUntil([&] { return !QDir(ownFolder).exists(); }, 10000)) << "删除 takes the slot's cookies away";
    EXPECT_EQ(test::Controls(*window).statusLine().message(), OwnLogins::SwitchedOffStatusText(2, true));
    ASSERT_TRUE(test::WaitForLoad(*second));
    const auto visit = SharedSite().waitForPath("/whoami");
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->cookie("remember"), "alice") << "the box shares slot 1's login again";

    ASSERT_TRUE(window->hasUnsavedChanges());
    window->SaveSettings();
    QFile saved(SettingsPath(dir.path()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\r\nown_login2=0\r\n"));
}

// 录制签到 on a site's tab (Alt+R while it is shown): the status line asks for the click,
// the click on the page's own button is the day's sign-in and goes out, and the rule dialog
// brings the proposed rule into the list, unsaved. A second press, or Esc, cancels.
TEST_F(MainWindowEndToEndTest, RecordingAClickAddsTheProposedRule) {
    SharedSite().newDay();
    test::Controls(*window).tabs()->setCurrentIndex(0);
    test::Controls(*window).addressEdit(1)->setText(SharedSite().address("/sign-page"));
    test::Controls(*window).jumpButton(1)->click();
    BrowserBox* box = test::Controls(*window).browserBox(1);
    ASSERT_TRUE(test::WaitUntil([&] { return box->loadState() == BrowserBoxApi::LoadState::Loaded; }));
    SignInRuleModel& rules = test::Controls(*window).signInRules();
    const int before = rules.count();
    auto* record = window->findChild<QPushButton*>(QStringLiteral("录制1"));
    ASSERT_NE(record, nullptr);

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The keys go where the user's would: to the control that has the focus on the tab.
    test::Controls(*window).addressEdit(1)->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    // The mnemonic clicks the button as a mouse would, a moment later.
    ASSERT_TRUE(test::WaitUntil([&] { return record->isChecked(); }, 2000));
    EXPECT_EQ(test::Controls(*window).statusLine().message(), QStringLiteral("录制中：请在页面上点一次签到按钮"));
    QString preview;
    QObject context;
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, poll, [&preview, poll] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        poll->stop();
        if (auto* line = dialog->findChild<QLabel*>(QStringLiteral("rulePreview"))) preview = line->text();
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    poll->start(20);
    test::Pump(300);
    box->runPageScript(QStringLiteral("document.getElementById('fetch-sign').click();"), nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return rules.count() == before + 1; }, 15000));
    EXPECT_TRUE(SharedSite().waitForPath("/api/sign"));
    EXPECT_FALSE(record->isChecked());
    EXPECT_EQ(rules.textAt(before),
              "P@1#" + SharedSite().address("/api/sign") + R"(<{"formhash":"{formhash}","mood":"kx"}>)");
    ASSERT_TRUE(rules.scriptAt(before));
    EXPECT_EQ(rules.scriptAt(before)->headers, QStringList{QStringLiteral("x-csrf-token: {csrf-token}")});
    EXPECT_TRUE(preview.contains(QStringLiteral("x-csrf-token: {csrf-token}"))) << preview.toStdString();
    EXPECT_EQ(test::Controls(*window).statusLine().message(), QStringLiteral("已添加录制的签到规则（未保存）"));

    record->click();
    EXPECT_TRUE(record->isChecked());
    record->click();
    EXPECT_FALSE(record->isChecked());
    EXPECT_EQ(test::Controls(*window).statusLine().message(), QStringLiteral("录制已取消"));
    record->click();
    EXPECT_TRUE(record->isChecked());
    test::Controls(*window).statusLine().Write(QString());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    test::Controls(*window).addressEdit(1)->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(record->isChecked());
    EXPECT_EQ(test::Controls(*window).statusLine().message(), QStringLiteral("录制已取消"));
    // Cancelled, the page's click is noted no more and adds nothing.
    box->runPageScript(QStringLiteral("document.getElementById('xhr-sign').click();"), nullptr);
    EXPECT_TRUE(SharedSite().waitForPath("/api/xhr-sign"));
    test::Pump(500);
    EXPECT_EQ(rules.count(), before + 1);
}

}  // namespace
}  // namespace lumtrell
