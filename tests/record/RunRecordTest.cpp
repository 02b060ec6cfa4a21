// The run record with fake boxes and a virtual clock: which loads become events and how they
// are judged, the once-per-change word, the table of events, and the log file's rotation,
// sizing and failures.

#include <gtest/gtest.h>

#include <QPushButton>

#include <QMessageBox>

#include <QLabel>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVariantMap>

#include "FakeBrowserBox.h"
#include "VirtualClock.h"
#include "config/SiteNames.h"
#include "cycle/RunTimer.h"
#include "cycle/RunControl.h"
#include "record/RecordLog.h"
#include "record/RecordModel.h"
#include "signin/SignInRuleModel.h"
#include "record/RecordTab.h"
#include "record/SiteTabMarks.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"
#include "signin/PageScripts.h"

namespace lumtrell {
namespace {

// The page facts script's answer: JSON text.
QVariant Facts(bool password, const QString& text = QString()) {
    const QJsonObject facts{{QStringLiteral("title"), QStringLiteral("t")},
                            {QStringLiteral("password"), password},
                            {QStringLiteral("text"), text}};
    return QString::fromUtf8(QJsonDocument(facts).toJson(QJsonDocument::Compact));
}

LoadOutcome Loaded(const QString& url, int status = 0) {
    LoadOutcome outcome;
    outcome.requested = outcome.final = QUrl(url);
    outcome.ok = status == 0;
    outcome.httpStatus = status;
    return outcome;
}

// The text a tooltip shows: Qt draws a tip that looks like markup as rich text.
QString TipShows(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

struct Gathering : ::testing::Test {
    void SetUp() override {
        for (int i = 0; i < kSiteCount; ++i) raw[i] = &fakes[i];
        gatherer = std::make_unique<RunGatherer>(record, raw, clock);
    }
    // The slot's box shows a page with these facts, after a request of the run.
    void load(int slot, const QVariant& facts, int status = 0) {
        fakes[slot - 1].scriptAnswer = [facts](const QString&) { return facts; };
        const QString address = QStringLiteral("http://forum.test/page?sid=1");
        gatherer->SiteRequested(slot, address);
        fakes[slot - 1].Navigate(address);
        gatherer->LoadEnded(slot, Loaded(address, status));
        QCoreApplication::processEvents();
    }
    const RunEvent& last() { return record.events().back(); }

    std::array<test::FakeBrowserBox, kSiteCount> fakes;
    std::array<BrowserBoxApi*, kSiteCount> raw{};
    RunRecord record{QString()};
    test::VirtualClock clock;
    std::unique_ptr<RunGatherer> gatherer;
};

TEST_F(Gathering, APasswordFieldAfterNoneLooksSignedOutAndStaysSoWhileItIsShown) {
    QSignalSpy bad(&record, &RunRecord::turnedBad);
    struct Step { bool password; int status; bool signedOut; };
    const Step steps[] = {
        {true, 0, true},    // the first page already asks for a login: signed out from the start
        {false, 0, false},  // logged in
        {true, 0, true},    // the login is gone
        {true, 0, true},    // still gone: the same state, no second word
        {false, 0, false},  // back in
        {false, 403, true}, // refused
        {false, 401, true},
    };
    for (const Step& step : steps) {
        load(1, Facts(step.password), step.status);
        EXPECT_EQ(last().signedOut, step.signedOut);
    }
    // Signed out three times (the 403 counts as failed, then 401 keeps it failed).
    EXPECT_EQ(bad.count(), 3);
    EXPECT_FALSE(last().requested.contains(QStringLiteral("sid")));
}

// Whether each page of a site looks signed out, as the schedule hears it: login links with
// no user count once the site has shown a user, or once a rule of the site found it signed
// out (a program started after the forum ended the session shows the links from the first
// page on, and its rule must wait for a page with the user, not try again at every pass). A
// guest greeted beside the links says so from the first page on.
TEST_F(Gathering, LoginLinksWithoutAUserLookSignedOutOnceTheSiteHadAUserOrARuleFoundItSignedOut) {
    const auto page = [](bool user, bool guest) {
        const QJsonObject facts{{QStringLiteral("title"), QStringLiteral("论坛")},
                                {QStringLiteral("text"), user    ? QStringLiteral("欢迎 alice 退出")
                                                         : guest ? QStringLiteral("您好，游客 登录 | 注册")
                                                                 : QStringLiteral("登录 | 注册")},
                                {QStringLiteral("loginLinks"), !user},
                                {QStringLiteral("user"), user},
                                {QStringLiteral("guest"), guest}};
        return QVariant(QString::fromUtf8(QJsonDocument(facts).toJson(QJsonDocument::Compact)));
    };
    std::vector<std::pair<int, bool>> heard;
    QObject::connect(gatherer.get(), &RunGatherer::siteLoaded,
                     [&](int slot, bool signedOut) { heard.emplace_back(slot, signedOut); });
    const auto signIn = [&](int site) {
        SignInReport report;
        report.number = 1;
        report.method = QStringLiteral("G");
        report.site = site;
        report.address = report.opened = QStringLiteral("http://forum.test/sign");
        gatherer->SignInReported(report);
        fakes[size_t(site - 1)].scriptAnswer = [&](const QString&) { return page(false, true); };
        fakes[size_t(site - 1)].Navigate(report.address);
        gatherer->LoadEnded(site, Loaded(report.address));
        QCoreApplication::processEvents();
    };
    // Site 1 showed its user, then login links alone.
    load(1, page(true, false));
    load(1, page(false, false));
    // Site 2 shows login links from the first page on: nothing to compare with, until its
    // rule is answered with a guest greeting.
    load(2, page(false, false));
    signIn(2);
    load(2, page(false, false));
    load(2, page(true, false));
    // Site 3 greets a guest at its first page.
    load(3, page(false, true));
    const std::vector<std::pair<int, bool>> expected = {
        {1, false}, {1, true}, {2, false}, {2, true}, {2, false}, {3, true},
    };
    EXPECT_EQ(heard, expected);
}

// A site whose first page of the run looks signed out on its own is marked so on its tab,
// icon and tooltip alike, as the record keeps it: a login form in view, a redirect to a login
// address, a page that goes on to one, a text asking to log in, a guest greeted beside login
// links. Login links or a login box beside the user's name, and links alone, leave it green.
TEST_F(Gathering, AFirstPageThatLooksSignedOutMarksItsSiteSignedOut) {
    QTabWidget tabs;
    std::array<int, kSiteCount> tabIndex{};
    for (int slot = 1; slot <= kSiteCount; ++slot) tabIndex[slot - 1] = tabs.addTab(new QWidget, QString::number(slot));
    SiteTabMarks marks(record, tabs, tabIndex);
    QObject::connect(gatherer.get(), &RunGatherer::siteLoaded,
                     [&](int slot, bool signedOut) { marks.SiteLooked(slot, signedOut, clock.now()); });
    const auto facts = [](const QString& text, QJsonObject signs = {}, const QString& movesTo = QString()) {
        signs.insert(QStringLiteral("text"), text);
        signs.insert(QStringLiteral("movesTo"), movesTo);
        return QVariant(QString::fromUtf8(QJsonDocument(signs).toJson(QJsonDocument::Compact)));
    };
    const QString loginAddress = QStringLiteral("http://forum.test/member.php?mod=logging&action=login");
    const struct {
        const char* name;
        QVariant facts;
        bool signedOut;
        QString final;  // where the load ended; empty: where it was asked to
    } cases[] = {
        {"LoginForm", facts(QStringLiteral("用户名 密码 登录"), {{"password", true}, {"loginForm", true}}), true, {}},
        {"RedirectedToLogin", facts(QStringLiteral("用户名")), true, loginAddress},
        {"GoesOnToLogin", facts(QString(), {}, loginAddress), true, {}},
        {"AsksToLogIn", facts(QStringLiteral("请先登录后再访问")), true, {}},
        {"GuestWithLoginLinks", facts(QStringLiteral("您好，游客 登录 | 注册"), {{"loginLinks", true}, {"guest", true}}),
         true, {}},
        {"LinksBesideTheUser", facts(QStringLiteral("欢迎 alice 退出"), {{"loginLinks", true}, {"user", true}}), false, {}},
        {"LoginBoxBesideTheUser",
         facts(QStringLiteral("欢迎 alice 退出"), {{"password", true}, {"loginForm", true}, {"user", true}}), false, {}},
        {"LinksAlone", facts(QStringLiteral("登录 | 注册")), false, {}},
    };
    static_assert(std::size(cases) <= kSiteCount, "a slot of its own for each first page");
    int slot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++slot;
        const QString address = QStringLiteral("http://forum.test/forum.php");
        fakes[slot - 1].scriptAnswer = [answer = c.facts](const QString&) { return answer; };
        gatherer->SiteRequested(slot, address);
        fakes[slot - 1].Navigate(address);
        LoadOutcome outcome = Loaded(address);
        if (!c.final.isEmpty()) outcome.final = QUrl(c.final);
        gatherer->LoadEnded(slot, outcome);
        QCoreApplication::processEvents();

        EXPECT_EQ(last().signedOut, c.signedOut);
        const SiteState state = c.signedOut ? SiteState::SignedOut : SiteState::Loaded;
        EXPECT_EQ(record.siteState(slot), state);
        EXPECT_EQ(tabs.tabIcon(slot - 1).pixmap(12).toImage(), SiteStateIcon(state).pixmap(12).toImage());
        EXPECT_EQ(tabs.tabToolTip(slot - 1).contains(QStringLiteral("看似未登录")), c.signedOut)
            << tabs.tabToolTip(slot - 1).toStdString();
    }
}

// Whoever hears of an event (the site tabs' marks) finds the site's state already the
// event's: a site's first load marks its tab at once.
TEST_F(Gathering, TheSitesStateFollowsTheEventBeforeItIsHeardOf) {
    std::vector<SiteState> heard;
    QObject::connect(&record, &RunRecord::eventAdded,
                     [&](const RunEvent& event) { heard.push_back(record.siteState(event.slot)); });
    load(1, Facts(false));
    load(2, Facts(false), 500);
    load(1, Facts(false), 404);
    EXPECT_EQ(heard, (std::vector<SiteState>{SiteState::Loaded, SiteState::Failed, SiteState::Failed}));
}

TEST_F(Gathering, OnlyRequestsOfTheRunAreRecordedAndACutLoadIsUnfinished) {
    gatherer->LoadEnded(2, Loaded(QStringLiteral("http://user.test/")));  // the user browsing
    EXPECT_TRUE(record.events().empty());
    gatherer->SiteRequested(2, QStringLiteral("http://forum.test/a"));
    (void)clock.Wait(700);
    gatherer->SiteRequested(2, QStringLiteral("http://forum.test/b"));
    ASSERT_EQ(record.events().size(), 1u);
    EXPECT_EQ(last().result, EventResult::Unfinished);
    EXPECT_EQ(last().requested, QStringLiteral("http://forum.test/a"));
    EXPECT_EQ(last().elapsedMs, 700);
    EXPECT_EQ(last().time, clock.now());
    // The load of b is recorded; a load the user makes afterwards is not.
    gatherer->LoadEnded(2, Loaded(QStringLiteral("http://forum.test/b")));
    QCoreApplication::processEvents();
    gatherer->LoadEnded(2, Loaded(QStringLiteral("http://user.test/")));
    QCoreApplication::processEvents();
    ASSERT_EQ(record.events().size(), 2u);
    EXPECT_EQ(last().requested, QStringLiteral("http://forum.test/b"));
    EXPECT_TRUE(fakes[1].navigations.empty()) << "the gatherer makes no request of its own";
}

// The events of a pass come from the run itself: each site load it makes, stamped and timed
// by the run's clock; a load made by hand between passes is not the run's.
TEST_F(Gathering, ThePassesOfTheRunAreFollowedAndStampedByItsClock) {
    RunInputs inputs;
    inputs.address = [](int slot) {
        return slot == 2 || slot == 5 ? QStringLiteral("http://forum.test/%1?sid=9").arg(slot)
                                      : QString();
    };
    inputs.refreshMinutes = [] { return 10; };
    inputs.siteIntervalSeconds = [] { return 3; };
    inputs.lockControls = [](bool) {};
    inputs.writeStatus = [](const QString&) {};
    inputs.boxes = raw;
    RunTimer timer;
    RunControl run(inputs, timer, clock);
    gatherer->Follow(run);
    // Each load ends 1.2 s after it was asked for, within the site interval.
    QObject::connect(&run, &RunControl::requested, [&](int slot, const QString& address) {
        clock.after(1200, [&, slot, address] { gatherer->LoadEnded(slot, Loaded(address)); });
    });
    const QDateTime start = clock.now();

    run.RefreshPass();
    QCoreApplication::processEvents();

    ASSERT_EQ(record.events().size(), 2u);
    const RunEvent& second = record.events()[0];
    const RunEvent& fifth = record.events()[1];
    EXPECT_EQ(second.slot, 2);
    EXPECT_EQ(second.kind, EventKind::SiteLoad);
    EXPECT_EQ(second.requested, QStringLiteral("http://forum.test/2"));
    EXPECT_EQ(second.result, EventResult::Loaded);
    EXPECT_EQ(second.elapsedMs, 1200);
    EXPECT_EQ(second.time, start.addMSecs(1200));
    EXPECT_EQ(fifth.slot, 5);
    EXPECT_EQ(fifth.time, start.addMSecs(3000 + 1200));

    fakes[1].Navigate(QStringLiteral("http://forum.test/by-hand"));
    gatherer->LoadEnded(2, Loaded(QStringLiteral("http://forum.test/by-hand")));
    QCoreApplication::processEvents();
    EXPECT_EQ(record.events().size(), 2u) << "a load made by hand is not recorded";
}

TEST_F(Gathering, RulesTellWhatWasSentAndWhatCameBackWithoutTheirData) {
    SignInReport sent;
    sent.number = 1;
    sent.method = QStringLiteral("P");
    sent.site = 3;
    sent.address = QStringLiteral("http://forum.test/sign?formhash=abc");
    sent.variableMissing = true;
    gatherer->SignInReported(sent);
    fakes[2].scriptAnswer = [](const QString&) {
        return Facts(false, QStringLiteral("您今天已经签到过了"));
    };
    fakes[2].NavigatePost(sent.address, "pw=hunter2", "X: y");
    gatherer->LoadEnded(3, Loaded(sent.address));
    QCoreApplication::processEvents();
    ASSERT_EQ(record.events().size(), 1u);
    EXPECT_EQ(last().kind, EventKind::SignIn);
    EXPECT_EQ(last().answer, QStringLiteral("您今天已经签到过了"));
    EXPECT_TRUE(last().variableMissing);
    EXPECT_FALSE(LogLine(last()).contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(LogLine(last()).contains(QStringLiteral("abc")));

    const struct { SignInReport::Sent sent; int site; } skipped[] = {
        {SignInReport::Sent::PageNotReady, 3},
        {SignInReport::Sent::SiteOutOfRange, 9},
        {SignInReport::Sent::OtherMethod, 2},
    };
    // Rules 2, 3 and 4, each skipped for its reason.
    const auto reportSkipped = [&] {
        int number = 2;
        for (const auto& c : skipped) {
            SignInReport report;
            report.number = number++;
            report.site = c.site;
            report.sent = c.sent;
            gatherer->SignInReported(report);
            EXPECT_EQ(last().result, EventResult::NotSent);
            EXPECT_FALSE(last().resultText.isEmpty());
        }
    };
    QSignalSpy bad(&record, &RunRecord::turnedBad);
    reportSkipped();
    EXPECT_EQ(bad.count(), 3);
    // The same rules failing again on the next day say nothing new.
    reportSkipped();
    EXPECT_EQ(bad.count(), 3);
}

// The page facts script answers JSON text; anything else reads as no facts, and a text
// longer than the script's cut is cut here too.
TEST(PageFactsTest, TheAnswerIsReadAndAnOddOneGivesEmptyFacts) {
    const PageFacts facts = PageFactsFrom(Facts(true, QStringLiteral("签到成功")));
    EXPECT_EQ(facts.title, QStringLiteral("t"));
    EXPECT_TRUE(facts.passwordShown);
    EXPECT_EQ(facts.text, QStringLiteral("签到成功"));
    EXPECT_EQ(PageFactsFrom(Facts(false, QString(500, QLatin1Char('x')))).text.size(),
              kPageFactsTextLength);

    const QVariant odd[] = {
        QVariant(),
        QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("t")}}),
        QVariant(QStringLiteral("not json")),
        QVariant(QStringLiteral("[1, 2]")),
        QVariant(42),
    };
    for (const QVariant& answer : odd) {
        const PageFacts none = PageFactsFrom(answer);
        EXPECT_TRUE(none.title.isEmpty() && none.text.isEmpty() && !none.passwordShown)
            << answer.toString().toStdString();
    }
    EXPECT_TRUE(PageFactsScript().contains(QStringLiteral("{\"length\":%1,\"titleLength\":%2}")
                                               .arg(kPageFactsTextLength)
                                               .arg(kPageTitleLength)));
    // A title longer than the script's cut is cut here too.
    QVariant longTitle(QStringLiteral("{\"title\":\"%1\",\"text\":\"\"}").arg(QString(400, QLatin1Char('t'))));
    EXPECT_EQ(PageFactsFrom(longTitle).title.size(), kPageTitleLength);
}

