// Jumps and timed runs through the main window's own buttons, with the real browser engine against
// the loopback test site.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTimer>

#include "BrowserTestSupport.h"
#include "app/MainWindow.h"
#include "sites/TimedReminder.h"
#include "ui_MainWindow.h"

namespace lumtrell {
namespace {

using test::SharedProfile;
using test::SharedSite;

class MainWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedSite().clear();
        window = std::make_unique<MainWindow>(dir.path(), &SharedProfile());
        window->show();
        window->站点间隔().setPosition(1);
    }
    void TearDown() override { window.reset(); }

    // (path?query, ms since the test began) of every request to the keep-alive page.
    std::vector<test::ArrivalLog::Arrival> echoes() const {
        std::vector<test::ArrivalLog::Arrival> out;
        for (const auto& a : log.all())
            if (a.first.startsWith("/echo")) out.push_back(a);
        return out;
    }

    QString slotAddress(int slot) {
        return SharedSite().address(QStringLiteral("/echo?slot=%1").arg(slot));
    }

    bool allLocked() const {
        for (int slot = 1; slot <= 8; ++slot) {
            if (window->网址(slot)->isEnabled() || window->跳转(slot)->isEnabled() ||
                !window->浏览(slot)->isBoxDisabled() || !window->浏览(slot)->isSilent())
                return false;
        }
        const auto& ui = window->ui();
        return !ui.间隔时间滑动->isEnabled() && !ui.站点间隔滑动->isEnabled() &&
               !ui.保存按钮->isEnabled() && !ui.添加签到->isEnabled() && !ui.删除签到->isEnabled();
    }
    bool noneLocked() const {
        for (int slot = 1; slot <= 8; ++slot) {
            if (!window->网址(slot)->isEnabled() || !window->跳转(slot)->isEnabled() ||
                window->浏览(slot)->isBoxDisabled() || window->浏览(slot)->isSilent())
                return false;
        }
        const auto& ui = window->ui();
        return ui.间隔时间滑动->isEnabled() && ui.站点间隔滑动->isEnabled() && ui.保存按钮->isEnabled() &&
               ui.添加签到->isEnabled() && ui.删除签到->isEnabled();
    }

    test::ArrivalLog log;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowEndToEndTest, FilledSlotsLoadInOrderWithTheSiteIntervalBetweenAndAfter) {
    window->网址(2)->setText(slotAddress(2));
    window->网址(5)->setText(QStringLiteral(" "));  // counts as filled: the pass waits after it
    window->网址(7)->setText(slotAddress(7));
    qint64 passEnded = -1;
    QObject::connect(&window->runControl(), &RunControl::passFinished,
                     [&] { passEnded = log.elapsed(); });
    bool lockedDuringPass = false, listUsable = false;
    QObject context;
    QTimer::singleShot(500, &context, [&] {
        lockedDuringPass = allLocked();
        listUsable = window->ui().签到列表框->isEnabled() && window->ui().选择夹->isEnabled();
    });

    const qint64 clicked = log.elapsed();
    window->ui().挂机测试->click();  // the first pass runs inside the click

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
    EXPECT_TRUE(window->状态().text().startsWith(QStringLiteral("正在执行，已累计刷新1次，上次执行时间：")));
    EXPECT_EQ(window->时钟().period(), 600000);

    window->ui().挂机测试->click();  // stop
    EXPECT_TRUE(noneLocked());
    EXPECT_TRUE(window->状态().text().startsWith(QStringLiteral("已停止刷新，上次刷新1次，最近执行时间：")));
}

TEST_F(MainWindowEndToEndTest, AStopDuringAWaitLetsThePassFinishAndLeavesTheControlsUnlocked) {
    window->网址(1)->setText(slotAddress(1));
    window->网址(8)->setText(slotAddress(8));
    QObject context;
    QTimer::singleShot(400, &context, [&] { window->ui().挂机测试->click(); });  // stop
    window->ui().挂机测试->click();                                               // start
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 2; }, 10000))
        << "the pass loads its remaining sites after the stop";
    EXPECT_TRUE(noneLocked());
    EXPECT_EQ(window->ui().挂机测试->text(), QStringLiteral("挂机测试"));
    EXPECT_TRUE(window->ui().托盘挂机->isEnabled());

    window->ui().挂机测试->click();  // a second start counts from 1 again
    EXPECT_TRUE(window->状态().text().startsWith(QStringLiteral("正在执行，已累计刷新1次")));
    window->ui().挂机测试->click();
}

