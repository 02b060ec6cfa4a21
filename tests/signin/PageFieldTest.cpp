// The page field lookup against a fake browser box: its waits, its time limits and what
// it makes of the page's answers.
#include <gtest/gtest.h>

#include <string>

#include "FakePages.h"
#include "VirtualClock.h"
#include "cycle/Quitting.h"
#include "signin/PageField.h"

namespace lumtrell::test {
namespace {

using LoadState = BrowserBoxApi::LoadState;

// Copies the page and changes only its readyState, so one document can be shown at several stages
// of loading.
FakeDocument WithReadyState(FakeDocument document, const QString& readyState) {
    document.readyState = readyState;
    return document;
}

// A lookup's result together with how long it took on the virtual clock.
struct Timed {
    PageField field;
    qint64 ms;  // of virtual time
};

// The lookup's waits take virtual time, so every figure below is exact.
class LookupPageFieldTest : public ::testing::Test {
protected:
    // Quitting is shared state that BeginQuitting sets; resetting it after each test keeps a test
    // that quits from making the next ones quit at once.
    ~LookupPageFieldTest() override { ResetQuittingForTests(); }

    // The time taken is the virtual clock's difference around the call, since LookupPageField
    // waits only through this clock; the budget defaults to the lookup's own.
    Timed TimedLookup(BrowserBoxApi& box, const QString& variable, int budgetMs = kPageBudgetMs) {
        const qint64 began = clock.elapsedMs();
        PageField field = LookupPageField(box, variable, clock, budgetMs);
        return {field, clock.elapsedMs() - began};
    }

    VirtualClock clock;
};

TEST_F(LookupPageFieldTest, CompletePageWithoutFramesAnswersAfterTheSettlingPause) {
    FakeBrowserBox box;
    // ShowPage leaves the box loaded at a forum address with a single answer, so every script the
    // lookup runs gets this page.
    ShowPage(box, HiddenField("formhash", "ab12"));

    const Timed lookup = TimedLookup(box, "formhash");

    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "ab12");
    // The lower bound shows the settling pause was waited; the upper bound shows no further
    // recheck pause followed it.
    EXPECT_GE(lookup.ms, kSettleMs);
    EXPECT_LT(lookup.ms, kSettleMs + 400);
    // One reading to see the page complete, one more after the settling pause.
    EXPECT_EQ(box.scripts.size(), 2u);
    // The lookup only reads the page: it neither navigates nor posts.
    EXPECT_TRUE(box.navigations.empty());
    EXPECT_TRUE(box.posts.empty());
}

TEST_F(LookupPageFieldTest, ScriptAsksForTheTrimmedNameAsJson) {
    FakeBrowserBox box;
    // A name with a quote and a backslash, which must reach the script escaped as JSON.
    ShowPage(box, HiddenField("a\"b\\c", "quoted"));

    // The leading space and the trailing ideographic space are trimmed before the name is put into
    // the script.
    const Timed lookup = TimedLookup(box, QStringLiteral(" a\"b\\c\u3000"));

    EXPECT_EQ(lookup.field.value, "quoted");
    ASSERT_FALSE(box.scripts.empty());
    EXPECT_TRUE(box.scripts[0].contains(QStringLiteral(R"({"name":"a\"b\\c"})")))
        << box.scripts[0].toStdString();
}

TEST_F(LookupPageFieldTest, NoElementOfThatNameGivesAnEmptyValueOnAReadyPage) {
    FakeBrowserBox box;
    // A ready page without the name is Done with an empty value, not Failed: the page was read,
    // and the field just isn't on it.
    ShowPage(box, HiddenField("other", "x"));
    const Timed lookup = TimedLookup(box, "formhash");
    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "");
}

TEST_F(LookupPageFieldTest, WaitsHalfASecondBetweenChecksOfAnIncompletePage) {
    FakeBrowserBox box;
    const FakeDocument page = HiddenField("formhash", "late");
    // Trace: loading, then a pause; interactive, then a pause; complete, then the settling pause;
    // then one more read, which reuses the last answer. That makes four scripts and the time
    // checked below.
    ShowPage(box, {Answer(WithReadyState(page, "loading")),
                   Answer(WithReadyState(page, "interactive")), Answer(page)});

    const Timed lookup = TimedLookup(box, "formhash");

    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "late");
    EXPECT_GE(lookup.ms, 2 * kPageRecheckMs + kSettleMs);
    EXPECT_LT(lookup.ms, 2 * kPageRecheckMs + kSettleMs + 600);
    EXPECT_EQ(box.scripts.size(), 4u);
}

