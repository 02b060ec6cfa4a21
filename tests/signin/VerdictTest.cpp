// The verdict on a sign-in answer, from real-shaped answers of forum software: sign-in
// plugin pages, message pages, JSON answers, login and challenge pages, error statuses.
#include <gtest/gtest.h>

#include <QString>
#include <ostream>
#include <vector>

#include "signin/PageScripts.h"
#include "signin/Verdict.h"

namespace lumtrell {
namespace {

using namespace Qt::Literals::StringLiterals;

const QUrl kSignAddress(QStringLiteral("https://bbs.example.cn/plugin.php?id=dsu_paulsign:sign&operation=qiandao"));

Answer Page(const QString& text, const QString& title = QString()) {
    Answer answer;
    answer.loaded = true;
    answer.requestedUrl = kSignAddress;
    answer.finalUrl = kSignAddress;
    answer.title = title;
    answer.text = text;
    return answer;
}

Answer Status(int status, const QString& text = QString(), const QString& title = QString()) {
    Answer answer = Page(text, title);
    answer.loaded = false;
    answer.httpStatus = status;
    return answer;
}

Answer NoAnswer(const QString& error) {
    Answer answer;
    answer.requestedUrl = kSignAddress;
    answer.errorText = error;
    return answer;
}

Answer WithLogin(Answer answer, LoginSigns login) {
    answer.login = login;
    return answer;
}

Answer RedirectedTo(Answer answer, const QString& address) {
    answer.finalUrl = QUrl(address);
    return answer;
}

struct AnswerCase {
    const char* name;
    Answer answer;
    Verdict verdict;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

std::vector<AnswerCase> AnswerCases() {
    const LoginSigns loginPage{.passwordShown = true, .loginForm = true, .loginLinks = true};
    const LoginSigns guestLinks{.loginLinks = true, .guestShown = true};
    const LoginSigns user{.userShown = true};
    return {
        // Success, in forum plugin pages and message boxes.
        {"PluginSuccessSimplified", Page(u"恭喜你签到成功!获得随机奖励 金钱 3."_s), Verdict::SignedIn},
        {"PluginSuccessTraditional", Page(u"簽到成功！獲得 2 積分"_s), Verdict::SignedIn},
        {"SuccessWithTodaysCount", Page(u"签到成功 今日已签到人数：128"_s), Verdict::SignedIn},
        {"SuccessComeBackTomorrow", Page(u"打卡成功，明天再来哦"_s), Verdict::SignedIn},
        {"EnglishSuccess", Page(u"Check-in successful! You earned 5 points."_s), Verdict::SignedIn},
        {"SuccessInTitleOnly", Page(u"提示信息 点击这里返回"_s, u"签到成功 - 论坛"_s), Verdict::SignedIn},
        // Already signed.
        {"AlreadyToday", Page(u"您今天已经签到过了或者签到时间还未开始"_s), Verdict::AlreadySigned},
        {"AlreadyTraditional", Page(u"您今天已經簽到過了，請明天再來"_s), Verdict::AlreadySigned},
        {"DuplicateSignIn", Page(u"请勿重复签到"_s), Verdict::AlreadySigned},
        {"EnglishAlready", Page(u"You have already checked in today."_s), Verdict::AlreadySigned},
        // JSON answers.
        {"JsonStatusOneSuccess", Page(uR"({"status":1,"msg":"签到成功"})"_s), Verdict::SignedIn},
        {"JsonCodeZero", Page(uR"({"code":0,"data":{"days":12}})"_s), Verdict::SignedIn},
        {"JsonCodeZeroAlready", Page(uR"({"code":0,"msg":"今日已签到"})"_s), Verdict::AlreadySigned},
        {"JsonCodeMinusOne", Page(uR"({"code":-1,"msg":"参数不全"})"_s), Verdict::Failed},
        {"JsonMustLogIn", Page(uR"({"code":401,"message":"请先登录"})"_s), Verdict::SignedOut},
        {"JsonSuccessFalse", Page(uR"({"success":false,"error":"invalid token"})"_s), Verdict::Failed},
        {"JsonNestedMessage", Page(uR"({"ret":"0","data":{"msg":"sign in successful"}})"_s), Verdict::SignedIn},
        {"JsonStatusWord", Page(uR"({"status":"success"})"_s), Verdict::SignedIn},
        // Signed out.
        {"MessageMustLogIn", Page(u"抱歉，您尚未登录，无法进行此操作"_s), Verdict::SignedOut},
        {"LoginPageInPlace", WithLogin(Page(u"用户名 密码 登录 注册"_s), loginPage), Verdict::SignedOut},
        {"RedirectToLogin",
         RedirectedTo(Page(u"登录"_s), QStringLiteral("https://bbs.example.cn/member.php?mod=logging&action=login")),
         Verdict::SignedOut},
        {"Forbidden403WithLoginLinks", WithLogin(Status(403, u"您无权进行当前操作 登录 | 注册"_s), guestLinks),
         Verdict::SignedOut},
        {"GuestWithLoginLinks", WithLogin(Page(u"您好，游客 登录 | 注册 签到"_s), guestLinks), Verdict::SignedOut},
        {"EnglishNotLoggedIn", Page(u"You must be logged in to do that."_s), Verdict::SignedOut},
        {"SessionExpired", Page(u"登录已过期，请重新登录"_s), Verdict::SignedOut},
        // Challenges.
        {"BrowserCheckInterstitial", Status(503, u"Checking your browser before accessing bbs.example.cn."_s, u"Just a moment..."_s),
         Verdict::NeedsCheck},
        {"HumanCheck200", Page(u"请完成安全验证后继续访问 拖动滑块完成拼图"_s), Verdict::NeedsCheck},
        {"TooManyWithCaptcha", Status(429, u"Please complete the CAPTCHA to continue"_s), Verdict::NeedsCheck},
        // Network and server errors.
        {"ConnectionRefused", NoAnswer(u"net::ERR_CONNECTION_REFUSED"_s), Verdict::NetworkError},
        {"NameNotResolved", NoAnswer(u"net::ERR_NAME_NOT_RESOLVED"_s), Verdict::NetworkError},
        {"TimedOut", NoAnswer(u"net::ERR_TIMED_OUT"_s), Verdict::NetworkError},
        {"CertificateRefused", NoAnswer(u"net::ERR_CERT_DATE_INVALID"_s), Verdict::NetworkError},
        {"BadGateway", Status(502, u"502 Bad Gateway nginx"_s), Verdict::NetworkError},
        {"ServiceUnavailable", Status(503, u"Service Temporarily Unavailable"_s), Verdict::NetworkError},
        {"TooManyRequests", Status(429, u"Too Many Requests"_s), Verdict::NetworkError},
        // Failures.
        {"IllegalCharacters", Page(u"您当前的访问请求当中含有非法字符，已经被系统拒绝"_s), Verdict::Failed},
        {"FormHashWrong", Page(u"抱歉，您的请求来路不正确或表单验证串不符，无法提交"_s), Verdict::Failed},
        {"TooFrequent", Page(u"刷新过于频繁，请3秒后再试"_s), Verdict::Failed},
        {"NotFound404", Status(404, u"404 Not Found"_s), Verdict::Failed},
        {"Forbidden403Plain", Status(403, u"Forbidden"_s), Verdict::Failed},
        // Nothing matches: unknown, never a success.
        {"PlainForumIndex", WithLogin(Page(u"论坛首页 今日: 132 昨日: 1204 会员: 53211"_s), user), Verdict::Unknown},
        {"EmptyAnswer", Page(QString()), Verdict::Unknown},
        {"JsonWithoutStatus", Page(uR"({"days":3})"_s), Verdict::Unknown},
    };
}

class VerdictOfAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(VerdictOfAnswer, IsJudgedFromTheAnswerAlone) {
    const AnswerCase& c = GetParam();
    const Judgement judged = JudgeAnswer(c.answer);
    EXPECT_EQ(VerdictText(judged.verdict), VerdictText(c.verdict)) << "reason: " << judged.reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, VerdictOfAnswer, ::testing::ValuesIn(AnswerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Verdict, OnlyTheVerdictsThatCountMakeARuleDoneAndOnlyNetworkErrorsAndUnknownsComeBackOnTheirOwn) {
    struct Row {
        Verdict verdict;
        const char16_t* text;
        bool done;
        bool again;
    };
    const Row rows[] = {
        {Verdict::SignedIn, u"签到成功", true, false},
        {Verdict::AlreadySigned, u"今日已签", true, false},
        {Verdict::SignedOut, u"未登录", false, false},
        {Verdict::NeedsCheck, u"需要验证", false, false},
        {Verdict::NetworkError, u"网络错误", false, true},
        {Verdict::Failed, u"失败", false, false},
        {Verdict::Unknown, u"结果未知", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        EXPECT_EQ(VerdictText(row.verdict), QString::fromUtf16(row.text));
        EXPECT_EQ(CountsAsDone(row.verdict), row.done);
        EXPECT_EQ(TriedAgainOnItsOwn(row.verdict), row.again);
    }
}

// A user's regular expression may not hold the window: it runs on the title and text as cut
// where the page is read, and one that runs past the bound is skipped, and said.
TEST(Verdict, APatternRunsOnTheCutAnswerAndOnePastTheBoundIsSkipped) {
    const Answer answer = Page(u"今日福利已到账 +5 金币"_s);
    const RulePatterns regex{u"/\\+\\d+ 金币/"_s, {}};
    // Every regular expression runs past a bound below zero: skipped, and the reason names it.
    const Judgement skipped = JudgeAnswer(answer, regex, -1);
    EXPECT_EQ(skipped.verdict, Verdict::Unknown);
    EXPECT_TRUE(skipped.reason.contains(regex.success)) << skipped.reason.toStdString();
    EXPECT_TRUE(skipped.reason.contains(u"已跳过"_s)) << skipped.reason.toStdString();
    // A plain text is no regular expression: it still counts.
    EXPECT_EQ(JudgeAnswer(answer, {u"福利已到账"_s, {}}, -1).verdict, Verdict::SignedIn);
    // Within the bound nothing is said.
    const Judgement found = JudgeAnswer(answer, regex);
    EXPECT_EQ(found.verdict, Verdict::SignedIn);
    EXPECT_FALSE(found.reason.contains(u"已跳过"_s));

    // A page whose title is 400,000 characters reaches the patterns cut.
    const QString facts = u"{\"title\":\"%1\",\"text\":\"%2\"}"_s.arg(QString(400'000, u'a'), QString(5'000, u'a'));
    const Answer huge = AnswerFrom(LoadOutcome{QUrl(), QUrl(), true, 0, QString()}, QVariant(facts));
    EXPECT_EQ(huge.title.size(), kPageTitleLength);
    EXPECT_EQ(huge.text.size(), kAnswerTextLength);
    EXPECT_NE(JudgeAnswer(huge, {u"/(?=(a+))\\1!x/"_s, {}}).verdict, Verdict::SignedIn);
}

TEST(Verdict, TheUsersPatternsComeBeforeTheBuiltInOnes) {
    // A site whose success message names nothing the built-in texts know.
    const Answer answer = Page(u"今日福利已到账 +5 金币"_s);
    EXPECT_EQ(JudgeAnswer(answer).verdict, Verdict::Unknown);
    EXPECT_EQ(JudgeAnswer(answer, {u"福利已到账"_s, {}}).verdict, Verdict::SignedIn);
    EXPECT_EQ(JudgeAnswer(answer, {u"/\\+\\d+ 金币/"_s, {}}).verdict, Verdict::SignedIn);
    EXPECT_EQ(JudgeAnswer(answer, {{}, u"到账"_s}).verdict, Verdict::Failed);
    // Plain text ignores letter case; a regular expression is matched as written.
    EXPECT_EQ(JudgeAnswer(Page(u"Bonus CLAIMED"_s), {u"bonus claimed"_s, {}}).verdict, Verdict::SignedIn);
    EXPECT_EQ(JudgeAnswer(Page(u"Bonus CLAIMED"_s), {u"/bonus claimed/"_s, {}}).verdict, Verdict::Unknown);
    // A failure pattern turns what the built-in texts call a success into a failure.
    EXPECT_EQ(JudgeAnswer(Page(u"签到成功，但奖励已领完"_s), {{}, u"奖励已领完"_s}).verdict, Verdict::Failed);
    // No pattern of the user's makes a refused connection, a challenge or a server error a
    // success.
    EXPECT_EQ(JudgeAnswer(NoAnswer(u"net::ERR_CONNECTION_REFUSED"_s), {u"/.*/"_s, {}}).verdict,
              Verdict::NetworkError);
    EXPECT_EQ(JudgeAnswer(Page(u"Verify you are human"_s), {u"/.*/"_s, {}}).verdict, Verdict::NeedsCheck);
    EXPECT_EQ(JudgeAnswer(Status(502, u"签到成功"_s), {u"签到成功"_s, {}}).verdict, Verdict::NetworkError);
    // A pattern that does not compile matches nothing, and says why.
    EXPECT_EQ(JudgeAnswer(answer, {u"/([/"_s, {}}).verdict, Verdict::Unknown);
    EXPECT_TRUE(AnswerPatternProblem(u"/([/"_s).has_value());
    EXPECT_FALSE(AnswerPatternProblem(u"([ plain text"_s).has_value());
    EXPECT_FALSE(AnswerPatternProblem(u"/\\d+/"_s).has_value());
}

TEST(Verdict, AMissingVariableSendsNothingAndSaysWhy) {
    const LoginSigns loginPage{.passwordShown = true};
    // The page it was to be read from never loaded.
    EXPECT_EQ(JudgeMissingVariable(NoAnswer(u"net::ERR_CONNECTION_REFUSED"_s), false, u"formhash"_s).verdict,
              Verdict::NetworkError);
    EXPECT_EQ(JudgeMissingVariable(Status(500), false, u"formhash"_s).verdict, Verdict::NetworkError);
    EXPECT_EQ(JudgeMissingVariable(Answer{}, false, u"formhash"_s).verdict, Verdict::NetworkError);
    // A ready page without the element: signed out when it looks so, else a failure naming it.
    EXPECT_EQ(JudgeMissingVariable(WithLogin(Page(u"登录"_s), loginPage), true, u"formhash"_s).verdict,
              Verdict::SignedOut);
    const Judgement failed = JudgeMissingVariable(Page(u"论坛首页"_s), true, u"formhash"_s);
    EXPECT_EQ(failed.verdict, Verdict::Failed);
    EXPECT_EQ(failed.reason, u"变量 formhash 不在页面"_s);
}

// A check page stands in the way whatever its status, as a rule's answer and as the site's
// page a {variable} was to be read from (loaded, or answered with its error status): the user
// must pass it, and no retry would. The same statuses without a check stay what they were.
TEST(Verdict, ACheckPageNeedsACheckWhateverItsStatusAsAnAnswerOrAsTheSitesPage) {
    const auto frame = [](Answer page, LoginSigns login = {}) {
        page.challengeShown = true;
        page.login = login;
        return page;
    };
    const struct {
        const char* name;
        Answer page;
        Verdict answered;
        Verdict missing;  // the page in place of the site's, a {variable} not found on it
    } cases[] = {
        {"WaitTitle200", Page(u"Verifying you are human. This may take a few seconds."_s, u"Just a moment..."_s),
         Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"Slider200", Page(u"访问验证 请拖动滑块完成拼图"_s), Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"Check403", Status(403, u"Please complete the security check to access bbs.example.cn"_s, u"Attention Required!"_s),
         Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"Check429", Status(429, u"请完成验证后继续访问"_s, u"安全验证"_s), Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"Check503", Status(503, u"bbs.example.cn needs to review the security of your connection before proceeding."_s,
                            u"Just a moment..."_s),
         Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"Check503Traditional", Status(503, u"正在檢查您的瀏覽器"_s), Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"CaptchaFrameOnly503", frame(Status(503)), Verdict::NeedsCheck, Verdict::NeedsCheck},
        {"CaptchaFrameOnly200", frame(Page(QString())), Verdict::NeedsCheck, Verdict::NeedsCheck},
        // A captcha of a login form, or of a reply box beside the user, is no check.
        {"CaptchaOnALoginPage", frame(Page(u"用户名 密码 登录"_s), {.passwordShown = true, .loginForm = true}),
         Verdict::SignedOut, Verdict::SignedOut},
        {"CaptchaBesideTheUser", frame(Page(u"发表回复 退出"_s), {.userShown = true}), Verdict::Unknown, Verdict::Failed},
        // No check: a server error or too many requests is tried again.
        {"Plain503", Status(503, u"Service Temporarily Unavailable"_s), Verdict::NetworkError, Verdict::NetworkError},
        {"Plain429", Status(429, u"Too Many Requests"_s), Verdict::NetworkError, Verdict::NetworkError},
        {"Plain403", Status(403, u"Forbidden"_s), Verdict::Failed, Verdict::NetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Judgement answered = JudgeAnswer(c.page);
        EXPECT_EQ(VerdictText(answered.verdict), VerdictText(c.answered)) << answered.reason.toStdString();
        // The site's page is ready when it loaded; an error answer never is.
        const Judgement missing = JudgeMissingVariable(c.page, c.page.loaded, u"formhash"_s);
        EXPECT_EQ(VerdictText(missing.verdict), VerdictText(c.missing)) << missing.reason.toStdString();
    }
    // The reason says what showed the check, not the status.
    EXPECT_EQ(JudgeMissingVariable(Status(503, QString(), u"Just a moment..."_s), false, u"formhash"_s).reason,
              u"just a moment..."_s);
}

// Where an answer sends the browser to log in, it is signed out: the load ended at a login
// address, or the page it ended at goes on to one by itself. Daily sign-in addresses, a
// log-out address and an answer to a login address the rule asked for itself are not.
TEST(Verdict, AnAnswerThatSendsTheBrowserToALoginAddressIsSignedOut) {
    const QString site = u"https://bbs.example.cn"_s;
    const struct {
        QString to;
        bool login;
        QString requested;  // empty: the sign-in plugin's address
    } cases[] = {
        {u"/member.php?mod=logging&action=login"_s, true, {}},
        {u"/member.php?mod=logging&action=login&referer=plugin.php"_s, true, {}},
        {u"/logging.php?action=login"_s, true, {}},
        {u"/login"_s, true, {}},
        {u"/login.php"_s, true, {}},
        {u"/user/login"_s, true, {}},
        {u"/account/login?next=/checkin"_s, true, {}},
        {u"/index.php?action=login"_s, true, {}},
        {u"/signin"_s, true, {}},
        {u"/SignIn/"_s, true, {}},
        {u"/sign_in"_s, true, {}},
        {u"/sign-in"_s, true, {}},
        {u"/users/sign_in"_s, true, {}},
        // Daily sign-in plugins and endpoints.
        {u"/plugin.php?id=dsu_paulsign:sign"_s, false, {}},
        {u"/plugin.php?id=k_misign:sign&operation=qiandao"_s, false, {}},
        {u"/plugin.php?id=dc_signin"_s, false, {}},
        {u"/signin/daily"_s, false, {}},
        {u"/api/user/signin.php"_s, false, {}},
        {u"/dsu_paulsign-sign.html"_s, false, {}},
        {u"/member.php?mod=logging&action=logout&formhash=a5d66122"_s, false, {}},
        {u"/forum.php"_s, false, {}},
        // A daily check-in at "/signin" that ends at another sign-in address was asked there.
        {u"/signin?done=1"_s, false, u"/signin"_s},
        {u"/users/sign_in"_s, false, u"/signin"_s},
        {u"/login?step=2"_s, false, u"/login"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        Answer answer = Page(QString());
        if (!c.requested.isEmpty()) answer.requestedUrl = QUrl(site + c.requested);
        // The load ended there after redirects (an empty page, or an ordinary one) ...
        for (const QString& text : {QString(), u"论坛首页 最新回复"_s}) {
            Answer redirected = answer;
            redirected.finalUrl = QUrl(site + c.to);
            redirected.text = text;
            EXPECT_EQ(JudgeAnswer(redirected).verdict == Verdict::SignedOut, c.login) << text.toStdString();
            EXPECT_EQ(LooksSignedOut(redirected, false), c.login);
        }
        // ... or the page at the rule's address goes on there by itself.
        Answer moving = answer;
        moving.finalUrl = moving.requestedUrl;
        moving.movesTo = QUrl(site + c.to);
        EXPECT_EQ(JudgeAnswer(moving).verdict == Verdict::SignedOut, c.login);
        EXPECT_EQ(LooksSignedOut(moving, false), c.login);
    }
}

// The page alone, before the site showed anything to compare with: a login form, a redirect
// to a login address, a text asking to log in or a guest greeted beside login links look
// signed out; login links or a login box beside the user's name do not, nor links alone.
TEST(Verdict, APageLooksSignedOutOnItsOwnAtTheFirstPageOfASite) {
    const QString login = u"https://bbs.example.cn/member.php?mod=logging&action=login"_s;
    const struct {
        const char* name;
        Answer page;
        bool signedOut;
    } cases[] = {
        {"LoginForm", WithLogin(Page(u"用户名 密码 登录"_s), {.passwordShown = true, .loginForm = true}), true},
        {"PasswordField", WithLogin(Page(u"用户名 密码"_s), {.passwordShown = true}), true},
        {"RedirectedToLogin", RedirectedTo(Page(QString()), login), true},
        {"AsksToLogIn", Page(u"抱歉，您尚未登录，无法进行此操作"_s), true},
        {"GuestWithLoginLinks", WithLogin(Page(u"您好，游客 登录 | 注册"_s), {.loginLinks = true, .guestShown = true}),
         true},
        {"LoginLinksBesideTheUser",
         WithLogin(Page(u"欢迎 alice 退出 登录 注册"_s), {.loginLinks = true, .userShown = true}), false},
        {"LoginBoxBesideTheUser",
         WithLogin(Page(u"欢迎 alice 退出"_s), {.passwordShown = true, .loginForm = true, .userShown = true}), false},
        {"GuestWordBesideTheUser",
         WithLogin(Page(u"欢迎 alice 退出 今日访客 120"_s), {.loginLinks = true, .userShown = true, .guestShown = true}),
         false},
        {"LoginLinksAlone", WithLogin(Page(u"Log in Sign up"_s), {.loginLinks = true}), false},
        {"ForumIndex", WithLogin(Page(u"论坛首页 今日: 132"_s), {.userShown = true}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksSignedOut(c.page, false), c.signedOut);
    }
}

TEST(Verdict, APageLooksSignedOutByItsLoginSignsOrItsTexts) {
    const LoginSigns none;
    const LoginSigns password{.passwordShown = true};
    const LoginSigns guest{.loginLinks = true, .guestShown = true};
    const LoginSigns linksBesideUser{.loginLinks = true, .userShown = true};
    const LoginSigns linksOnly{.loginLinks = true};

    EXPECT_FALSE(LooksSignedOut(WithLogin(Page(u"欢迎回来 admin 退出"_s), linksBesideUser)));
    EXPECT_TRUE(LooksSignedOut(WithLogin(Page(u"用户名 密码"_s), password)));
    EXPECT_TRUE(LooksSignedOut(WithLogin(Page(u"您好，游客 登录 | 注册"_s), guest)));
    EXPECT_TRUE(LooksSignedOut(Page(u"请先登录后再访问"_s)));
    EXPECT_TRUE(LooksSignedOut(RedirectedTo(Page(QString()), QStringLiteral("https://bbs.example.cn/login"))));
    EXPECT_FALSE(LooksSignedOut(WithLogin(Page(u"文章列表"_s), none)));
    // Login links alone count only where the site's last signed-in page showed a user.
    EXPECT_TRUE(LooksSignedOut(WithLogin(Page(u"Log in Sign up"_s), linksOnly), true));
    EXPECT_FALSE(LooksSignedOut(WithLogin(Page(u"Log in Sign up"_s), linksOnly), false));

    EXPECT_TRUE(ShowsUser(WithLogin(Page(QString()), linksBesideUser)));
    LoginSigns userAndForm = linksBesideUser;
    userAndForm.loginForm = true;
    EXPECT_FALSE(ShowsUser(WithLogin(Page(QString()), userAndForm)));
}

}  // namespace
}  // namespace lumtrell