RunEvent EventAt(int second, EventResult result, bool signedOut = false) {
    RunEvent event;
    event.slot = 1 + second % kSiteCount;
    event.time = QDateTime(QDate(2024, 5, 1), QTime(0, 0)).addSecs(second);
    event.requested = QStringLiteral("http://forum.test/%1").arg(second);
    event.result = result;
    event.signedOut = signedOut;
    return event;
}

bool SameIcon(const QVariant& icon, SiteState state) {
    return icon.value<QIcon>().pixmap(12).toImage() == SiteStateIcon(state).pixmap(12).toImage();
}

// The 运行记录 table: a row per event, newest last; its texts, tooltip, background and mark.
TEST(RecordTableTest, EachEventIsARowWithItsTextsTooltipColourAndMark) {
    RunRecord record{QString()};
    record.Add(EventAt(0, EventResult::Loaded));  // before the tab: shown too
    RecordTab tab(record);
    auto* view = tab.findChild<QTableView*>(QStringLiteral("运行记录表"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel& model = *view->model();
    EXPECT_EQ(tab.objectName(), QStringLiteral("运行记录"));
    EXPECT_NE(tab.findChild<QWidget*>(QStringLiteral("打开日志文件夹")), nullptr);
    EXPECT_EQ(TimeText(record.events()[0]), QStringLiteral("2024-05-01 00:00:00"));

    RunEvent failed = EventAt(1, EventResult::Failed);
    failed.resultText = QStringLiteral("HTTP 500");
    RunEvent rule = EventAt(2, EventResult::Loaded, true);
    rule.kind = EventKind::SignIn;
    rule.rule = 1;
    rule.method = QStringLiteral("P");
    rule.ruleSite = 3;
    rule.answer = QStringLiteral("请先登录");
    rule.verdict = Verdict::SignedOut;
    rule.verdictReason = QStringLiteral("请先登录");
    record.Add(failed);
    record.Add(rule);
    record.Add(EventAt(3, EventResult::Unfinished));

    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 5);
    QStringList headers;
    for (int column = 0; column < 5; ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("时间"), QStringLiteral("站点"),
                                    QStringLiteral("事项"), QStringLiteral("结果"),
                                    QStringLiteral("判定")}));

    const struct {
        const RunEvent& event;
        SiteState mark;
        QVariant background;
    } rows[] = {
        {record.events()[0], SiteState::Loaded, QVariant()},
        {record.events()[1], SiteState::Failed, QColor(0xfd, 0xe0, 0xe0)},
        {record.events()[2], SiteState::SignedOut, QColor(0xff, 0xf0, 0xc8)},
        {record.events()[3], SiteState::Unknown, QVariant()},
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const RunEvent& event = rows[row].event;
        // The time column shows the time of day; the date heads its tooltip.
        const QStringList texts = {event.time.toString(QStringLiteral("HH:mm:ss")), SiteText(event),
                                   WhatText(event), ResultText(event), VerdictColumnText(event)};
        for (int column = 0; column < 5; ++column) {
            const QModelIndex index = model.index(row, column);
            EXPECT_EQ(model.data(index).toString(), texts[column]);
            EXPECT_EQ(model.data(index, Qt::BackgroundRole), rows[row].background);
            const QString dated = column == 0 ? TimeText(event) + QLatin1Char('\n') : QString();
            EXPECT_TRUE(TipShows(model.data(index, Qt::ToolTipRole).toString())
                            .startsWith(dated + WhatText(event) + QLatin1Char('\n') + ResultText(event)));
            if (column != 3) {
                EXPECT_FALSE(model.data(index, Qt::DecorationRole).isValid());
            }
        }
        const QVariant mark = model.data(model.index(row, 3), Qt::DecorationRole);
        if (rows[row].mark == SiteState::Unknown) {
            EXPECT_TRUE(mark.value<QIcon>().isNull());
        } else {
            EXPECT_TRUE(SameIcon(mark, rows[row].mark));
        }
    }
    EXPECT_TRUE(TipShows(model.data(model.index(2, 0), Qt::ToolTipRole).toString())
                    .endsWith(QStringLiteral("\n判定：未登录（请先登录）\n回应：请先登录")));
    // The rule's verdict, in its colour; a site load has none.
    EXPECT_EQ(model.data(model.index(2, 4)).toString(), QStringLiteral("未登录（请先登录）"));
    EXPECT_EQ(model.data(model.index(2, 4), Qt::ForegroundRole).value<QColor>(), VerdictColour(Verdict::SignedOut));
    EXPECT_TRUE(model.data(model.index(0, 4)).toString().isEmpty());
    EXPECT_FALSE(model.data(model.index(0, 4), Qt::ForegroundRole).isValid());
    EXPECT_TRUE(LogLine(record.events()[2]).contains(QStringLiteral("\t判定：未登录（请先登录）\t回应：请先登录")));
    EXPECT_TRUE(model.data(model.index(2, 2)).toString().startsWith(QStringLiteral("签到规则1 P")));
}