TEST_F(LookupPageFieldTest, BoxWithoutAPageIsNotReadyOnceTheBudgetIsSpent) {
    struct Case {
        const char* what;
        LoadState state;
        bool loadedOnce;
        const char* url;
    };
    // In each case the box's script would still answer "stale", so the lookup must tell from the
    // box alone that there is no usable page.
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
        // ShowPage has marked the page loaded; these three fields then override only what each
        // case is about.
        box.state = c.state;
        box.loadedOnce = c.loadedOnce;
        box.url = QUrl(QString::fromUtf8(c.url));

        const Timed lookup = TimedLookup(box, "formhash", kBudget);

        EXPECT_EQ(lookup.field.outcome, Outcome::Failed) << c.what;
        EXPECT_EQ(lookup.field.value, "") << c.what;
        // The lookup keeps trying until the budget is spent and fails only then, running no script
        // on such a box.
        EXPECT_GT(lookup.ms, kBudget) << c.what;
        EXPECT_LT(lookup.ms, kBudget + 700) << c.what;
        EXPECT_TRUE(box.scripts.empty()) << c.what;
    }
}

TEST_F(LookupPageFieldTest, PageThatAnswersTooLateFailsEachAttachAfterOneSecond) {
    // Each answer comes 1500 ms after its script, longer than the one second the lookup waits for
    // each attach.
    SlowPageBox box(clock, 1500);
    ShowPage(box, HiddenField("formhash", "slow"));
    constexpr int kBudget = 1500;

    const Timed lookup = TimedLookup(box, "formhash", kBudget);

    // Two attaches of a second each with a pause after each: over the budget after the
    // second.
    EXPECT_EQ(lookup.field.outcome, Outcome::Failed);
    // Each round waits out the script and then pauses before the next attach; the 1500 ms budget
    // is passed after the second round, so two scripts were sent.
    EXPECT_GE(lookup.ms, 2 * (kScriptAnswerMs + kAttachRetryMs));
    EXPECT_LT(lookup.ms, 2 * (kScriptAnswerMs + kAttachRetryMs) + 800);
    EXPECT_EQ(box.scripts.size(), 2u);

    // The answers that come afterwards find no one waiting and change nothing.
    ASSERT_EQ(clock.Wait(1800), WaitResult::Elapsed);
    EXPECT_EQ(box.answered, 2);
}

TEST_F(LookupPageFieldTest, PageThatAnswersWithinTheLimitIsRead) {
    // The 300 ms answer comes within the one-second wait for each attach, so the slow page is
    // still read.
    SlowPageBox box(clock, 300);
    ShowPage(box, HiddenField("formhash", "patient"));
    const Timed lookup = TimedLookup(box, "formhash", 2000);
    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "patient");
}

TEST_F(LookupPageFieldTest, UnusableAnswersCountAsFailedAttaches) {
    // Each answer is anything other than the JSON text of an object; even a map with the right
    // member is refused, because only JSON text is parsed.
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
        // With a single answer, every reading gets the same unusable value.
        ShowPage(box, std::vector<QVariant>{answer});
        const Timed lookup = TimedLookup(box, "formhash", kBudget);
        EXPECT_EQ(lookup.field.outcome, Outcome::Failed) << what;
        EXPECT_GT(lookup.ms, kBudget) << what;
        // Attaches that fail are retried every 200 ms.
        EXPECT_GE(box.scripts.size(), 3u) << what;
    }
}

