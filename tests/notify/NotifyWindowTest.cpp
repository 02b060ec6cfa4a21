// The daily digest through the main window on the virtual clock: it goes out at its time
// while a run is going, once a day, with the day's verdicts of the window's rules.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include "TestSite.h"
#include "VirtualClock.h"
#include "WindowControls.h"
#include "app/MainWindow.h"
#include "notify/NotifyDialog.h"
#include "notify/Notifier.h"
#include "record/RunGatherer.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {
namespace {

TEST(NotifyThroughTheWindow, TheDigestGoesOutOnceADayWhileARunIsGoing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::TestSite site;
    ASSERT_TRUE(site.start());
    site.setCannedAnswer("/hook", {200, "application/json", R"({"ok":true})"});
    {
        QFile file(dir.filePath(QStringLiteral("Lumtrek配置文件.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Lumtrell]\r\nnotify=webhook\r\ndigest_time=21:30\r\nnotify_url=" +
                   site.address(QStringLiteral("/hook")).toUtf8() + "\r\n");
    }
    const QDate day(2024, 3, 5);
    test::VirtualClock clock(QDateTime(day, QTime(21, 0)));
    MainWindow window(dir.path(), nullptr, clock);
    ASSERT_EQ(window.settingsFilePath(), dir.filePath(QStringLiteral("Lumtrek配置文件.ini")));
    auto* notifier = window.findChild<Notifier*>(QStringLiteral("notifier"));
    ASSERT_NE(notifier, nullptr);
    ASSERT_TRUE(notifier->settings().digestTime.has_value());
    auto* gatherer = window.findChild<RunGatherer*>();
    ASSERT_NE(gatherer, nullptr);
    const auto at = [&](const QDate& date, int h, int m) {
        clock.setNow(QDateTime(date, QTime(h, m)));
        notifier->Look();
    };
    const auto digests = [&] {
        QStringList texts;
        for (const test::RecordedRequest& push : site.requestsTo("/hook"))
            texts << QJsonDocument::fromJson(push.body).object().value(QStringLiteral("text")).toString();
        return texts;
    };

    // No run: nothing at the digest's time.
    at(day, 21, 31);
    test::Controls(window).testButton()->click();  // a run of empty slots
    ASSERT_TRUE(test::Controls(window).runControl().isRunActive());
    SignInRuleModel& rules = test::Controls(window).signInRules();
    rules.append(QStringLiteral("G@1#http://a.example/sign"));
    rules.append(QStringLiteral("G@4#http://b.example/sign"));
    at(day.addDays(1), 8, 0);
    emit gatherer->signInJudged(1, Verdict::SignedIn, QString(), QString());
    emit gatherer->signInJudged(2, Verdict::SignedOut, QString(), QString());
    at(day.addDays(1), 21, 29);
    at(day.addDays(1), 21, 30);
    at(day.addDays(1), 23, 0);
    at(day.addDays(2), 21, 30);
    test::Controls(window).testButton()->click();  // the run ends
    ASSERT_FALSE(test::Controls(window).runControl().isRunActive());
    at(day.addDays(3), 21, 30);
    // The signed-out rule's own push and the two digests, in whatever order they arrive.
    // Once every push has had its answer, none is still on its way to the service.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return site.requestsTo("/hook").size() >= 3 && notifier->sender().inFlight() == 0;
    }, 5000)) << site.requestsTo("/hook").size() << " pushes";
    const QStringList said = digests();
    ASSERT_EQ(said.size(), 3) << said.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("今日签到 1/2 成功，站点4 需要登录")));
    EXPECT_TRUE(said.contains(QStringLiteral("今日签到 0/2 成功，站点1 待签，站点4 待签")));
    EXPECT_TRUE(said.contains(QStringLiteral("签到规则2（站点4）：未登录。请在站点4的页面登录，之后自动再试。")));
}

// The 通知 button's dialog: 确定 with the values as they were changes nothing; new values
// go to the notifier at once and into the settings file with 保存配置, the other keys of
// the section kept.
TEST(NotifyThroughTheWindow, TheDialogsValuesAreUsedAtOnceAndSavedWithTheSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lumtrek配置文件.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Lumtrell]\r\nnotify_method=get\r\nother=kept\r\n");
    }
    MainWindow window(dir.path());
    auto* notifier = window.findChild<Notifier*>(QStringLiteral("notifier"));
    ASSERT_NE(notifier, nullptr);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("通知按钮"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("运行记录"))->isAncestorOf(button))
        << "the button stands on the record tab, beside the log";
    // Answers the dialog the button opens: `fill` sets its fields, then 确定.
    const auto answer = [&](std::function<void(NotifyDialog&)> fill) {
        QTimer::singleShot(0, &window, [fill] {
            auto* dialog = qobject_cast<NotifyDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            dialog->accept();
        });
        button->click();
    };

    answer([](NotifyDialog&) {});
    EXPECT_FALSE(window.hasUnsavedChanges());

    answer([](NotifyDialog& dialog) {
        auto* channel = dialog.findChild<QComboBox*>(QStringLiteral("通知方式"));
        channel->setCurrentIndex(channel->findData(int(Channel::Ntfy)));
        dialog.findChild<QLineEdit*>(QStringLiteral("通知地址"))->setText(QStringLiteral("https://ntfy.sh/lumtrell_x"));
        dialog.findChild<QLineEdit*>(QStringLiteral("通知令牌"))->setText(QStringLiteral("tk_secret"));
        dialog.findChild<QLineEdit*>(QStringLiteral("汇总时间"))->setText(QStringLiteral("21:30"));
    });
    EXPECT_EQ(notifier->settings().channel, Channel::Ntfy);
    EXPECT_EQ(notifier->settings().digestTime, QTime(21, 30));
    EXPECT_TRUE(window.hasUnsavedChanges());
    window.SaveSettings();
    EXPECT_FALSE(window.hasUnsavedChanges());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char* line : {"notify=ntfy", "notify_url=https://ntfy.sh/lumtrell_x", "notify_token=tk_secret",
                             "digest_time=21:30", "notify_method=get", "other=kept"}) {
        EXPECT_TRUE(saved.contains(line)) << line << " not in\n" << saved.toStdString();
    }
}

}  // namespace
}  // namespace lumtrell
