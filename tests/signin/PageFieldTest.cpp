// The page field lookup against a fake browser box: its waits, its time limits and what
// it makes of the page's answers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <string>

#include "FakePages.h"
#include "cycle/Quitting.h"
#include "signin/PageField.h"

namespace lumtrell::test {
namespace {

using LoadState = BrowserBoxApi::LoadState;

void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

FakeDocument WithReadyState(FakeDocument document, const QString& readyState) {
    document.readyState = readyState;
    return document;
}

struct Timed {
    PageField field;
    qint64 ms;
};

Timed TimedLookup(BrowserBoxApi& box, const QString& variable, int budgetMs = kPageBudgetMs) {
    QElapsedTimer clock;
    clock.start();
    PageField field = LookupPageField(box, variable, budgetMs);
    return {field, clock.elapsed()};
}

TEST(LookupPageFieldTest, CompletePageWithoutFramesAnswersAfterTheSettlingPause) {
    FakeBrowserBox box;
    ShowPage(box, HiddenField("formhash", "ab12"));

    const Timed lookup = TimedLookup(box, "formhash");

    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "ab12");
    EXPECT_GE(lookup.ms, kSettleMs);
    EXPECT_LT(lookup.ms, kSettleMs + 400);
    // One reading to see the page complete, one more after the settling pause.
    EXPECT_EQ(box.scripts.size(), 2u);
    EXPECT_TRUE(box.navigations.empty());
    EXPECT_TRUE(box.posts.empty());
}

TEST(LookupPageFieldTest, ScriptAsksForTheTrimmedNameAsJson) {
    FakeBrowserBox box;
    ShowPage(box, HiddenField("a\"b\\c", "quoted"));

    const Timed lookup = TimedLookup(box, QStringLiteral(" a\"b\\c\u3000"));

    EXPECT_EQ(lookup.field.value, "quoted");
    ASSERT_FALSE(box.scripts.empty());
    EXPECT_TRUE(box.scripts[0].contains(QStringLiteral(R"({"name":"a\"b\\c"})")))
        << box.scripts[0].toStdString();
}

TEST(LookupPageFieldTest, NoElementOfThatNameGivesAnEmptyValueOnAReadyPage) {
    FakeBrowserBox box;
    ShowPage(box, HiddenField("other", "x"));
    const Timed lookup = TimedLookup(box, "formhash");
    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "");
}

TEST(LookupPageFieldTest, WaitsHalfASecondBetweenChecksOfAnIncompletePage) {
    FakeBrowserBox box;
    const FakeDocument page = HiddenField("formhash", "late");
    ShowPage(box, {Answer(WithReadyState(page, "loading")),
                   Answer(WithReadyState(page, "interactive")), Answer(page)});

    const Timed lookup = TimedLookup(box, "formhash");

    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "late");
    EXPECT_GE(lookup.ms, 2 * kPageRecheckMs + kSettleMs);
    EXPECT_LT(lookup.ms, 2 * kPageRecheckMs + kSettleMs + 600);
    EXPECT_EQ(box.scripts.size(), 4u);
}

TEST(LookupPageFieldTest, BoxWithoutAPageIsNotReadyOnceTheBudgetIsSpent) {
    struct Case {
        const char* what;
        LoadState state;
        bool loadedOnce;
        const char* url;
    };
    const Case cases[] = {
        {"never navigated", LoadState::Empty, false, ""},
        {"first navigation still loading", LoadState::Loading, false, "http://forum.test/"},
        {"first navigation failed", LoadState::Failed, false, "http://forum.test/"},
        {"only about:blank", LoadState::Loaded, true, "about:blank"},
        // The page being replaced must not answer for the one that replaces it.
        {"a new navigation under way", LoadState::Loading, true, "http://forum.test/"},
    };
    constexpr int kBudget = 600;
    for (const Case& c : cases) {
        FakeBrowserBox box;
        ShowPage(box, HiddenField("formhash", "stale"));
        box.state = c.state;
        box.loadedOnce = c.loadedOnce;
        box.url = QUrl(QString::fromUtf8(c.url));

        const Timed lookup = TimedLookup(box, "formhash", kBudget);

        EXPECT_EQ(lookup.field.outcome, Outcome::Failed) << c.what;
        EXPECT_EQ(lookup.field.value, "") << c.what;
        EXPECT_GT(lookup.ms, kBudget) << c.what;
        EXPECT_LT(lookup.ms, kBudget + 700) << c.what;
        EXPECT_TRUE(box.scripts.empty()) << c.what;
    }
}

