// Verdicts on answers the real engine loaded from the loopback site: what the answer script
// reads of a page in GB18030 or UTF-8, of a JSON answer, of a login or challenge page, of an
// error status and of a refused connection.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <memory>
#include <optional>

#include "BrowserTestSupport.h"
#include "browser/BrowserBox.h"
#include "signin/PageScripts.h"
#include "signin/Verdict.h"

namespace lumtrell::test {
namespace {

QByteArray Gb18030(const QString& text) { return QStringEncoder("GB18030").encode(text); }

struct EngineCase {
    const char* name;
    TestSite::CannedAnswer answer;
    Verdict verdict;
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

// Loads the address in a box and judges what it shows.
Judgement JudgeLoaded(const QString& address) {
    auto box = MakeBox();
    std::optional<LoadOutcome> outcome;
    QObject::connect(box.get(), &BrowserBox::loadReported,
                     [&](const LoadOutcome& reported) { outcome = reported; });
    box->Navigate(address);
    EXPECT_TRUE(WaitUntil([&] { return outcome.has_value(); })) << "no load outcome";
    if (!outcome) return {};
    std::optional<QVariant> facts;
    box->runIsolatedScript(AnswerFactsScript(), [&](const QVariant& answer) { facts = answer; });
    EXPECT_TRUE(WaitUntil([&] { return facts.has_value(); })) << "no answer from the script";
    return JudgeAnswer(AnswerFrom(*outcome, facts.value_or(QVariant())));
}

class VerdictThroughTheEngine : public ::testing::TestWithParam<EngineCase> {};

TEST_P(VerdictThroughTheEngine, JudgesWhatTheBoxShows) {
    const EngineCase& c = GetParam();
    SharedSite().setCannedAnswer("/answer", c.answer);
    const Judgement judged = JudgeLoaded(SharedSite().address(QStringLiteral("/answer")));
    SharedSite().clearCannedAnswers();
    EXPECT_EQ(VerdictText(judged.verdict), VerdictText(c.verdict)) << "reason: " << judged.reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VerdictThroughTheEngine,
    ::testing::Values(
        EngineCase{"Gb18030SuccessWithUser",
                   {200, "text/html; charset=gbk",
                    Gb18030(QStringLiteral("<title>提示信息</title><div>签到成功！获得随机奖励 金钱 2</div>"
                                           "<a href=\"member.php?mod=logging&amp;action=logout\">退出</a>"))},
                   Verdict::SignedIn},
        EngineCase{"Utf8AlreadySigned",
                   {200, "text/html; charset=utf-8",
                    QStringLiteral("<title>签到</title><p>您今天已经签到过了，请明天再来</p>").toUtf8()},
                   Verdict::AlreadySigned},
        EngineCase{"JsonAnswer", {200, "application/json", QStringLiteral(R"({"status":1,"msg":"签到成功"})").toUtf8()},
                   Verdict::SignedIn},
        EngineCase{"GuestPage",
                   {200, "text/html; charset=utf-8",
                    QStringLiteral("<title>论坛</title><p>您好，游客</p><a href=\"member.php?mod=logging&amp;action=login\">登录</a>"
                                   " | <a href=\"member.php?mod=register\">注册</a>").toUtf8()},
                   Verdict::SignedOut},
        EngineCase{"LoginForm",
                   {200, "text/html; charset=utf-8",
                    QByteArray("<title>Log in</title><form method=\"post\" action=\"/login\">"
                               "<input name=\"user\"><input type=\"password\" name=\"pw\"><button>Log in</button></form>")},
                   Verdict::SignedOut},
        EngineCase{"ChallengePage",
                   {503, "text/html; charset=utf-8",
                    QByteArray("<title>Just a moment...</title><p>Checking your browser before accessing the site.</p>")},
                   Verdict::NeedsCheck},
        // A check with no text of its own: a captcha service's frame (served here by the
        // loopback site, under the service's path).
        EngineCase{"CaptchaFrameOnly",
                   {403, "text/html; charset=utf-8",
                    QByteArray("<title>403</title><iframe src=\"/recaptcha/api2/anchor\" width=\"304\" height=\"78\"></iframe>")},
                   Verdict::NeedsCheck},
        // Pages that go on to the login page by themselves, read before they do.
        EngineCase{"RefreshToLogin",
                   {200, "text/html; charset=utf-8",
                    QStringLiteral("<meta http-equiv=\"refresh\" content=\"5; url=member.php?mod=logging&amp;action=login\">"
                                   "<title>提示信息</title><p>正在跳转</p>").toUtf8()},
                   Verdict::SignedOut},
        EngineCase{"ScriptOnlyPageToLogin",
                   {200, "text/html; charset=utf-8",
                    QByteArray("<script>setTimeout(\"window.location.href ='member.php?mod=logging&action=login';\", 5000);"
                               "</script>")},
                   Verdict::SignedOut},
        // A page with a text of its own whose script could send the browser to log in, on a
        // click, is read by its text.
        EngineCase{"ScriptOnAPageOfText",
                   {200, "text/html; charset=utf-8",
                    QStringLiteral("<title>论坛</title><p>%1</p><script>function toLogin() { location.href = '/login'; }</script>")
                        .arg(QStringLiteral("最新主题 ").repeated(30)).toUtf8()},
                   Verdict::Unknown},
        EngineCase{"BadGateway", {502, "text/html", QByteArray("<title>502 Bad Gateway</title><h1>502 Bad Gateway</h1>")},
                   Verdict::NetworkError},
        EngineCase{"NotFound", {404, "text/html", QByteArray("<title>404</title><h1>Not Found</h1>")},
                   Verdict::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerdictThroughTheEngine, ARefusedConnectionIsANetworkError) {
    // A port that was just free: nothing listens there.
    TestSite closed;
    ASSERT_TRUE(closed.start());
    const QString address = closed.address(QStringLiteral("/sign"));
    closed.stop();
    const Judgement judged = JudgeLoaded(address);
    EXPECT_EQ(judged.verdict, Verdict::NetworkError);
    EXPECT_EQ(judged.reason, QStringLiteral("net::ERR_CONNECTION_REFUSED"));
}

}  // namespace
}  // namespace lumtrell::test
