// The run record with fake boxes: which loads become events and how they are judged, the
// once-per-change word, and the log file's rotation, sizing and failures.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantMap>

#include "FakeBrowserBox.h"
#include "record/RecordLog.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"

namespace lumtrell {
namespace {

QVariantMap Facts(bool password, const QString& text = QString()) {
    return {{QStringLiteral("title"), QStringLiteral("t")},
            {QStringLiteral("password"), password},
            {QStringLiteral("text"), text}};
}

LoadOutcome Loaded(const QString& url, int status = 0) {
    LoadOutcome outcome;
    outcome.requested = outcome.final = QUrl(url);
    outcome.ok = status == 0;
    outcome.httpStatus = status;
    return outcome;
}

struct Gathering : ::testing::Test {
    void SetUp() override {
        for (int i = 0; i < kSiteCount; ++i) raw[i] = &fakes[i];
        gatherer = std::make_unique<RunGatherer>(record, raw);
    }
    // The slot's box shows a page with these facts, after a request through the gatherer.
    void load(int slot, const QVariantMap& facts, int status = 0) {
        fakes[slot - 1].scriptAnswer = [facts](const QString&) { return QVariant(facts); };
        gatherer->box(slot)->navigate(QStringLiteral("http://forum.test/page?sid=1"));
        gatherer->LoadEnded(slot, Loaded(QStringLiteral("http://forum.test/page?sid=1"), status));
        QCoreApplication::processEvents();
    }
    const RunEvent& last() { return record.events().back(); }

    std::array<test::FakeBrowserBox, kSiteCount> fakes;
    std::array<BrowserBoxApi*, kSiteCount> raw{};
    RunRecord record{QString()};
    std::unique_ptr<RunGatherer> gatherer;
};

TEST_F(Gathering, APasswordFieldAfterNoneLooksSignedOutAndStaysSoWhileItIsShown) {
    QSignalSpy bad(&record, &RunRecord::turnedBad);
    struct Step { bool password; int status; bool signedOut; };
    const Step steps[] = {
        {true, 0, false},   // the first page already asks for a login: nothing to compare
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
    // Signed out twice (the 403 counts as failed, then 401 keeps it failed).
    EXPECT_EQ(bad.count(), 2);
    EXPECT_FALSE(last().requested.contains(QStringLiteral("sid")));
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
    gatherer->box(2)->navigate(QStringLiteral("http://forum.test/a"));
    gatherer->box(2)->navigate(QStringLiteral("http://forum.test/b"));
    ASSERT_EQ(record.events().size(), 1u);
    EXPECT_EQ(last().result, EventResult::Unfinished);
    EXPECT_EQ(last().requested, QStringLiteral("http://forum.test/a"));
    EXPECT_EQ(fakes[1].navigations.size(), 2u);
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
        return QVariant(Facts(false, QStringLiteral("您今天已经签到过了")));
    };
    gatherer->box(3)->navigatePost(sent.address, "pw=hunter2", "X: y");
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
            record.add(event);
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
    record.add(event);
    record.add(event);
    EXPECT_FALSE(record.isSaving());
    EXPECT_EQ(said, 1) << "said once, at the first event that could not be written";
    EXPECT_EQ(record.events().size(), 2u) << "the record itself is kept";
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
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(log.write(QStringLiteral("line %1 ").arg(i).repeated(4)));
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