TEST_F(LookupPageFieldTest, LastReadingIsSearchedAndAFailedOneLeavesTheEarlierStanding) {
    FakeBrowserBox changed;
    // The first reading sees the page complete and the second comes after the settling pause; the
    // value comes from the second.
    ShowPage(changed,
             {Answer(HiddenField("formhash", "first")), Answer(HiddenField("formhash", "second"))});
    EXPECT_EQ(TimedLookup(changed, "formhash").field.value, "second");

    FakeBrowserBox garbled;
    // The second reading is garbled, so the lookup keeps the first reading and its value, and is
    // still Done.
    ShowPage(garbled, {Answer(HiddenField("formhash", "first")), QVariant(QStringLiteral("?"))});
    const Timed lookup = TimedLookup(garbled, "formhash");
    EXPECT_EQ(lookup.field.outcome, Outcome::Done);
    EXPECT_EQ(lookup.field.value, "first");
}

TEST_F(LookupPageFieldTest, FramesThatShowTextAreWaitedForInStepsOf200Ms) {
    // A frame with no text stays loading for good; the lookup must not wait for it.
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

TEST_F(LookupPageFieldTest, FrameThatNeverCompletesSpendsTheBudget) {
    FakeDocument page;
    // The page is complete, but its one frame shows text and stays interactive, so the lookup
    // waits for it until the budget runs out.
    page.frames = {WithReadyState(HiddenField("formhash", "x"), "interactive")};
    FakeBrowserBox box;
    ShowPage(box, page);
    constexpr int kBudget = 700;

    const Timed lookup = TimedLookup(box, "formhash", kBudget);

    EXPECT_EQ(lookup.field.outcome, Outcome::Failed);
    EXPECT_GT(lookup.ms, kBudget);
    EXPECT_LT(lookup.ms, kBudget + 700);
}

TEST_F(LookupPageFieldTest, AnAnswerEndsTheScriptWaitAtOnce) {
    FakeBrowserBox box;
    box.scriptAnswer = [](const QString& source) { return QVariant(source + "!"); };
    // The fake box answers inside runIsolatedScript, so the wait ends with no virtual time passed.
    const ScriptAnswer answer = AwaitIsolatedScript(box, "1 + 1", clock);
    EXPECT_EQ(clock.elapsedMs(), 0);
    EXPECT_EQ(answer.outcome, Outcome::Done);
    EXPECT_EQ(answer.value.toString(), "1 + 1!");
}

// Quitting begins while the lookup waits on the box: it ends then.
TEST_F(LookupPageFieldTest, QuittingEndsTheLookupWhereverItWaits) {
    // A negative delay records the script but never answers it, so the lookup sits in its wait for
    // the script.
    SlowPageBox silent(clock, -1);  // a script that is never answered
    ShowPage(silent, HiddenField("formhash", "x"));
    // A default box has no loaded page, so the lookup sits in the pause between attaches instead.
    FakeBrowserBox empty;  // no page: the lookup pauses between attaches
    for (BrowserBoxApi* box : {static_cast<BrowserBoxApi*>(&silent), static_cast<BrowserBoxApi*>(&empty)}) {
        // Scheduled on the same virtual clock, so quitting begins exactly at 300 ms, in the middle
        // of whichever wait is under way.
        clock.after(300, [] { BeginQuitting(); });
        const Timed lookup = TimedLookup(*box, "formhash");
        EXPECT_EQ(lookup.field.outcome, Outcome::Quitting);
        // Exactly 300 ms: the lookup returns when quitting begins, without finishing its wait.
        EXPECT_EQ(lookup.ms, 300);
        // Resets quitting so the second box starts its lookup as if nothing had quit.
        ResetQuittingForTests();
    }
}

TEST_F(LookupPageFieldTest, NothingIsAskedOnceQuittingHasBegun) {
    // Quitting begins before any box exists, so both calls must return Quitting before they run
    // any script.
    BeginQuitting();
    FakeBrowserBox box;
    ShowPage(box, HiddenField("formhash", "x"));
    EXPECT_EQ(LookupPageField(box, "formhash", clock).outcome, Outcome::Quitting);
    EXPECT_EQ(AwaitIsolatedScript(box, "1", clock).outcome, Outcome::Quitting);
    EXPECT_TRUE(box.scripts.empty()) << "a script was run after quitting began";
}

}  // namespace
}  // namespace lumtrell::test