// At the cap the oldest row goes as the newest comes: rows are inserted and removed, never
// reset, and every row still shows its own event.
// The site column, the log line and the word of a site turned bad name a site that has a
// name by it: a load by its slot, a rule by the site it names; a push stays 通知.
TEST(RecordTableTest, TheSiteColumnNamesTheSitesThatHaveNames) {
    struct ForgetNames {
        ~ForgetNames() { SetSiteNames({}); }
    } forget;
    SetSiteNames({QString(), QStringLiteral("原创区"), QStringLiteral("水区")});
    RunRecord record{QString()};
    RecordTab tab(record);
    QAbstractItemModel& model = *tab.findChild<QTableView*>(QStringLiteral("运行记录表"))->model();
    RunEvent load = EventAt(2, EventResult::Failed);  // slot 3
    load.resultText = QStringLiteral("HTTP 500");
    RunEvent rule = EventAt(3, EventResult::Loaded);  // slot 4, but the rule's site is 2
    rule.kind = EventKind::SignIn;
    rule.rule = 1;
    rule.method = QStringLiteral("G");
    rule.ruleSite = 2;
    RunEvent other = EventAt(4, EventResult::Loaded);  // slot 5: no name
    RunEvent push = EventAt(5, EventResult::Failed);
    push.kind = EventKind::Notice;
    QSignalSpy bad(&record, &RunRecord::turnedBad);
    for (const RunEvent& event : {load, rule, other, push}) record.Add(event);
    const QStringList expected = {QStringLiteral("水区"), QStringLiteral("原创区"), QStringLiteral("站点5"),
                                  QStringLiteral("通知")};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(model.index(row, RecordModel::SiteColumn).data().toString(), expected[row]) << row;
    EXPECT_TRUE(LogLine(load).contains(QStringLiteral("\t水区\t")));
    ASSERT_GE(bad.size(), 1);
    EXPECT_TRUE(bad[0][0].toString().startsWith(QStringLiteral("水区："))) << bad[0][0].toString().toStdString();
}

