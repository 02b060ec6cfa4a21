// The run record through the window's own buttons, against the loopback test site with the
// real engine: what each site load and sign-in rule got shows in the 运行记录 tab, on the site
// tabs and in the log file, and the tray speaks once for a page that signs out.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>

#include "MainWindowFixture.h"
#include "record/RecordTab.h"
#include "record/RunRecord.h"
#include "browser/BrowserBox.h"
#include "signin/PageScripts.h"
#include "WindowControls.h"
#include "tray/TrayMode.h"

namespace lumtrell::test {
namespace {

// A loopback port nobody listens on.
int ClosedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

class RunRecordEndToEnd : public MainWindowEndToEnd {
protected:
    // The last event of the slot's site loads, or nullptr.
    const RunEvent* lastLoad(int slot, int nth = 0) {
        int seen = 0;
        const RunEvent* found = nullptr;
        for (const RunEvent& e : Controls(*window).runRecord().events()) {
            if (e.kind == EventKind::SiteLoad && e.slot == slot &&
                e.result != EventResult::Unfinished) {
                if (++seen > nth) found = &e;
            }
        }
        return found;
    }
    int loadCount(int slot) {
        int n = 0;
        for (const RunEvent& e : Controls(*window).runRecord().events())
            n += e.kind == EventKind::SiteLoad && e.slot == slot ? 1 : 0;
        return n;
    }
    const RunEvent* ruleEvent(int rule) {
        for (const RunEvent& e : Controls(*window).runRecord().events())
            if (e.kind == EventKind::SignIn && e.rule == rule) return &e;
        return nullptr;
    }
    int tabOf(int slot) {
        QWidget* page = Controls(*window).browserBox(slot);
        while (page != nullptr && Controls(*window).tabs()->indexOf(page) < 0) page = page->parentWidget();
        return Controls(*window).tabs()->indexOf(page);
    }
    bool sameIcon(const QIcon& a, SiteState state) {
        return !a.isNull() &&
               a.pixmap(12).toImage() == SiteStateIcon(state).pixmap(12).toImage();
    }
    QString tableText() {
        QString text;
        auto* table = window->findChild<QTableView*>(QStringLiteral("运行记录表"));
        if (table == nullptr) return text;
        const QAbstractItemModel& model = *table->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                text += model.data(model.index(row, column)).toString() + QLatin1Char('\t');
            text += QLatin1Char('\n');
        }
        return text;
    }
};

TEST_F(RunRecordEndToEnd, EveryOutcomeShowsInTheTabOnTheSiteTabsAndInTheLog) {
    // The tray speaks only while its icon is shown: the icon is shown beside the window in
    // view, and what it would say is noted.
    QStringList trayMessages;
    auto* tray = window->findChild<TrayMode*>();
    ASSERT_NE(tray, nullptr);
    tray->setMessageShower([&](const QString& title, const QString& text) {
        EXPECT_EQ(title, QStringLiteral("Lumtrell 运行记录"));
        trayMessages << text;
    });
    tray->icon().SetTrayIcon(window->windowIcon(), QStringLiteral("运行记录"));
    ASSERT_TRUE(tray->isInTray());

    const QString refused = QStringLiteral("http://127.0.0.1:%1/gone?sid=topsecret").arg(ClosedPort());
    Controls(*window).addressEdit(1)->setText(refused);
    Controls(*window).addressEdit(2)->setText(SharedSite().address(QStringLiteral("/status?code=500")));
    Controls(*window).addressEdit(3)->setText(SharedSite().address(QStringLiteral("/turns-login")));
    Controls(*window).addressEdit(4)->setText(SharedSite().address(QStringLiteral("/slow")));
    Controls(*window).signInRules().append(QStringLiteral("P@5#") +
                                SharedSite().address(QStringLiteral("/sign-answer")) +
                                QStringLiteral("<user=me&password=hunter2>"));
    Controls(*window).signInRules().append(QStringLiteral("P@12#http://127.0.0.1/never<a=1>"));

    // First pass, with the sign-in rules at its end.
    Controls(*window).testButton()->click();
    ASSERT_TRUE(WaitUntil([&] {
        return !Controls(*window).runControl().isPassRunning() && lastLoad(1) != nullptr &&
               lastLoad(2) != nullptr && lastLoad(3) != nullptr && lastLoad(4) != nullptr &&
               ruleEvent(1) != nullptr && ruleEvent(1)->result != EventResult::Unfinished;
    }, 60000));

    const RunEvent* failed = lastLoad(1);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->result, EventResult::Failed);
    EXPECT_FALSE(failed->resultText.isEmpty());
    EXPECT_FALSE(failed->requested.contains(QStringLiteral("topsecret")));

