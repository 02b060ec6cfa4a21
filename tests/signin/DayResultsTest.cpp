// The day's sign-in results kept in the data folder: what the file holds, and a day through
// a program restart on the virtual clock (the rules' results, the schedule's back-off, the
// tally and the day's sign-in under a window all go on where they were).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "FakeBrowserBox.h"
#include "VirtualClock.h"
#include "cycle/Quitting.h"
#include "cycle/RunControl.h"
#include "cycle/RunTimer.h"
#include "signin/DayResults.h"
#include "signin/DayTally.h"
#include "signin/SignInPass.h"
#include "signin/SignInRuleModel.h"
#include "signin/SignInSchedule.h"

namespace lumtrell {
namespace {

const QDate kDay(2026, 12, 14);
const QDateTime kEvening(kDay, QTime(21, 20));

TEST(DayResultsFile, KeepsTodaysResultsAndPutsTheBackOffBackOnTheSteadyClock) {
    RuleProgress failed = AfterTry({}, Verdict::NetworkError, kDay, kEvening, 5'000, 60'000, QStringLiteral("HTTP 502"));
    RuleProgress signedIn = AfterTry({}, Verdict::Unknown, kDay, kEvening, 5'000);
    signedIn = AfterTry(signedIn, Verdict::AlreadySigned, kDay, kEvening.addSecs(600), 605'000, 60'000,
                        QStringLiteral("今日已签\n到"));
    const std::vector<KeptResult> results{{RuleResultKey(QStringLiteral("P@1#a<x=1>")), failed},
                                          {RuleResultKey(QStringLiteral("G@2#b")), signedIn}};
    const QByteArray bytes = DayResultsBytes(results);
    EXPECT_FALSE(bytes.contains("a<x=1>")) << "the file holds no rule's text";
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8, said so";
    EXPECT_TRUE(bytes.contains(QStringLiteral("reason=今日已签 到").toUtf8())) << bytes.toStdString();

    // Read back a minute after the first try, in a program whose steady clock began anew.
    const std::vector<KeptResult> read = ReadDayResults(bytes, kDay, kEvening.addSecs(60), 1'000);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].key, results[0].key);
    EXPECT_EQ(read[0].progress.last, Verdict::NetworkError);
    EXPECT_EQ(read[0].progress.reason, QStringLiteral("HTTP 502"));
    EXPECT_EQ(read[0].progress.tries, 1);
    EXPECT_EQ(read[0].progress.nextTryAt, kEvening.addSecs(120));
    EXPECT_EQ(read[0].progress.nextTryMs, 1'000 + 60'000) << "the back-off's minute still to go";
    EXPECT_EQ(read[1].progress.last, Verdict::AlreadySigned);
    EXPECT_EQ(read[1].progress.tries, 2);
    EXPECT_EQ(read[1].progress.unknowns, 1);
    EXPECT_EQ(read[1].progress.signedInAt, kEvening.addSecs(600));
    EXPECT_EQ(read[1].progress.reason, QStringLiteral("今日已签 到")) << "a reason is one line";
    EXPECT_TRUE(IsDoneFor(read[1].progress, kDay));

    // A next try that has passed is due at once; another day's file holds nothing today.
    EXPECT_EQ(ReadDayResults(bytes, kDay, kEvening.addSecs(3600), 7)[0].progress.nextTryMs, 7);
    EXPECT_TRUE(ReadDayResults(bytes, kDay.addDays(1), kEvening.addDays(1), 0).empty());
    for (const QByteArray& odd : {QByteArray(), QByteArray("\x00\xff garbage"),
                                  QByteArray("[day]\ndate=2026-12-14\n[rule1]\nkey=k\nverdict=maybe\nat=2026-12-14T21:20:00\n")}) {
        EXPECT_TRUE(ReadDayResults(odd, kDay, kEvening, 0).empty()) << odd.toStdString();
    }
}

// The rules, their schedule and the kept results as one program start makes them, and the
// run under a sign-in window with the sign-in pass in fake boxes. The forum answers each
// rule when it is up, and fails it when it is down.
struct Program {
    Program(const QString& dataDir, test::VirtualClock& clock, DaySignIn& day, bool& forumUp)
        : clock(clock) {
        rules = std::make_unique<SignInRuleModel>();
        schedule = std::make_unique<SignInSchedule>(*rules, clock);
        keeper = std::make_unique<DayResultsKeeper>(*rules, clock, DayResultsPath(dataDir));
        rules->setRules({RuleSetting{SettingText(QStringLiteral("P@1#http://forum.test/sign<go=1>")), {}},
                         RuleSetting{SettingText(QStringLiteral("G@2#http://two.test/daily")), {}}});
        RunInputs inputs;
        inputs.address = [](int slot) {
            return slot <= 2 ? QStringLiteral("http://site%1.test/").arg(slot) : QString();
        };
        inputs.refreshMinutes = [] { return 1; };
        inputs.siteIntervalSeconds = [] { return 2; };
        inputs.lockControls = [](bool) {};
        inputs.writeStatus = [](const QString&) {};
        for (int i = 0; i < kSiteCount; ++i) inputs.boxes[size_t(i)] = &boxes[size_t(i)];
        run = std::make_unique<RunControl>(inputs, timer, clock);
        run->setPlan({.signInWindow = DaySpan{QTime(21, 0), QTime(21, 25)}}, [](quint64) { return quint64(0); });
        run->setDayKeeper([&day] { return day; }, [&day](const DaySignIn& kept) { day = kept; });
        run->setDayDone([this] { return DayIsDone(TalliedRules(*rules), this->clock.now().date()); });
        run->setSignInDue([this] { return schedule->anyDueAgain(); });
        run->setSignInPass([this, &forumUp] {
            SignInInputs pass;
            pass.rules = rules->rules();
            pass.siteIntervalSeconds = [] { return 2; };
            for (int i = 0; i < kSiteCount; ++i) pass.boxes[size_t(i)] = &boxes[size_t(i)];
            pass.due = schedule->DueForPass();
            pass.report = [this, &forumUp](const SignInReport& report) {
                ++sent;
                schedule->Judged(report.number, forumUp ? Verdict::SignedIn : Verdict::NetworkError, QString(),
                                 forumUp ? QStringLiteral("签到成功") : QStringLiteral("Connection refused"));
            };
            return SignInPass(pass, this->clock);
        });
    }

    // Ticks the run timer whenever it is due, until `until`.
    void RunUntil(const QDateTime& until) {
        const qint64 end = clock.elapsedMs() + clock.now().msecsTo(until);
        while (run->timerDueMs() <= end) {
            (void)clock.Wait(run->timerDueMs() - clock.elapsedMs());
            emit timer.tick();
        }
        (void)clock.Wait(end - clock.elapsedMs());
    }
    QString tally() const { return DayTallyText(*rules, clock.now().date()); }

    test::VirtualClock& clock;
    std::array<test::FakeBrowserBox, kSiteCount> boxes;
    RunTimer timer;
    std::unique_ptr<SignInRuleModel> rules;
    std::unique_ptr<SignInSchedule> schedule;
    std::unique_ptr<DayResultsKeeper> keeper;
    std::unique_ptr<RunControl> run;
    int sent = 0;
};

// The forum is down at the day's sign-in; the program quits before the retry; the forum
// comes back and the program starts again: the day is not made, and the rules are sent again
// within the back-off, not the next day.
TEST(DayThroughARestart, AFailedDayIsNotDoneAndTheRestartRetriesIt) {
    QTemporaryDir dataDir;
    test::VirtualClock clock(kEvening);
    DaySignIn day;
    bool forumUp = false;
    {
        Program first(dataDir.path(), clock, day, forumUp);
        first.run->StartRun(RunMode::Test);
        first.run->RefreshPass();
        EXPECT_EQ(first.sent, 2);
        EXPECT_EQ(first.tally(), QStringLiteral("今日签到 0/2，站点1 稍后重试，站点2 稍后重试"));
        ASSERT_TRUE(first.run->today());
        EXPECT_FALSE(first.run->today()->done) << "every rule failed: the day is not made";
        first.RunUntil(kEvening.addSecs(60));  // quits before the two-minute retry
        EXPECT_EQ(first.sent, 2);
        first.run->StopRun();
    }
    QFile file(DayResultsPath(dataDir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_TRUE(kept.contains("verdict=network-error")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("next-try=2026-12-14T21:22:")) << kept.toStdString();

    forumUp = true;
    Program second(dataDir.path(), clock, day, forumUp);
    EXPECT_EQ(second.tally(), QStringLiteral("今日签到 0/2，站点1 稍后重试，站点2 稍后重试"))
        << "the restart knows the day's results";
    EXPECT_EQ(second.rules->progressAt(0).tries, 1);
    second.run->StartRun(RunMode::Test);
    second.run->RefreshPass();
    EXPECT_EQ(second.sent, 0) << "within the back-off";
    second.RunUntil(kEvening.addSecs(150));
    EXPECT_EQ(second.sent, 2) << "the back-off ended: each rule was sent again";
    EXPECT_EQ(second.boxes[0].posts.size(), 1u);
    EXPECT_EQ(second.tally(), QStringLiteral("今日签到 2/2"));
    EXPECT_EQ(second.rules->progressAt(0).tries, 2) << "the tries go on from the first run's";
    EXPECT_TRUE(second.run->today()->done);
    second.run->StopRun();

    // A third start on the same day sends nothing more: both rules count.
    Program third(dataDir.path(), clock, day, forumUp);
    EXPECT_EQ(third.tally(), QStringLiteral("今日签到 2/2"));
    third.run->StartRun(RunMode::Test);
    third.RunUntil(kEvening.addSecs(600));
    EXPECT_EQ(third.sent, 0);
    third.run->StopRun();
}

// Without a window each program run still signs in at its first pass, but only the rules
// not done today: a rule signed in before the restart is not sent twice.
TEST(DayThroughARestart, WithoutAWindowTheFirstPassSendsOnlyTheRulesNotDone) {
    QTemporaryDir dataDir;
    test::VirtualClock clock(kEvening);
    DaySignIn day;
    bool forumUp = true;
    {
        Program first(dataDir.path(), clock, day, forumUp);
        first.run->setPlan({});
        first.rules->setProgressAt(1, AfterTry({}, Verdict::Failed, kDay, kEvening, 0));
        first.run->StartRun(RunMode::Test);
        first.run->RefreshPass();
        EXPECT_EQ(first.sent, 1) << "the failed rule waits for the user";
        first.run->StopRun();
    }
    Program second(dataDir.path(), clock, day, forumUp);
    second.run->setPlan({});
    second.run->StartRun(RunMode::Test);
    second.run->RefreshPass();
    EXPECT_EQ(second.sent, 0);
    EXPECT_EQ(second.tally(), QStringLiteral("今日签到 1/2，站点2 失败"));
    second.run->StopRun();
}

}  // namespace
}  // namespace lumtrell