TEST(RecordTableTest, AtTheCapTheOldestRowGivesWayToTheNewest) {
    RunRecord record{QString()};
    RecordModel model(record);
    for (int second = 0; second < int(RunRecord::kMaxEvents); ++second)
        record.Add(EventAt(second, EventResult::Loaded));
    ASSERT_EQ(model.rowCount(), int(RunRecord::kMaxEvents));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const int over = 3;
    for (int second = int(RunRecord::kMaxEvents); second < int(RunRecord::kMaxEvents) + over; ++second) {
        record.Add(EventAt(second, EventResult::Failed));
        // The new row is the last one.
        ASSERT_EQ(inserted.last().at(1).toInt(), int(RunRecord::kMaxEvents) - 1);
    }
    EXPECT_EQ(model.rowCount(), int(RunRecord::kMaxEvents));
    EXPECT_EQ(inserted.count(), over);
    EXPECT_EQ(removed.count(), over);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.first().at(1).toInt(), 0) << "the oldest row";
    for (int row : {0, int(RunRecord::kMaxEvents) - 1}) {
        EXPECT_EQ(model.data(model.index(row, 0)).toString(),
                  TimeOfDayText(record.events()[std::size_t(row)]));
        EXPECT_EQ(model.data(model.index(row, 2)).toString(),
                  WhatText(record.events()[std::size_t(row)]));
    }
    EXPECT_TRUE(model.data(model.index(0, 2)).toString().endsWith(QStringLiteral("/%1").arg(over)));
    EXPECT_TRUE(model.data(model.index(model.rowCount() - 1, 3)).toString().startsWith(
        QStringLiteral("失败")));
}

