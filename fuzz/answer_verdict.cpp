// The verdict on any answer: never a crash, whatever the text, the JSON inside it or the
// user's patterns (a /regex/ that does not compile included), and the rules that must hold
// whatever the answer says: no answer is a network error, a pattern never turns a missing
// answer or a challenge into a success, a missing variable is never a sign-in that counts, and
// a page that did not load is a network error unless it is a check.

#include "FuzzChecks.h"
#include "signin/Verdict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    FuzzedDataProvider input(data, size);
    Answer answer;
    const uint8_t flags = input.ConsumeIntegral<uint8_t>();
    answer.loaded = flags & 1;
    answer.login.passwordShown = flags & 2;
    answer.login.loginForm = flags & 4;
    answer.login.loginLinks = flags & 8;
    answer.login.userShown = flags & 16;
    answer.login.guestShown = flags & 32;
    const int statuses[] = {0, 0, 400, 401, 403, 404, 429, 500, 502, 503};
    answer.httpStatus = answer.loaded ? 0 : statuses[input.ConsumeIntegralInRange<size_t>(0, 9)];
    answer.requestedUrl = QUrl(QString::fromUtf8(TakeBytes(input, 200)));
    answer.finalUrl = (flags & 64) ? QUrl(QString::fromUtf8(TakeBytes(input, 200))) : answer.requestedUrl;
    answer.errorText = QString::fromUtf8(TakeBytes(input, 40));
    answer.title = QString::fromUtf8(TakeBytes(input, 200));
    RulePatterns patterns;
    patterns.success = QString::fromUtf8(TakeBytes(input, 60));
    patterns.failure = QString::fromUtf8(TakeBytes(input, 60));
    answer.text = QString::fromUtf8(TakeBytes(input, 8000));

    (void)AnswerPatternProblem(patterns.success);
    const Judgement plain = JudgeAnswer(answer);
    const Judgement judged = JudgeAnswer(answer, patterns);
    FUZZ_CHECK(JudgeAnswer(answer, patterns).verdict == judged.verdict, "the verdict is not repeatable");
    if (!answer.loaded && answer.httpStatus == 0) {
        FUZZ_CHECK(plain.verdict == Verdict::NetworkError && judged.verdict == Verdict::NetworkError,
                   "no answer is not a network error");
    }
    if (plain.verdict == Verdict::NeedsCheck) {
        FUZZ_CHECK(judged.verdict == Verdict::NeedsCheck, "a pattern passed a challenge");
    }
    // Patterns that match nothing change nothing.
    if (judged.verdict != Verdict::SignedIn && judged.verdict != Verdict::Failed) {
        FUZZ_CHECK(judged.verdict == plain.verdict, "an unmatched pattern changed the verdict");
    }
    for (const bool ready : {false, true}) {
        const Verdict missing = JudgeMissingVariable(answer, ready, QStringLiteral("formhash")).verdict;
        FUZZ_CHECK(!CountsAsDone(missing), "a missing variable counts as the day's sign-in");
        // A page that did not load is a network error, unless a check stands in its place,
        // which the user must pass.
        if (!ready) {
            const bool noAnswer = !answer.loaded && answer.httpStatus == 0 && !answer.errorText.isEmpty();
            const Verdict expected = !noAnswer && LooksChecked(answer) ? Verdict::NeedsCheck : Verdict::NetworkError;
            FUZZ_CHECK(missing == expected, "an unloaded page is neither a network error nor a check");
        }
    }
    return 0;
}