TEST(LookupPageFieldTest, PageThatAnswersTooLateFailsEachAttachAfterOneSecond) {
    SlowPageBox box(1500);
    ShowPage(box, HiddenField("formhash", "slow"));
    constexpr int kBudget = 1500;

    const Timed lookup = TimedLookup(box, "formhash", kBudget);

    // Two attaches of a second each with a pause after each: over the budget after the
    // second.
    EXPECT_EQ(lookup.field.outcome, Outcome::Failed);
    EXPECT_GE(lookup.ms, 2 * (kScriptAnswerMs + kAttachRetryMs));
    EXPECT_LT(lookup.ms, 2 * (kScriptAnswerMs + kAttachRetryMs) + 800);
    EXPECT_EQ(box.scripts.size(), 2u);

    // The answers that come afterwards find no one waiting and change nothing.
    Pump(1800);
    EXPECT_EQ(box.answered, 2);
}

TEST(LookupPageFieldTest, PageThatAnswersWithinTheLimitIsRead) {
    SlowPageBox box(300);
    ShowPage(box, HiddenField("formhash", "patient"));
    const Timed lookup = TimedLookup(box, "formhash", 2000);
    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "patient");
}

TEST(LookupPageFieldTest, UnusableAnswersCountAsFailedAttaches) {
    const std::pair<const char*, QVariant> cases[] = {
        {"no answer at all", QVariant()},
        {"a number", QVariant(5)},
        {"text that is no JSON", QVariant(QStringLiteral("complete"))},
        {"a JSON array", QVariant(QStringLiteral("[1, 2]"))},
        {"an object, not its JSON text", QVariant(QVariantMap{{"readyState", "complete"}})},
    };
    constexpr int kBudget = 500;
    for (const auto& [what, answer] : cases) {
        FakeBrowserBox box;
        ShowPage(box, std::vector<QVariant>{answer});
        const Timed lookup = TimedLookup(box, "formhash", kBudget);
        EXPECT_EQ(lookup.field.outcome, Outcome::Failed) << what;
        EXPECT_GT(lookup.ms, kBudget) << what;
        // Attaches that fail are retried every 200 ms.
        EXPECT_GE(box.scripts.size(), 3u) << what;
    }
}

TEST(LookupPageFieldTest, LastReadingIsSearchedAndAFailedOneLeavesTheEarlierStanding) {
    FakeBrowserBox changed;
    ShowPage(changed,
             {Answer(HiddenField("formhash", "first")), Answer(HiddenField("formhash", "second"))});
    EXPECT_EQ(TimedLookup(changed, "formhash").field.value, "second");

    FakeBrowserBox garbled;
    ShowPage(garbled, {Answer(HiddenField("formhash", "first")), QVariant(QStringLiteral("?"))});
    const Timed lookup = TimedLookup(garbled, "formhash");
    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "first");
}

TEST(LookupPageFieldTest, FramesThatShowTextAreWaitedForInStepsOf200Ms) {
    FakeDocument silentFrame = WithReadyState(FakeDocument(), "loading");
    silentFrame.hasText = false;
    const auto pageWithFrame = [&](const QString& frameState) {
        FakeDocument page;
        FakeDocument frame = WithReadyState(HiddenField("formhash", "in-frame"), frameState);
        page.frames = {silentFrame, frame};
        return page;
    };
    FakeBrowserBox box;
    ShowPage(box, {Answer(pageWithFrame("loading")), Answer(pageWithFrame("interactive")),
                   Answer(pageWithFrame("complete"))});

    const Timed lookup = TimedLookup(box, "formhash");

    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "in-frame");
    // Two pauses for the frame with text, none for the silent one (it never completes),
    // and no settling pause after a page with frames.
    EXPECT_GE(lookup.ms, 2 * kAttachRetryMs);
    EXPECT_LT(lookup.ms, 2 * kAttachRetryMs + kPageRecheckMs);
    EXPECT_EQ(box.scripts.size(), 4u);
}