TEST_F(MainWindowEndToEndTest, TheSameAddressIsRequestedAgainOnEveryPass) {
    window->网址(3)->setText(slotAddress(3));
    window->站点间隔().setPosition(0);
    window->ui().挂机测试->click();
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 1; }, 10000));
    emit window->时钟().tick();
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 2; }, 10000));
    EXPECT_TRUE(window->状态().text().startsWith(QStringLiteral("正在执行，已累计执行2次，")));
    window->ui().挂机测试->click();
}

TEST_F(MainWindowEndToEndTest, AJumpLoadsItsAddressInItsOwnBoxOnly) {
    window->网址(3)->setText(slotAddress(3));
    window->网址(4)->setText(slotAddress(4));
    window->跳转(3)->click();
    ASSERT_TRUE(test::WaitUntil([&] { return echoes().size() >= 1; }, 10000));
    ASSERT_TRUE(test::WaitForLoad(*window->浏览(3)));
    EXPECT_EQ(echoes().front().first, "/echo?slot=3");
    for (int slot = 1; slot <= 8; ++slot) {
        if (slot != 3) {
            EXPECT_EQ(window->浏览(slot)->view(), nullptr) << "slot " << slot << " was touched";
        }
    }
    EXPECT_FALSE(QFile::exists(window->SettingsFilePath())) << "a jump saves nothing";
}

TEST_F(MainWindowEndToEndTest, AJumpWithoutAnAddressShowsTheReminder) {
    QStringList shown;
    ReminderAnswerer previous = SetReminderAnswerer([&](const ReminderRequest& request) {
        shown << request.caption + '|' + request.text;
        EXPECT_EQ(request.owner, window.get()) << "owned by the program's visible window";
        return ReminderButton::Ok;
    });
    window->跳转(6)->click();
    SetReminderAnswerer(std::move(previous));
    EXPECT_EQ(shown, QStringList{QStringLiteral("友情提醒|网址未填写")});
    EXPECT_EQ(window->浏览(6)->view(), nullptr);
}

TEST_F(MainWindowEndToEndTest, TheFirstPassOfTheProgramRunSignsInWithTheValueOnThePage) {
    window->网址(1)->setText(SharedSite().address(QStringLiteral("/form")));
    window->签到列表().append(QStringLiteral("P@1#") + SharedSite().address(QStringLiteral("/post")) +
                              QStringLiteral("<formhash={formhash}&msg=签到>"));
    window->ui().挂机测试->click();  // the pass: the forum page, a wait, then the sign-in

    const auto post = SharedSite().waitForPath("/post", 15000);
    ASSERT_TRUE(post.has_value());
    EXPECT_EQ(post->method, "POST");
    const QByteArray formhash = SharedSite().formhashOf(post->cookie("sid"));
    ASSERT_FALSE(formhash.isEmpty()) << "the post carries the box's session cookie";
    QStringEncoder gb("GB18030");
    EXPECT_EQ(post->body, "formhash=" + formhash + "&msg=" + QByteArray(gb.encode(QStringLiteral("签到"))));
    EXPECT_EQ(post->header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_TRUE(window->counters().signInDone);

    // Later passes, and a second run in the same program run, sign in no more.
    emit window->时钟().tick();
    window->ui().挂机测试->click();
    window->ui().挂机测试->click();
    EXPECT_EQ(SharedSite().requestsTo("/form").size(), 3u);
    EXPECT_EQ(SharedSite().requestsTo("/post").size(), 1u);
    window->ui().挂机测试->click();
}

}  // namespace
}  // namespace lumtrell
