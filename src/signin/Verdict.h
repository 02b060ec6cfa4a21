#pragma once
// What came of a sign-in, judged from the answer alone: its HTTP status, the engine's load
// result, where the load ended and what the answer page shows. No browser here: the pass
// gathers the answer, this judges it.

#include <QString>
#include <QUrl>
#include <optional>

namespace lumtrell {

enum class Verdict {
    SignedIn,       // 签到成功: a success text or pattern
    AlreadySigned,  // 今日已签: the site says the day's sign-in was made before
    SignedOut,      // 未登录: the answer, or the page the rule read, looks signed out
    NeedsCheck,     // 需要验证: a challenge (a captcha, a browser check) stands in the way
    NetworkError,   // 网络错误: no answer, a server error or "too many requests"
    Failed,         // 失败: a failure text or pattern, or another 4xx answer
    Unknown,        // 结果未知: an answer that matches nothing
};

// The word the record and the rule list show for the verdict.
QString VerdictText(Verdict verdict);

// Whether the verdict makes the rule done for the day: a success, or the site saying the
// day's sign-in was made. An unknown answer does not: it is tried once more, when a forum
// that did sign in says so.
bool CountsAsDone(Verdict verdict);

// Whether the rule is tried again by the schedule on its own: a network error, an unknown
// answer (once). Signed out and needs-check wait for the user; a failure waits for the next
// day or 立即签到.
bool TriedAgainOnItsOwn(Verdict verdict);

// What a page shows of a login, as the page script reads it.
struct LoginSigns {
    bool passwordShown = false;  // a password field the user can see
    bool loginForm = false;      // a form with a password field or one that posts to a login address
    bool loginLinks = false;     // links or buttons to log in or register (登录, 注册, Log in, Sign in)
    bool userShown = false;      // signs of a user: a link to log out (退出, 注销, Log out, Sign out)
    bool guestShown = false;     // the page greets a guest (游客, 访客, Guest)
};

// An answer to a sign-in request, or a page a pass loaded.
struct Answer {
    bool loaded = false;  // the engine shows the answer's page (an HTTP error page is not loaded)
    int httpStatus = 0;   // the status of an HTTP error answer (400 and up); 0 otherwise
    QString errorText;    // the engine's text for a load that got no answer
    QUrl requestedUrl;    // the address asked for
    QUrl finalUrl;        // where the load ended, after redirects
    QString title;
    QString text;         // the page's visible text (a JSON answer shows as its text)
    LoginSigns login;
    // Where the page sends the browser on by itself: a refresh's address, or the address a
    // script sets on a page that shows next to nothing else. Empty: nowhere.
    QUrl movesTo;
    bool challengeShown = false;  // a check service's frame (a captcha) or a challenge form in view
};

struct Judgement {
    Verdict verdict = Verdict::Unknown;
    // Why, in a few words: the text that matched, the status, the engine's error.
    QString reason;
};

// The user's own texts for a rule, tried before the built-in ones. Each is plain text, found
// anywhere in the answer's title or text without regard to letter case, or /a regular
// expression/ between slashes, matched as written. Empty: none.
struct RulePatterns {
    QString success;
    QString failure;
    bool operator==(const RulePatterns&) const = default;
};

// What is wrong with a pattern the user wrote, or nothing: a /regex/ that does not compile.
std::optional<QString> AnswerPatternProblem(const QString& pattern);

// How long a user's /regular expression/ may run on one answer (its title and text, both cut
// where the page is read). One that runs longer is skipped, and the reason says so.
inline constexpr qint64 kPatternBoundMs = 50;

// The verdict on the answer to a sign-in request.
Judgement JudgeAnswer(const Answer& answer, const RulePatterns& patterns = {},
                      qint64 patternBoundMs = kPatternBoundMs);

// The verdict on a rule whose {variable} could not be filled, so that nothing was sent. page
// is the site's page the variable was to be read from; ready tells whether that page had
// loaded. A check page in its place, loaded or answered with an error status, needs a check;
// any other page that did not load is a network error; a ready page without the element
// looks signed out (see LooksSignedOut for lastHadUser) or else is a failure that names the
// variable.
Judgement JudgeMissingVariable(const Answer& page, bool ready, const QString& variable,
                               bool lastHadUser = true);

// Whether an answer or a loaded page looks signed out: a password field or a login form in
// view with no sign of a user, a redirect to a login address (or a page that goes on to one
// by itself), a text that asks to log in, a 401/403 answer with a login page, a guest greeted
// beside links to log in, or links to log in with no sign of a user. lastHadUser: the site's
// last signed-in page showed a user; only then do login links alone count (many forums show
// them beside the user's name).
bool LooksSignedOut(const Answer& page, bool lastHadUser = true);

// Whether the page is a check a person must pass (a captcha, a browser check).
bool LooksChecked(const Answer& page);

// The answer's text for the eye: a JSON answer (an object or an array, as the engine shows
// it) with its "\uXXXX" and "\/" escapes written as the characters they stand for and no
// blanks between its parts, so {"msg": "\u7b7e\u5230"} reads {"msg":"签到"}. What would
// break or hide the line stays escaped: controls, format and separator characters, a lone
// surrogate, and the quote and backslash. Any other text comes back as it is.
QString ReadableAnswerText(const QString& text);

// Whether the page shows a user signed in (a link to log out, and no login form).
bool ShowsUser(const Answer& page);

}  // namespace lumtrell
