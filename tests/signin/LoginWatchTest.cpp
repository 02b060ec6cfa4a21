// The watch for the user's own login in a site's box: it reads the page the box shows and
// says the site is back once the page shows the user, or is another page that looks neither
// signed out nor checked; never while the run uses the box, and never from the page it
// began with unless that shows the user.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "FakeBrowserBox.h"
#include "signin/LoginWatch.h"
#include "signin/Verdict.h"

namespace lumtrell {
namespace {

// What the page script answers for a page.
QVariant Facts(const QString& text, bool password = false, bool loginLinks = false, bool user = false) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"title", "forum"},
                                                       {"text", text},
                                                       {"password", password},
                                                       {"loginForm", password},
                                                       {"loginLinks", loginLinks},
                                                       {"user", user}})
                                 .toJson(QJsonDocument::Compact));
}

struct LoginWatchFixture : ::testing::Test {
    LoginWatchFixture() {
        box().Navigate(QStringLiteral("http://forum.test/member.php?mod=logging&action=login"));
        show(Facts(QStringLiteral("用户名 密码 登录"), true));
    }
    test::FakeBrowserBox& box() { return boxes[2]; }  // site 3
    void show(const QVariant& facts) {
        box().scriptAnswer = [facts](const QString&) { return facts; };
    }
    // One look, its answer in.
    int look() {
        watch->Look();
        QCoreApplication::processEvents();
        return int(back.count());
    }
    void watchSite3() {
        std::array<bool, kSiteCount> watched{};
        watched[2] = true;
        watch->setWatched(watched);
    }

    std::array<BrowserBoxApi*, kSiteCount> all() {
        std::array<BrowserBoxApi*, kSiteCount> all{};
        for (size_t i = 0; i < boxes.size(); ++i) all[i] = &boxes[i];
        return all;
    }

    std::array<test::FakeBrowserBox, kSiteCount> boxes;
    LoginWatch watchItself{all()};
    LoginWatch* watch = &watchItself;
    QSignalSpy back{watch, &LoginWatch::siteBack};
};

TEST_F(LoginWatchFixture, TheUsersLoginInTheBoxBringsTheSiteBack) {
    EXPECT_EQ(look(), 0) << "nothing is watched";
    EXPECT_TRUE(box().scripts.empty()) << "an unwatched box is not read";
    watchSite3();
    EXPECT_TRUE(watch->isWatching());
    EXPECT_EQ(look(), 0) << "the login page it began with";
    EXPECT_EQ(look(), 0);
    // The user types the password and lands on the forum's index, a user shown.
    box().Navigate(QStringLiteral("http://forum.test/forum.php"));
    show(Facts(QStringLiteral("欢迎 alice 退出"), false, false, true));
    EXPECT_EQ(look(), 1);
    EXPECT_EQ(back.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(watch->isWatching()) << "a site back is watched no more";
    EXPECT_EQ(look(), 1);
}

TEST_F(LoginWatchFixture, APageStillSignedOutOrCheckedOrInTheRunsUseOrRestingIsNotBack) {
    watchSite3();
    EXPECT_EQ(look(), 0);
    // Another page, but a guest's, asking to log in.
    box().Navigate(QStringLiteral("http://forum.test/forum.php"));
    show(Facts(QStringLiteral("游客 请先登录"), false, true));
    EXPECT_EQ(look(), 0);
    // A check in its place.
    show(Facts(QStringLiteral("Checking your browser before accessing 退出"), false, false, true));
    EXPECT_EQ(look(), 0);
    // The run holds the box: it is not read.
    show(Facts(QStringLiteral("欢迎 alice 退出"), false, false, true));
    const size_t reads = box().scripts.size();
    {
        const BoxInUse inUse(&box());
        EXPECT_EQ(look(), 0);
    }
    // Nor while its page rests out of view: a script would wake it.
    box().resting = true;
    EXPECT_EQ(look(), 0);
    box().resting = false;
    EXPECT_EQ(box().scripts.size(), reads);
    EXPECT_EQ(look(), 1);
}

// A check on the sign-in answer while the forum's own page shows the user: the run's loads
// of that page are no login of the user's, or the rule would be tried again at every pass.
TEST_F(LoginWatchFixture, WhatTheRunLoadsIsNeverTheUsersLogin) {
    show(Facts(QStringLiteral("Checking your browser before accessing")));
    watchSite3();
    EXPECT_EQ(look(), 0);
    watch->RunLoads(3);
    box().Navigate(QStringLiteral("http://forum.test/forum.php"));
    show(Facts(QStringLiteral("欢迎 alice 退出"), false, false, true));
    EXPECT_EQ(look(), 0) << "the run's page, the user shown all along";
    EXPECT_EQ(look(), 0);
    // The user goes to the check's page in the box and passes it.
    box().Navigate(QStringLiteral("http://forum.test/plugin.php?id=sign"));
    show(Facts(QStringLiteral("签到页面 欢迎 alice"), false, false, false));
    EXPECT_EQ(look(), 1);
}

// A page that neither shows the user nor looks signed out counts only when it is not the
// one the watch began with: a refused page that stays as it was never brings a retry loop.
TEST(LoginWatch, APlainPageCountsOnlyWhenItIsAnotherOne) {
    const auto page = [](const char* url, bool user) {
        Answer answer;
        answer.loaded = true;
        answer.finalUrl = QUrl(QString::fromLatin1(url));
        answer.text = QStringLiteral("论坛首页");
        answer.login.userShown = user;
        return answer;
    };
    const QUrl from(QStringLiteral("http://forum.test/plugin.php?id=sign"));
    EXPECT_FALSE(LooksBackFromLogin(page("http://forum.test/plugin.php?id=sign", false), from));
    EXPECT_TRUE(LooksBackFromLogin(page("http://forum.test/forum.php", false), from));
    EXPECT_TRUE(LooksBackFromLogin(page("http://forum.test/plugin.php?id=sign", true), from));
    EXPECT_FALSE(LooksBackFromLogin(page("http://forum.test/plugin.php?id=sign", true), from, true))
        << "the user was shown there before";
}

}  // namespace
}  // namespace lumtrell