// A rule whose value goes into its address's path or fragment: the record names the address
// as the rule writes it, and the address the load ended at never shows the value, whether
// the load ended where it was sent or was sent on.
TEST_F(Gathering, AValueFilledIntoAnAddressStaysOutOfTheRecord) {
    const struct {
        QString final;
        QString shown;  // the event's final address as the record keeps it
    } cases[] = {
        {"http://forum.test/sign/f0rm%2Bh4sh/done?x=1#frag=f0rm%2Bh4sh",
         "http://forum.test/sign/{formhash}/done"},
        {"http://forum.test/after/f0rm%2Bh4sh/ok#f0rm%2Bh4sh", "http://forum.test/after/{formhash}/ok"},
        {"http://forum.test/raw/f0rm+h4sh", "http://forum.test/raw/{formhash}"},
        {"http://forum.test/plain", "http://forum.test/plain"},
    };
    QTemporaryDir dir;
    RunRecord logged(dir.filePath(QStringLiteral("record.log")));
    RunGatherer withLog(logged, raw, clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.final.toStdString());
        SignInReport sent;
        sent.number = 1;
        sent.method = QStringLiteral("G");
        sent.site = 1;
        sent.variable = QStringLiteral("formhash");
        sent.address = QStringLiteral("http://forum.test/sign/{formhash}/done?x=1#frag={formhash}");
        sent.opened = QStringLiteral("http://forum.test/sign/f0rm%2Bh4sh/done?x=1#frag=f0rm%2Bh4sh");
        sent.filledValue = QStringLiteral("f0rm+h4sh");
        withLog.SignInReported(sent);
        fakes[0].scriptAnswer = [](const QString&) { return Facts(false, QStringLiteral("ok")); };
        fakes[0].Navigate(sent.opened);
        LoadOutcome outcome = Loaded(sent.opened);
        outcome.final = QUrl(c.final);
        withLog.LoadEnded(1, outcome);
        QCoreApplication::processEvents();

        const RunEvent& event = logged.events().back();
        EXPECT_EQ(event.requested, QStringLiteral("http://forum.test/sign/{formhash}/done"));
        EXPECT_EQ(event.final, c.shown);
        RecordModel model(logged);
        const QString tip = model.data(model.index(model.rowCount() - 1, 0), Qt::ToolTipRole).toString();
        for (const QString& text : {LogLine(event), TipShows(tip), WhatText(event)}) {
            EXPECT_FALSE(text.contains(QStringLiteral("h4sh"))) << text.toStdString();
        }
    }
    QFile log(dir.filePath(QStringLiteral("record.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_EQ(lines.count('\n'), 4);
    EXPECT_FALSE(lines.contains("h4sh"));
}

// A value that went out in the GBK of its page is kept out of the address the load was sent
// on to in that form too.
TEST_F(Gathering, AValueSentInThePagesCharsetStaysOutOfTheRecord) {
    SignInReport sent;
    sent.number = 1;
    sent.method = QStringLiteral("G");
    sent.site = 1;
    sent.variable = QStringLiteral("code");
    sent.address = QStringLiteral("http://forum.test/sign/{code}");
    sent.opened = QStringLiteral("http://forum.test/sign/%C7%A9%B5%BD%C2%EB");
    sent.filledValue = QStringLiteral("签到码");
    sent.charset = QStringLiteral("GBK");
    gatherer->SignInReported(sent);
    fakes[0].scriptAnswer = [](const QString&) { return Facts(false, QStringLiteral("ok")); };
    fakes[0].Navigate(sent.opened);
    LoadOutcome outcome = Loaded(sent.opened);
    outcome.final = QUrl(QStringLiteral("http://forum.test/after/%C7%A9%B5%BD%C2%EB/ok"));
    gatherer->LoadEnded(1, outcome);
    QCoreApplication::processEvents();
    EXPECT_EQ(last().final, QStringLiteral("http://forum.test/after/{code}/ok"));
    EXPECT_FALSE(LogLine(last()).contains(QStringLiteral("%C7%A9"), Qt::CaseInsensitive));
}

// A rule that sent nothing because the page's address was refused, or because the ready
// page had no element of its variable's name, says so in the row and in the log line.
TEST_F(Gathering, ARefusedAddressAndAMissingElementAreRecordedWithTheirReason) {
    const struct {
        SignInReport::Sent sent;
        QString variable;
        QString result;
    } cases[] = {
        {SignInReport::Sent::AddressRefused, "url",
         QStringLiteral("未发送：页面给出的地址不是http或https网址，已拒绝打开")},
        {SignInReport::Sent::FieldMissing, "nosuch", QStringLiteral("未发送：页面上没有名为nosuch的元素")},
        {SignInReport::Sent::FieldMissing, "", QStringLiteral("未发送：变量名为空或缺少“}”")},
    };
    QSignalSpy bad(&record, &RunRecord::turnedBad);
    int number = 0;
    for (const auto& c : cases) {
        SignInReport report;
        report.number = ++number;
        report.method = QStringLiteral("G");
        report.site = 1;
        report.sent = c.sent;
        report.variable = c.variable;
        report.address = QStringLiteral("{%1}").arg(c.variable);
        gatherer->SignInReported(report);
        EXPECT_EQ(last().result, EventResult::NotSent);
        EXPECT_EQ(ResultText(last()), c.result);
        EXPECT_TRUE(LogLine(last()).contains(c.result));
        EXPECT_TRUE(WhatText(last()).contains(report.address));
        EXPECT_EQ(RowState(last()), SiteState::Failed);
    }
    EXPECT_EQ(bad.count(), 3);
}

// Every sign-in rule gets a verdict, told with its place in the list: from the answer it
// loaded (with the rule's own texts tried first), or at once when it sent nothing; a rule
// whose answer was cut short is not known to have failed.
TEST_F(Gathering, EverySignInGetsAVerdictFromItsAnswerOrFromWhyItSentNothing) {
    std::vector<std::pair<int, Verdict>> judged;
    QObject::connect(gatherer.get(), &RunGatherer::signInJudged,
                     [&](int rule, Verdict verdict, const QString&) { judged.emplace_back(rule, verdict); });
    const auto sendRule = [&](int number, int site, const QString& answer, int status = 0,
                              RulePatterns patterns = {}) {
        SignInReport report;
        report.number = number;
        report.method = QStringLiteral("G");
        report.site = site;
        report.address = QStringLiteral("http://forum.test/sign");
        report.opened = report.address;
        report.patterns = patterns;
        gatherer->SignInReported(report);
        fakes[site - 1].scriptAnswer = [answer](const QString&) { return Facts(false, answer); };
        fakes[site - 1].Navigate(report.address);
        if (status >= 0) gatherer->LoadEnded(site, Loaded(report.address, status));
        QCoreApplication::processEvents();
    };
    sendRule(1, 1, QStringLiteral("恭喜你签到成功"));
    EXPECT_EQ(last().verdict, Verdict::SignedIn);
    sendRule(2, 2, QStringLiteral("今日福利已到账"), 0, {QStringLiteral("福利已到账"), QString()});
    EXPECT_EQ(last().verdict, Verdict::SignedIn);
    sendRule(3, 3, QStringLiteral("Service Unavailable"), 503);
    EXPECT_EQ(last().verdict, Verdict::NetworkError);
    sendRule(4, 4, QStringLiteral("论坛首页"));
    EXPECT_EQ(last().verdict, Verdict::Unknown);
    EXPECT_EQ(VerdictColumnText(last()), QStringLiteral("结果未知"));
    // Rule 5's answer never comes: rule 6 in the same box cuts it short.
    sendRule(5, 5, QString(), -1);
    sendRule(6, 5, QStringLiteral("您今天已经签到过了"));
    EXPECT_EQ(record.events()[record.events().size() - 2].verdict, Verdict::Unknown);
    EXPECT_EQ(last().verdict, Verdict::AlreadySigned);

    SignInReport notReady;
    notReady.number = 7;
    notReady.site = 6;
    notReady.sent = SignInReport::Sent::PageNotReady;
    gatherer->SignInReported(notReady);
    EXPECT_EQ(last().verdict, Verdict::NetworkError);
    SignInReport missing = notReady;
    missing.number = 8;
    missing.sent = SignInReport::Sent::FieldMissing;
    missing.variable = QStringLiteral("formhash");
    gatherer->SignInReported(missing);
    EXPECT_EQ(last().verdict, Verdict::Failed);
    EXPECT_EQ(last().verdictReason, QStringLiteral("变量 formhash 不在页面"));

    EXPECT_EQ(judged, (std::vector<std::pair<int, Verdict>>{
                          {1, Verdict::SignedIn}, {2, Verdict::SignedIn}, {3, Verdict::NetworkError},
                          {4, Verdict::Unknown}, {5, Verdict::Unknown}, {6, Verdict::AlreadySigned},
                          {7, Verdict::NetworkError}, {8, Verdict::Failed}}));

    // The same missing element on a site whose page now shows a login form: signed out.
    load(6, Facts(true));
    missing.number = 9;
    gatherer->SignInReported(missing);
    EXPECT_EQ(last().verdict, Verdict::SignedOut);
}

// A JSON answer is recorded as it reads, its "\u" escapes decoded and compact, before it is
// cut: in the event, its log line and the answer the rule list is told. Escapes that would
// break or hide the line stay; a text that is not whole JSON stays as it came.
TEST_F(Gathering, AJsonAnswerIsRecordedDecoded) {
    QString told;
    QObject::connect(gatherer.get(), &RunGatherer::signInJudged,
                     [&](int, Verdict, const QString& answer) { told = answer; });
    const QString longEscaped = QStringLiteral("{\"msg\":\"%1\"}").arg(QStringLiteral("\\u7b7e").repeated(60));
    const struct {
        QString answer;
        QString recorded;
    } cases[] = {
        {R"({"msg":"\u7b7e\u5230\u6210\u529f","status":1})", QStringLiteral(R"({"msg":"签到成功","status":1})")},
        {R"({ "code" : 0, "data" : [ 1, "\u4e2d \u6587" ] , "url" : "http:\/\/x\/" })",
         QStringLiteral(R"({"code":0,"data":[1,"中 文"],"url":"http://x/"})")},
        {R"(["\ud83d\ude00", "a\"b\\c\n\u0001\u202e\u2028\u0022\ud800"])",
         QStringLiteral(R"(["😀","a\"b\\c\n\u0001\u202e\u2028\u0022\ud800"])")},
        // 370 characters escaped, 70 decoded: cut after decoding, it shows whole.
        {longEscaped, QStringLiteral("{\"msg\":\"%1\"}").arg(QString(60, QChar(0x7b7e)))},
        {R"({"msg":"\u7b7e")", R"({"msg":"\u7b7e")"},
        {R"(签到 \u7b7e {"a":1})", R"(签到 \u7b7e {"a":1})"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        SignInReport sent;
        sent.number = ++number;
        sent.method = QStringLiteral("P");
        sent.site = 1;
        sent.address = QStringLiteral("http://forum.test/sign");
        gatherer->SignInReported(sent);
        fakes[0].scriptAnswer = [answer = c.answer](const QString&) { return Facts(false, answer); };
        fakes[0].NavigatePost(sent.address, "a=1", "X: y");
        gatherer->LoadEnded(1, Loaded(sent.address));
        QCoreApplication::processEvents();
        EXPECT_EQ(last().answer, c.recorded.left(kPageFactsTextLength));
        EXPECT_TRUE(LogLine(last()).endsWith(QStringLiteral("回应：") + c.recorded.left(kPageFactsTextLength)));
        EXPECT_EQ(told, last().answer);
    }
    EXPECT_EQ(record.events().size(), std::size(cases));
}

// Page titles, and addresses the page sent the box to, are shown as they are in the row's
// and the site tab's tooltips, never as markup: Qt takes a tip for rich text when its first
// line looks like markup.
TEST(RecordTableTest, TooltipsShowPageTextsAsTheyAre) {
    const struct {
        QString title;
        QString final;
    } cases[] = {
        {"<b>账号已被封禁</b>", "http://forum.test/a"},
        {"&lt;b&gt;bold&lt;/b&gt;", "http://forum.test/&lt;i&gt;x&lt;/i&gt;"},
        {"<img src=x> & <a href='http://evil.test/'>请访问</a>", "http://forum.test/<b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        RunRecord record{QString()};
        RecordModel model(record);
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("站点1"));
        std::array<int, kSiteCount> tabIndex;
        tabIndex.fill(-1);
        tabIndex[0] = 0;
        SiteTabMarks marks(record, tabs, tabIndex);
        RunEvent event = EventAt(0, EventResult::Loaded);
        event.title = c.title;
        event.final = c.final;
        record.Add(event);

        const QString row = TipShows(model.data(model.index(0, 2), Qt::ToolTipRole).toString());
        EXPECT_EQ(row, WhatText(event) + QLatin1Char('\n') + ResultText(event));
        EXPECT_TRUE(row.contains(QStringLiteral("「") + c.title + QStringLiteral("」")));
        const QString tab = TipShows(tabs.tabToolTip(0));
        EXPECT_EQ(tab, TimeText(event) + QLatin1Char(' ') + WhatText(event) + QLatin1Char('\n') +
                           ResultText(event));
        EXPECT_TRUE(tab.contains(c.final));
    }
}

// A site tab's tooltip says, under its last outcome, when its site last looked signed in:
// a signed-out page keeps the time of the last signed-in one. Other tabs are not touched.
TEST(RecordTableTest, ASiteTabSaysWhenItsSiteLastLookedSignedIn) {
    RunRecord record{QString()};
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("站点1"));
    tabs.addTab(new QWidget, QStringLiteral("站点2"));
    std::array<int, kSiteCount> tabIndex;
    tabIndex.fill(-1);
    tabIndex[0] = 0;
    tabIndex[1] = 1;
    SiteTabMarks marks(record, tabs, tabIndex);
    const QDateTime morning(QDate(2026, 12, 13), QTime(8, 47, 5));
    const QString outcome = [&] {
        RunEvent event = EventAt(0, EventResult::Loaded);  // slot 1
        record.Add(event);
        return TimeText(event) + QLatin1Char(' ') + WhatText(event) + QLatin1Char('\n') + ResultText(event);
    }();
    ASSERT_EQ(TipShows(tabs.tabToolTip(0)), outcome) << "nothing said before a page was read";

    const struct {
        bool signedOut;
        QDateTime at;
        QString line;
    } steps[] = {
        {true, morning, QStringLiteral("看似未登录；本次运行还没有看似已登录的页面")},
        {false, morning.addSecs(60), QStringLiteral("上次看似已登录：12-13 08:48")},
        {true, morning.addSecs(3600), QStringLiteral("看似未登录；上次看似已登录：12-13 08:48")},
        {true, morning.addDays(1), QStringLiteral("看似未登录；上次看似已登录：12-13 08:48")},
        {false, morning.addDays(1), QStringLiteral("上次看似已登录：12-14 08:47")},
    };
    for (const auto& step : steps) {
        marks.SiteLooked(1, step.signedOut, step.at);
        EXPECT_EQ(TipShows(tabs.tabToolTip(0)), outcome + QLatin1Char('\n') + step.line) << step.line.toStdString();
    }
    EXPECT_TRUE(tabs.tabToolTip(1).isEmpty()) << "another site's tab";

    // A later outcome keeps the line under it; a slot without a tab, or out of range, is
    // ignored.
    RunEvent later = EventAt(8, EventResult::Failed);  // slot 1 again
    record.Add(later);
    EXPECT_EQ(TipShows(tabs.tabToolTip(0)), TimeText(later) + QLatin1Char(' ') + WhatText(later) +
                                                QLatin1Char('\n') + ResultText(later) +
                                                QStringLiteral("\n上次看似已登录：12-14 08:47"));
    marks.SiteLooked(3, false, morning);
    marks.SiteLooked(0, false, morning);
    marks.SiteLooked(9, false, morning);
    EXPECT_TRUE(tabs.tabToolTip(1).isEmpty());
}

TEST(AddressForRecordTest, KeepsNoQueryFragmentOrUserInfo) {
    const struct {
        QString address;
        QString kept;
    } cases[] = {
        {"http://forum.test/a/b", "http://forum.test/a/b"},
        {"http://u:pw@forum.test/a/b?sid=1#frag", "http://forum.test/a/b"},
        {"https://forum.test/sign#token=abc", "https://forum.test/sign"},
        {"https://forum.test/sign?x=1#token=abc", "https://forum.test/sign"},
        {"http://forum.test/sign/{formhash}/done#x={formhash}", "http://forum.test/sign/{formhash}/done"},
        {"{url}", "{url}"},
        {"{url}#frag", "{url}"},
        {"{url}?q=1#frag", "{url}"},
        {"{url}/sign?h={url}", "{url}/sign"},
        {"forum.test/a#b?c", "forum.test/a"},
        {"//u:pw@forum.test/x?y", "//forum.test/x"},
        {"u:pw@forum.test/x", "forum.test/x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressForRecord(c.address), c.kept) << c.address.toStdString();
    }
    EXPECT_EQ(AddressForRecord(QUrl("http://u:pw@forum.test/p#f")), QStringLiteral("http://forum.test/p"));
}

TEST(RecordLogTest, AWeekAtOneMinuteOverEightSitesStaysWithinTheKeptFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logs/record.log"));
    RunRecord record(path);
    ASSERT_TRUE(record.isSaving());
    RunEvent event;
    event.time = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    event.requested = QStringLiteral("https://bbs.example-forum.com/forum.php?mod=guide&view=new");
    event.final = QStringLiteral("https://bbs.example-forum.com/forum.php");
    event.title = QStringLiteral("最新回复 - 论坛示例站点的标题通常不短 - Powered by Forum");
    event.elapsedMs = 1234;
    const int minutes = 7 * 24 * 60;
    for (int minute = 0; minute < minutes; ++minute) {
        for (int slot = 1; slot <= kSiteCount; ++slot) {
            event.slot = slot;
            event.time = QDateTime(QDate(2024, 5, 1), QTime(0, 0)).addSecs(minute * 60 + slot);
            record.Add(event);
        }
    }
    // The first minute of the week is still in the oldest file kept.
    QString oldest;
    for (int n = int(RecordLog::kKeptFiles); n >= 1 && oldest.isEmpty(); --n) {
        QFile file(dir.filePath(QStringLiteral("logs/record.%1.log").arg(n)));
        if (file.open(QIODevice::ReadOnly)) oldest = QString::fromUtf8(file.readLine());
    }
    EXPECT_TRUE(oldest.startsWith(QStringLiteral("2024-05-01 00:00:01"))) << oldest.toStdString();
    EXPECT_EQ(record.events().size(), RunRecord::kMaxEvents);
    EXPECT_FALSE(QFile::exists(dir.filePath(
        QStringLiteral("logs/record.%1.log").arg(RecordLog::kKeptFiles + 1))));
}

TEST(RecordLogTest, AFolderThatCannotBeWrittenCostsOnlyTheFile) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RunRecord record(dir.filePath(QStringLiteral("file/record.log")));
    int said = 0;
    QObject::connect(&record, &RunRecord::savingFailed, [&] { ++said; });
    RunEvent event;
    event.slot = 1;
    record.Add(event);
    record.Add(event);
    EXPECT_FALSE(record.isSaving());
    EXPECT_EQ(said, 1) << "said once, at the first event that could not be written";
    EXPECT_EQ(record.events().size(), 2u) << "the record itself is kept";
}

// The tab shows where the log file is, shortened in its middle when the room is short and
// whole in the tooltip; a click on the button opens the folder, or says where it is when
// nothing opened it.
TEST(RecordTableTest, TheTabShowsTheLogsPathAndSaysWhereTheFolderIsWhenNothingOpensIt) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("一个很长的数据文件夹名字/and-a-long-folder-name"));
    const QString log = folder + QStringLiteral("/lumtrell-record.log");
    RunRecord record(log);
    RecordTab tab(record);
    tab.resize(521, 280);
    tab.show();
    QCoreApplication::processEvents();
    auto* path = tab.findChild<QLabel*>(QStringLiteral("日志文件路径"));
    auto* button = tab.findChild<QPushButton*>(QStringLiteral("打开日志文件夹"));
    ASSERT_NE(path, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(path->isVisible());
    EXPECT_EQ(path->toolTip(), QStringLiteral("日志：") + log);
    EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->contentsRect().width());
    EXPECT_TRUE(path->text().endsWith(QStringLiteral("lumtrell-record.log"))) << path->text().toStdString();
    EXPECT_LT(path->geometry().right(), button->x());
    tab.resize(1400, 280);
    QCoreApplication::processEvents();
    EXPECT_EQ(path->text(), QStringLiteral("日志：") + log) << "whole where it fits";

    for (const bool opened : {true, false}) {
        QStringList asked;
        tab.setFolderOpener([&](const QString& where) {
            asked << where;
            return opened;
        });
        button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, QStringList{folder}) << opened;
        auto* box = tab.findChild<QMessageBox*>(QStringLiteral("logFolderPlace"));
        if (opened) {
            EXPECT_EQ(box, nullptr) << "the folder opened: nothing to say";
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->text().contains(folder)) << box->text().toStdString();
        EXPECT_EQ(box->text(), RecordTab::FolderNotOpenedText(folder));
        box->close();
    }
}

TEST(RecordLogTest, ARunThatRecordsNothingLeavesNoFile) {
    QTemporaryDir dir;
    { RunRecord record(dir.filePath(QStringLiteral("record.log"))); }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(RecordLogTest, RotatesBySizeKeepingTheNewestLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.log"));
    {
        RecordLog log(path, 1000, 2);
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(log.Write(QStringLiteral("line %1 ").arg(i).repeated(4)));
    }
    QFile current(path);
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_LE(current.size(), 1000);
    EXPECT_TRUE(current.readAll().contains("line 99"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("r.2.log"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r.3.log"))));
}

}  // namespace
}  // namespace lumtrell