TEST(LookupPageFieldTest, FrameThatNeverCompletesSpendsTheBudget) {
    FakeDocument page;
    page.frames = {WithReadyState(HiddenField("formhash", "x"), "interactive")};
    FakeBrowserBox box;
    ShowPage(box, page);
    constexpr int kBudget = 700;

    const Timed lookup = TimedLookup(box, "formhash", kBudget);

    EXPECT_EQ(lookup.field.outcome, Outcome::Failed);
    EXPECT_GT(lookup.ms, kBudget);
    EXPECT_LT(lookup.ms, kBudget + 700);
}

TEST(AwaitIsolatedScriptTest, AnswerEndsTheWaitAtOnce) {
    FakeBrowserBox box;
    box.scriptAnswer = [](const QString& source) { return QVariant(source + "!"); };
    QElapsedTimer clock;
    clock.start();
    const ScriptAnswer answer = AwaitIsolatedScript(box, "1 + 1");
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_EQ(answer.outcome, Outcome::Done);
    EXPECT_EQ(answer.value.toString(), "1 + 1!");
}

// Quitting cannot be undone inside a process, so each of these runs in a fresh one. A
// scenario returns the empty text on success, else what went wrong.
[[noreturn]] void ExitWith(const std::string& failure) {
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

#define EXPECT_SCENARIO(scenario) EXPECT_EXIT(ExitWith(scenario), ::testing::ExitedWithCode(0), "")

class LookupQuittingTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Quitting begins after quitAfterMs while the lookup waits on the box.
std::string QuitDuringLookup(BrowserBoxApi& box, int quitAfterMs) {
    QObject context;
    QTimer::singleShot(quitAfterMs, &context, [] { BeginQuitting(); });
    const Timed lookup = TimedLookup(box, "formhash");
    if (lookup.field.outcome != Outcome::Quitting) return "the lookup did not report quitting";
    if (lookup.ms > quitAfterMs + 150) {
        return "the lookup went on for " + std::to_string(lookup.ms) + " ms";
    }
    return {};
}

std::string QuitWhileAPageIsSilent() {
    SlowPageBox box(-1);
    ShowPage(box, HiddenField("formhash", "x"));
    return QuitDuringLookup(box, 300);
}

std::string QuitWhileWaitingForAPage() {
    FakeBrowserBox box;  // no page: the lookup pauses between attaches
    return QuitDuringLookup(box, 300);
}

std::string QuitBeforeTheLookup() {
    BeginQuitting();
    FakeBrowserBox box;
    ShowPage(box, HiddenField("formhash", "x"));
    if (LookupPageField(box, "formhash").outcome != Outcome::Quitting) return "not quitting";
    if (AwaitIsolatedScript(box, "1").outcome != Outcome::Quitting) return "script: not quitting";
    if (!box.scripts.empty()) return "a script was run after quitting began";
    return {};
}

TEST_F(LookupQuittingTest, QuittingWhileAScriptIsUnansweredEndsTheLookup) {
    EXPECT_SCENARIO(QuitWhileAPageIsSilent());
}

TEST_F(LookupQuittingTest, QuittingDuringAPauseEndsTheLookup) {
    EXPECT_SCENARIO(QuitWhileWaitingForAPage());
}

TEST_F(LookupQuittingTest, NothingIsAskedOnceQuittingHasBegun) {
    EXPECT_SCENARIO(QuitBeforeTheLookup());
}

}  // namespace
}  // namespace lumtrell::test