    const RunEvent* error = lastLoad(2);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->result, EventResult::Failed);
    EXPECT_EQ(error->httpStatus, 500);
    EXPECT_EQ(error->title, QStringLiteral("status 500"));

    const RunEvent* firstLogin = lastLoad(3);
    EXPECT_EQ(firstLogin->result, EventResult::Loaded);
    EXPECT_FALSE(firstLogin->signedOut) << "a hidden password field is no login form";

    const RunEvent* slow = lastLoad(4);
    EXPECT_EQ(slow->result, EventResult::Loaded);
    EXPECT_GE(slow->elapsedMs, 2000);

    const RunEvent* rule = ruleEvent(1);
    EXPECT_EQ(rule->method, QStringLiteral("P"));
    EXPECT_EQ(rule->ruleSite, 5);
    EXPECT_EQ(rule->result, EventResult::Loaded);
    EXPECT_TRUE(rule->answer.startsWith(QStringLiteral("签到成功"))) << rule->answer.toStdString();
    EXPECT_TRUE(rule->answer.contains(QStringLiteral("points +2")));

    const RunEvent* outside = ruleEvent(2);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->result, EventResult::NotSent);

    // Second and third passes: the page has turned into a login page and stays one.
    for (int pass = 2; pass <= 3; ++pass) {
        Controls(*window).testButton()->click();  // stop
        Controls(*window).testButton()->click();  // start, with its pass
        ASSERT_TRUE(WaitUntil([&] {
            return !Controls(*window).runControl().isPassRunning() && lastLoad(1, pass - 1) != nullptr &&
                   lastLoad(2, pass - 1) != nullptr && lastLoad(3, pass - 1) != nullptr &&
                   lastLoad(4, pass - 1) != nullptr;
        }, 60000));
        EXPECT_TRUE(lastLoad(3, pass - 1)->signedOut) << "pass " << pass;
    }
    Controls(*window).testButton()->click();

    EXPECT_EQ(Controls(*window).runRecord().siteState(3), SiteState::SignedOut);
    EXPECT_TRUE(sameIcon(Controls(*window).tabs()->tabIcon(tabOf(1)), SiteState::Failed));
    EXPECT_TRUE(sameIcon(Controls(*window).tabs()->tabIcon(tabOf(2)), SiteState::Failed));
    EXPECT_TRUE(sameIcon(Controls(*window).tabs()->tabIcon(tabOf(3)), SiteState::SignedOut));
    EXPECT_TRUE(sameIcon(Controls(*window).tabs()->tabIcon(tabOf(4)), SiteState::Loaded));
    EXPECT_TRUE(Controls(*window).tabs()->tabToolTip(tabOf(2)).contains(QStringLiteral("500")));

    // Once per change: the login page speaks once over two passes, the failing sites once
    // over three. The rule outside 1 to 8 sent nothing: that is the record's to say.
    EXPECT_EQ(trayMessages.filter(QStringLiteral("站点3：")).size(), 1) << trayMessages.join('\n').toStdString();
    EXPECT_EQ(trayMessages.filter(QStringLiteral("站点1：")).size(), 1);
    EXPECT_EQ(trayMessages.filter(QStringLiteral("站点2：")).size(), 1);
    EXPECT_EQ(trayMessages.filter(QStringLiteral("签到规则2")).size(), 0);
    EXPECT_EQ(trayMessages.filter(QStringLiteral("站点4：")).size(), 0);

    const QString table = tableText();
    EXPECT_TRUE(table.contains(QStringLiteral("疑似已退出登录")));
    EXPECT_TRUE(table.contains(QStringLiteral("签到规则1 P")));
    EXPECT_EQ(Controls(*window).tabs()->tabText(Controls(*window).tabs()->count() - 1), QStringLiteral("运行记录"));

    QFile log(Controls(*window).runRecord().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_EQ(logged.count(QLatin1Char('\n')), int(Controls(*window).runRecord().events().size()));
    EXPECT_TRUE(logged.contains(QStringLiteral("回应：签到成功")));
    EXPECT_TRUE(logged.contains(QStringLiteral("失败：HTTP 500"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("jscontent"))) << "no markup of the engine's error page";
    EXPECT_TRUE(logged.contains(QStringLiteral("疑似已退出登录")));
    EXPECT_FALSE(logged.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(logged.contains(QStringLiteral("password=")));
    EXPECT_FALSE(logged.contains(QStringLiteral("topsecret")));
}

// A hostile site can neither make a record line of a million characters nor hold a rule's
// load forever: the title is cut where the page is read, and an endless answer is cut at the
// box's time limit, recorded failed and judged a network error.
TEST_F(RunRecordEndToEnd, AHugeTitleIsCutAndAnEndlessAnswerEndsAtTheTimeLimit) {
    Controls(*window).browserBox(2)->setLoadLimits(2000, BrowserBox::kRendererMemoryLimitBytes);
    Controls(*window).addressEdit(1)->setText(SharedSite().address(QStringLiteral("/long-title")));
    Controls(*window).signInRules().append(QStringLiteral("G@2#") + SharedSite().address(QStringLiteral("/never")));

    Controls(*window).testButton()->click();
    ASSERT_TRUE(WaitUntil([&] {
        return !Controls(*window).runControl().isPassRunning() && lastLoad(1) != nullptr &&
               ruleEvent(1) != nullptr && ruleEvent(1)->result != EventResult::Unfinished;
    }, 60000));
    Controls(*window).testButton()->click();

    const RunEvent* titled = lastLoad(1);
    EXPECT_EQ(titled->result, EventResult::Loaded);
    EXPECT_EQ(titled->title, QString(kPageTitleLength, QLatin1Char('x')));

    const RunEvent* rule = ruleEvent(1);
    EXPECT_EQ(rule->result, EventResult::Failed);
    EXPECT_EQ(rule->resultText, QStringLiteral("超时"));
    EXPECT_EQ(rule->verdict, Verdict::NetworkError);
    EXPECT_EQ(Controls(*window).browserBox(2)->loadState(), BrowserBoxApi::LoadState::Failed);

    QFile log(Controls(*window).runRecord().logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    qsizetype longest = 0;
    for (const QByteArray& line : log.readAll().split('\n')) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 1000) << "a record line of " << longest << " bytes";
}

// The tab's table and button stay inside the page, the table above the button, also after
// the window has placed its other pages' controls and when the window grows.
TEST_F(RunRecordEndToEnd, TheTabsControlsAreLaidOutInsideItsPage) {
    auto* page = window->findChild<QWidget*>(QStringLiteral("运行记录"));
    ASSERT_NE(page, nullptr);
    Controls(*window).tabs()->setCurrentWidget(page);
    for (const QSize size : {MainWindow::kClientSize, QSize(800, 600)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        auto* table = page->findChild<QTableView*>(QStringLiteral("运行记录表"));
        auto* button = page->findChild<QWidget*>(QStringLiteral("打开日志文件夹"));
        ASSERT_NE(table, nullptr);
        ASSERT_NE(button, nullptr);
        const QRect inside = page->rect();
        EXPECT_TRUE(inside.contains(table->geometry())) << size.width();
        EXPECT_TRUE(inside.contains(button->geometry())) << size.width();
        EXPECT_LT(table->geometry().bottom(), button->y());
        EXPECT_GE(table->height(), inside.height() - button->height() - 16);
    }
}

}  // namespace
}  // namespace lumtrell::test
