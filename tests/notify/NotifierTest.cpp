// The sender and the notifier against the loopback site: what arrives there, failures in the
// run record and their one retry, no cookie and no secret where it must not be, what is said
// once per change, the daily digest on the virtual clock, and the 通知 dialog's 测试通知.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <optional>

#include "TestSite.h"
#include "VirtualClock.h"
#include "config/SiteNames.h"
#include "notify/ApplyNotifySettings.h"
#include "notify/NotifyDialog.h"
#include "notify/Notifier.h"
#include "signin/DayTally.h"
#include "record/RunRecord.h"

namespace lumtrell {
namespace {

using test::RecordedRequest;
using test::TestSite;

// A port nothing listens on: a site's, after it stopped.
int RefusedPort() {
    // The port is read while the site listens and is left free once it stops. A connection to it
    // is then refused, unless something else takes the port in the meantime.
    TestSite gone;
    EXPECT_TRUE(gone.start());
    const int port = gone.port();
    gone.stop();
    return port;
}

// Sets only the channel and the address; every other setting keeps what NotifySettings starts
// with.
NotifySettings WebhookTo(const QString& url) {
    NotifySettings settings;
    settings.channel = Channel::Webhook;
    settings.url = url;
    return settings;
}

// Each test gets a temporary folder for the record's log file, a loopback site with a canned /hook
// answer, a notifier bound to that record and to a virtual clock, and the fixture's rule
// callbacks.
class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(site_.start());
        // The "echo" field gives the dialog test a word from the service's own answer to look for.
        site_.setCannedAnswer("/hook", {200, "application/json", R"({"ok":true,"echo":"received"})"});
        // The record is made first because the notifier keeps a reference to it. Tests that
        // replace record_ also replace the notifier right after it.
        record_ = std::make_unique<RunRecord>(logPath());
        notifier_ = std::make_unique<Notifier>(*record_, clock_);
        follow(*notifier_);
        notifier_->setSettings(WebhookTo(site_.address(QStringLiteral("/hook"))));
        // A 200 ms retry delay keeps the second try well inside the 5000 ms waits the tests use.
        notifier_->setRetryDelayMs(200);
    }

    QString logPath() const { return dir_.filePath(QStringLiteral("lumtrell-record.log")); }
    // Reads the whole file on each call. A missing or unreadable file gives an empty array rather
    // than failing here.
    QByteArray log() const {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int pushesTo(const QByteArray& path) const { return int(site_.requestsTo(path).size()); }
    // The notice events of the record.
    std::vector<RunEvent> notices() const {
        // Keeps the record's Notice events in their order. This is why notices()[0] is a push's
        // first failure and notices()[1] its retry.
        std::vector<RunEvent> found;
        for (const RunEvent& event : record_->events()) {
            if (event.kind == EventKind::Notice) found.push_back(event);
        }
        return found;
    }
    // Builds the site-load event the page side would add, stamped with the virtual clock's now.
    // signedOut marks a page that loaded but looks signed out.
    RunEvent pageLoad(int slot, EventResult result, bool signedOut = false) {
        RunEvent event;
        event.time = clock_.now();
        event.slot = slot;
        event.kind = EventKind::SiteLoad;
        event.result = result;
        event.signedOut = signedOut;
        return event;
    }

    // The notifier reads the rules as the rule list keeps them: ruleSites_ and the day's
    // verdicts below.
    void follow(Notifier& notifier) {
        // The first callback maps a 1-based rule to its site: rule 1 gives ruleSites_[0] = 1, rule
        // 2 gives 3, rule 3 gives 5, and QList::value gives 0 past the end. The second callback
        // builds the digest over every rule. Each judged rule gets the progress after its stored
        // verdict on its stored day at 07:00, and an unjudged rule keeps empty progress.
        notifier.setRules([this](int rule) { return ruleSites_.value(rule - 1); }, [this] {
            std::vector<TalliedRule> rules;
            for (int rule = 1; rule <= ruleSites_.size(); ++rule) {
                TalliedRule tallied{ruleSites_.value(rule - 1), true, {}};
                if (const auto it = dayVerdicts_.find(rule); it != dayVerdicts_.end())
                    tallied.progress = AfterTry({}, it->second.first, it->second.second,
                                                QDateTime(it->second.second, QTime(7, 0)), 0);
                rules.push_back(tallied);
            }
            return DayDigestText(rules, clock_.now().date());
        });
    }
    // A rule judged: kept with its rule, as the schedule does, and told to the notifier.
    void judge(int rule, Verdict verdict) {
        // The verdict is stored before the notifier hears of it, so a digest built during
        // RuleJudged already counts it. A later judge of the same rule replaces the entry, day
        // included.
        dayVerdicts_[rule] = {verdict, clock_.now().date()};
        notifier_->RuleJudged(rule, verdict);
    }

    QTemporaryDir dir_;
    TestSite site_;
    // This clock moves only when a test sets it, so the digest times below are met exactly.
    test::VirtualClock clock_{QDateTime(QDate(2024, 3, 5), QTime(7, 0))};
    std::unique_ptr<RunRecord> record_;
    std::unique_ptr<Notifier> notifier_;
    // Sites of rules 1, 2 and 3 in order; tests that change this do so before anything is judged.
    QList<int> ruleSites_ = {1, 3, 5};
    // Maps a rule number to its last verdict and the date it was given.
    std::map<int, std::pair<Verdict, QDate>> dayVerdicts_;
};

// For each channel, the single request must be a POST to that channel's path, with its content
// type and Authorization value and no Cookie header. The text must end a field of its body. The
// path is compared after percent-decoding, so an encoded character in a token still matches.
TEST_F(NotifierTest, EachChannelsRequestArrivesAsItsServiceExpectsIt) {
    const QString base = site_.address(QString());
    struct Arrival {
        Channel channel;
        QString url;
        QString token;
        QByteArray path;
        QByteArray contentType;
        QByteArray authorization;
        const char* field;  // a body field that holds the text
    };
    // Ntfy posts to the server's root with a Bearer token. Bark keeps the key as its path.
    // ServerChan posts a form to "<token>.send". Telegram posts to "bot<token>/sendMessage". An
    // empty authorization expects no Authorization value.
    const Arrival arrivals[] = {
        {Channel::Ntfy, base + QStringLiteral("/lumtrell_topic"), QStringLiteral("tk_local"), "/", "application/json; charset=utf-8", "Bearer tk_local", "message"},
        {Channel::Bark, base + QStringLiteral("/DeViCeKeY"), {}, "/DeViCeKeY", "application/json; charset=utf-8", {}, "body"},
        {Channel::ServerChan, base, QStringLiteral("SCTkey42"), "/SCTkey42.send", "application/x-www-form-urlencoded", {}, "desp"},
        {Channel::PushPlus, base, QStringLiteral("pp-token"), "/send", "application/json; charset=utf-8", {}, "content"},
        {Channel::Telegram, base, QStringLiteral("42:bot-token"), "/bot42:bot-token/sendMessage", "application/json; charset=utf-8", {}, "text"},
    };
    // The text holds a quote and a newline, so each channel's body encoding must carry both
    // through. endsWith allows a channel to put the title before the text.
    const PushMessage message{QStringLiteral("Lumtrell 签到"), QStringLiteral("站点3：\"未登录\"\n请登录"), 3,
                              QStringLiteral("未登录"), clock_.now()};
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(ChannelKeyword(a.channel).toStdString());
        // Cleared so that the match-anything wait below sees only this channel's request.
        site_.clear();
        NotifySettings settings;
        settings.channel = a.channel;
        settings.url = a.url;
        settings.token = a.token;
        settings.chat = QStringLiteral("-1001");
        notifier_->setSettings(settings);
        notifier_->Push(message);
        const std::optional<RecordedRequest> got = site_.waitForRequest([](const RecordedRequest&) { return true; }, 5000);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->method, QByteArray("POST"));
        EXPECT_EQ(QByteArray::fromPercentEncoding(got->path), a.path);
        EXPECT_EQ(got->header("Content-Type"), a.contentType);
        EXPECT_EQ(got->header("Authorization"), a.authorization);
        EXPECT_FALSE(got->hasHeader("Cookie"));
        const QString text = a.contentType.startsWith("application/json")
                                 ? QJsonDocument::fromJson(got->body).object().value(QString::fromUtf8(a.field)).toString()
                                 : QString::fromUtf8(got->formValue(a.field));
        EXPECT_TRUE(text.endsWith(message.text)) << text.toStdString();
    }
}

TEST_F(NotifierTest, NoCookieGoesWithAPushNorIsKeptFromOne) {
    // The first push's answer sets cookies (the site's login page); the second must not send them.
    notifier_->setSettings(WebhookTo(site_.address(QStringLiteral("/login?user=pushuser"))));
    notifier_->Push({QStringLiteral("t"), QStringLiteral("one"), 0, {}, clock_.now()});
    ASSERT_TRUE(site_.waitForPath("/login", 5000).has_value());
    notifier_->setSettings(WebhookTo(site_.address(QStringLiteral("/hook"))));
    notifier_->Push({QStringLiteral("t"), QStringLiteral("two"), 0, {}, clock_.now()});
    const std::optional<RecordedRequest> second = site_.waitForPath("/hook", 5000);
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->hasHeader("Cookie")) << second->header("Cookie").toStdString();
}

TEST_F(NotifierTest, AFailedPushIsRecordedAndTriedOnceMore) {
    // Each case gets a record with an empty path and a fresh notifier, so the notice count starts
    // at zero for that case.
    const int refused = RefusedPort();
    struct Failure {
        const char* name;
        QString url;
        int timeoutMs;
        const char* says;
    };
    // Only the time-out case shortens the sender's limit, to 300 ms against the slow page. Its
    // message gives that limit as 0.3 seconds.
    const Failure failures[] = {
        {"refused", QStringLiteral("http://127.0.0.1:%1/hook").arg(refused), 10'000, "连接被拒绝"},
        {"4xx", site_.address(QStringLiteral("/status?code=404")), 10'000, "HTTP 404"},
        {"5xx", site_.address(QStringLiteral("/status?code=503")), 10'000, "HTTP 503"},
        {"time-out", site_.address(QStringLiteral("/slowform")), 300, "0.3秒内无回答"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        record_ = std::make_unique<RunRecord>(QString());
        notifier_ = std::make_unique<Notifier>(*record_, clock_);
        notifier_->setRetryDelayMs(200);
        // sender() is the notifier's own sender, so this timeout applies to both of its tries.
        notifier_->sender().setTimeoutMs(f.timeoutMs);
        notifier_->setSettings(WebhookTo(f.url));
        QElapsedTimer pushTook;
        pushTook.start();
        notifier_->Push({QStringLiteral("Lumtrell 签到"), QStringLiteral("x"), 1, {}, clock_.now()});
        // Push only starts the request. The outcome comes back through the event loop, which
        // qWaitFor keeps running.
        EXPECT_LT(pushTook.elapsed(), 100) << "a push never waits for its answer";
        ASSERT_TRUE(QTest::qWaitFor([this] { return notices().size() == 1; }, 5000)) << notices().size();
        // The first notice reports the failure and says another try is coming. The retry's
        // failure, about 200 ms later, drops that promise.
        EXPECT_EQ(ResultText(notices()[0]).left(5), QStringLiteral("通知失败："));
        EXPECT_TRUE(notices()[0].resultText.contains(QString::fromUtf8(f.says))) << notices()[0].resultText.toStdString();
        EXPECT_TRUE(notices()[0].resultText.contains(QStringLiteral("再试")));
        // The one more try fails as well and is recorded without a further one.
        ASSERT_TRUE(QTest::qWaitFor([this] { return notices().size() == 2; }, 5000)) << notices().size();
        EXPECT_FALSE(notices()[1].resultText.contains(QStringLiteral("再试")));
        // 600 ms is three retry delays, time enough for a third try to be recorded if one were
        // made.
        QTest::qWait(600);
        EXPECT_EQ(int(notices().size()), 2) << "tried twice at most";
        EXPECT_EQ(notifier_->sender().inFlight(), 0);
    }
}

// A push is never sent on to another scheme, host or port, where its token (a header, or a
// field of its body) would go to whoever the service's address answers for: the failure is
// recorded with why. A redirect on the same host is followed.
TEST_F(NotifierTest, APushFollowsARedirectOnlyOnItsOwnHost) {
    TestSite elsewhere;
    ASSERT_TRUE(elsewhere.start());
    elsewhere.setCannedAnswer("/hook", {200, "application/json", R"({"ok":true})"});
    const QString otherPort = QStringLiteral("http://127.0.0.1:%1/hook").arg(elsewhere.port());
    const QString otherHost = QStringLiteral("http://localhost:%1/hook").arg(site_.port());
    const QString otherScheme = QStringLiteral("https://127.0.0.1:%1/hook").arg(site_.port());
    const QString sameHost = site_.address(QStringLiteral("/hook"));
    const QByteArray secret = "tk_secret_42";
    const struct {
        const char* name;
        Channel channel;
        int status;
        QString location;
        bool followed;
    } cases[] = {
        {"ntfy, 307 to another port", Channel::Ntfy, 307, otherPort, false},
        {"ntfy, 302 to another port", Channel::Ntfy, 302, otherPort, false},
        {"ntfy, 307 to another name of the host", Channel::Ntfy, 307, otherHost, false},
        {"ntfy, 308 to another scheme", Channel::Ntfy, 308, otherScheme, false},
        {"pushplus, 307 to another port", Channel::PushPlus, 307, otherPort, false},
        {"ntfy, 307 on the same host", Channel::Ntfy, 307, sameHost, true},
        {"pushplus, 308 to a path of the same host", Channel::PushPlus, 308, QStringLiteral("/hook"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_.clear();
        elsewhere.clear();
        // ntfy's request goes to the server's root, the topic in its body; PushPlus's to /send.
        site_.setCannedRedirect("/moved/", c.status, c.location.toUtf8());
        site_.setCannedRedirect("/moved/send", c.status, c.location.toUtf8());
        record_ = std::make_unique<RunRecord>(QString());
        notifier_ = std::make_unique<Notifier>(*record_, clock_);
        notifier_->setRetryDelayMs(200);
        NotifySettings settings;
        settings.channel = c.channel;
        settings.url = site_.address(c.channel == Channel::Ntfy ? QStringLiteral("/moved/mytopic") : QStringLiteral("/moved"));
        settings.token = QString::fromLatin1(secret);
        notifier_->setSettings(settings);
        notifier_->Push({QStringLiteral("Lumtrell 签到"), QStringLiteral("x"), 1, {}, clock_.now()});
        if (c.followed) {
            const std::optional<RecordedRequest> arrived = site_.waitForPath("/hook", 5000);
            ASSERT_TRUE(arrived.has_value());
            // The followed request must still carry the token, in the header for ntfy or in the
            // body for PushPlus.
            EXPECT_TRUE(arrived->header("Authorization").contains(secret) || arrived->body.contains(secret));
            // A failure is recorded as the push's answer comes in, so before it counts as done.
            ASSERT_TRUE(QTest::qWaitFor([this] { return notifier_->sender().inFlight() == 0; }, 5000));
            // The streamed message reads notices()[0] only when the expectation fails, that is,
            // only when the vector has an element.
            EXPECT_TRUE(notices().empty()) << notices()[0].resultText.toStdString();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return !notices().empty(); }, 5000)) << "no failure recorded";
        EXPECT_TRUE(notices()[0].resultText.contains(QStringLiteral("重定向到其他主机，未跟随")))
            << notices()[0].resultText.toStdString();
        EXPECT_TRUE(elsewhere.requests().empty()) << "the other port never hears of the push";
        // Checks that neither the other port nor this site under another name or scheme received
        // the push.
        EXPECT_TRUE(site_.requestsTo("/hook").empty()) << "nor the same server by another name or scheme";
    }
}

// An answer that never ends is cut once its status and its start are in: the outcome comes
// from them, long before the push's time is up, and the service sees the connection closed.
TEST_F(NotifierTest, AnEndlessAnswerIsCutOnceItsStartIsIn) {
    // /endless sends the given status and then a body with no end. With a 60 s limit, an outcome
    // within 15 s can only come from cutting the answer after its first kAnswerStartBytes bytes.
    const struct {
        const char* name;
        int status;
        bool ok;
        const char* problem;
    } cases[] = {
        {"taken", 200, true, ""},
        {"refused", 503, false, "HTTP 503"},
    };
    // The site's hang-up count runs across cases, so the expected count grows by one each round.
    int hangUps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PushSender sender;
        sender.setTimeoutMs(60'000);
        std::optional<PushOutcome> outcome;
        const QUrl endless = site_.url(QStringLiteral("/endless?code=%1").arg(c.status));
        sender.Send({"POST", endless, {}, "x"}, [&outcome](const PushOutcome& o) { outcome = o; });
        ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 15'000)) << "no outcome";
        // A cut 200 still counts as taken with an empty problem, and a cut 503 fails as "HTTP
        // 503".
        EXPECT_EQ(outcome->ok, c.ok) << outcome->problem.toStdString();
        EXPECT_EQ(outcome->httpStatus, c.status);
        EXPECT_EQ(outcome->problem, QString::fromUtf8(c.problem));
        EXPECT_EQ(outcome->answerStart, QByteArray(PushSender::kAnswerStartBytes, 'x'));
        EXPECT_EQ(sender.inFlight(), 0);
        ++hangUps;
        EXPECT_TRUE(QTest::qWaitFor([&] { return site_.endlessHangUps() == hangUps; }, 5000))
            << "the service saw " << site_.endlessHangUps() << " hang-ups";
    }
}

TEST_F(NotifierTest, TokensAndAddressesStayOutOfTheLogFile) {
    const int refused = RefusedPort();
    // The path and query of this address must stay out of the log. Its failure line shows only the
    // scheme, host and port, followed by "***".
    NotifySettings webhook = WebhookTo(QStringLiteral("http://127.0.0.1:%1/hook/SECRETPATH?key=SECRETKEY").arg(refused));
    notifier_->setSettings(webhook);
    notifier_->Push({QStringLiteral("Lumtrell 签到"), QStringLiteral("x"), 1, {}, clock_.now()});
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices().size() == 1; }, 5000)) << notices().size();
    NotifySettings telegram;
    telegram.channel = Channel::Telegram;
    // A 401 makes the Telegram push fail too, so its token and chat would reach the log through
    // the failure line if they were written there.
    telegram.url = site_.address(QStringLiteral("/status?code=401"));
    telegram.token = QStringLiteral("777:TGSECRETTOKEN");
    telegram.chat = QStringLiteral("CHATSECRET");
    notifier_->setSettings(telegram);
    notifier_->Push({QStringLiteral("Lumtrell 签到"), QStringLiteral("y"), 1, {}, clock_.now()});
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices().size() == 2; }, 5000)) << notices().size();

    const QByteArray lines = log();
    EXPECT_TRUE(lines.contains("通知失败："));
    EXPECT_TRUE(lines.contains(QStringLiteral("http://127.0.0.1:%1/***").arg(refused).toUtf8())) << lines.toStdString();
    for (const char* secret : {"SECRETPATH", "SECRETKEY", "TGSECRETTOKEN", "CHATSECRET"}) {
        EXPECT_FALSE(lines.contains(secret)) << secret << " in the log:\n" << lines.toStdString();
    }
}

TEST_F(NotifierTest, EachChangeOfStateIsSaidOnceFailuresOnlyOrAll) {
    // Rule steps call RuleJudged and/or RuleNeedsUser as the schedule would. Page steps add a
    // site-load event for a slot, and NextDay moves the clock one day.
    enum Step { RuleOk, RuleNet, RuleOut, RuleSignedOut, RuleCheck, RuleFailed, PageOk, PageFailed, PageSignedOut, NextDay };
    // failures is the expected push count with everything off, and all is the count with it on. In
    // "a good pass", all is 3, one per rule signed in, while pages that load fine say nothing. In
    // "a page that fails…", the recovery between the two failures is the third push in all.
    const struct {
        const char* name;
        std::vector<std::pair<Step, int>> steps;  // a step and its rule (1..3) or slot
        int failures;
        int all;
    } cases[] = {
        {"a network error tried again, then the day's tries used",
         {{PageOk, 3}, {RuleNet, 2}, {PageOk, 3}, {RuleNet, 2}, {PageOk, 3}, {RuleNet, 2}, {RuleOut, 2}}, 1, 2},
        // The page's notice names the site, the rule's its rule: each once.
        {"a site that looks signed out, its rule signed out too",
         {{PageSignedOut, 3}, {PageSignedOut, 3}, {RuleSignedOut, 2}, {PageSignedOut, 3}, {RuleSignedOut, 2}}, 2, 2},
        {"a good pass", {{PageOk, 1}, {PageOk, 3}, {PageOk, 5}, {RuleOk, 1}, {RuleOk, 2}, {RuleOk, 3}}, 0, 3},
        {"a page that fails, comes back and fails again",
         {{PageFailed, 1}, {PageFailed, 1}, {PageOk, 1}, {PageOk, 1}, {PageFailed, 1}}, 2, 3},
        {"a check and a failure", {{RuleCheck, 1}, {RuleCheck, 1}, {RuleFailed, 2}}, 2, 2},
        {"a sign-in each day is news each day in all", {{RuleOk, 1}, {NextDay, 0}, {RuleOk, 1}}, 0, 2},
    };
    for (const bool everything : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (everything ? " (all)" : " (failures)"));
            // A new notifier forgets what was already said, but it writes to the same record.
            // follow must be called again because the rule callbacks belong to each notifier.
            notifier_ = std::make_unique<Notifier>(*record_, clock_);
            follow(*notifier_);
            NotifySettings settings = WebhookTo(site_.address(QStringLiteral("/hook")));
            settings.everything = everything;
            notifier_->setSettings(settings);
            // The count is read right after the steps with no wait, so the notifier must emit
            // pushed inside the call that decides to push.
            QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
            for (const auto& [step, which] : c.steps) {
                switch (step) {
                    case RuleOk: notifier_->RuleJudged(which, Verdict::SignedIn); break;
                    case RuleNet: notifier_->RuleJudged(which, Verdict::NetworkError); break;
                    case RuleOut: notifier_->RuleNeedsUser(which, Verdict::NetworkError); break;
                    case RuleSignedOut:
                        notifier_->RuleJudged(which, Verdict::SignedOut);
                        notifier_->RuleNeedsUser(which, Verdict::SignedOut);
                        break;
                    case RuleCheck:
                        notifier_->RuleJudged(which, Verdict::NeedsCheck);
                        notifier_->RuleNeedsUser(which, Verdict::NeedsCheck);
                        break;
                    case RuleFailed: notifier_->RuleJudged(which, Verdict::Failed); break;
                    case PageOk: notifier_->EventAdded(pageLoad(which, EventResult::Loaded)); break;
                    case PageFailed: notifier_->EventAdded(pageLoad(which, EventResult::Failed)); break;
                    case PageSignedOut: notifier_->EventAdded(pageLoad(which, EventResult::Loaded, true)); break;
                    case NextDay: clock_.setNow(clock_.now().addDays(1)); break;
                }
            }
            EXPECT_EQ(int(pushed.size()), everything ? c.all : c.failures);
        }
    }
    // What a failure says: the rule, its site and what the user can do.
    notifier_ = std::make_unique<Notifier>(*record_, clock_);
    follow(*notifier_);
    notifier_->setSettings(WebhookTo(site_.address(QStringLiteral("/hook"))));
    QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
    // Rule 2 maps to site 3 through ruleSites_, so the text names both, and message.site is 3.
    notifier_->RuleNeedsUser(2, Verdict::NetworkError);
    ASSERT_EQ(pushed.size(), 1);
    const auto message = pushed[0][0].value<PushMessage>();
    EXPECT_EQ(message.text, QStringLiteral("签到规则2（站点3）：今日8次尝试均未成功（网络错误）。"));
    EXPECT_EQ(message.site, 3);
}

// Two rules of one site that fail are both told of, each with why.
TEST_F(NotifierTest, EveryFailingRuleIsNamedWithItsReason) {
    // Rules 1 and 2 both sit on site 1. Each failure is pushed with its reason, and rule 2's
    // repeat with the same reason is said once, giving 2 pushes.
    ruleSites_ = {1, 1, 5};
    notifier_->setSettings(WebhookTo(site_.address(QStringLiteral("/hook"))));
    QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
    notifier_->RuleJudged(1, Verdict::Failed, QStringLiteral("HTTP 403"));
    notifier_->RuleJudged(2, Verdict::Failed, QStringLiteral("表单验证串"));
    notifier_->RuleJudged(2, Verdict::Failed, QStringLiteral("表单验证串"));
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed[0][0].value<PushMessage>().text, QStringLiteral("签到规则1（站点1）：失败（HTTP 403）"));
    EXPECT_EQ(pushed[1][0].value<PushMessage>().text, QStringLiteral("签到规则2（站点1）：失败（表单验证串）"));
}

// A site with a name is named by it in every push about it, and in the webhook's {site}.
TEST_F(NotifierTest, PushesNameTheSitesThatHaveNames) {
    struct ForgetNames {
        // Clears the names in its destructor, so they are cleared even when an ASSERT ends the
        // test early, and later tests see unnamed sites.
        ~ForgetNames() { SetSiteNames({}); }
    } forget;
    // Names are looked up by site, with index 2 for site 3. The empty entries leave sites 1 and 2
    // under their numbers.
    SetSiteNames({QString(), QString(), QStringLiteral("水区")});
    // Rule 1 is on the named site 3, and rule 2 on the unnamed site 1.
    ruleSites_ = {3, 1};
    QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
    notifier_->RuleJudged(1, Verdict::SignedOut);
    notifier_->RuleJudged(2, Verdict::Failed, QStringLiteral("HTTP 403"));
    notifier_->EventAdded(pageLoad(3, EventResult::Failed));
    notifier_->EventAdded(pageLoad(1, EventResult::Loaded, true));
    ASSERT_EQ(pushed.size(), 4);
    const PushMessage first = pushed[0][0].value<PushMessage>();
    EXPECT_EQ(first.text, QStringLiteral("签到规则1（水区）：未登录。请在水区的页面登录，之后自动再试。"));
    EXPECT_EQ(pushed[1][0].value<PushMessage>().text, QStringLiteral("签到规则2（站点1）：失败（HTTP 403）"));
    EXPECT_EQ(pushed[2][0].value<PushMessage>().text, QStringLiteral("水区：页面载入失败"));
    EXPECT_EQ(pushed[3][0].value<PushMessage>().text,
              QStringLiteral("站点1：页面疑似已退出登录，请在站点1的页面登录"));
    // In this call FillTemplate puts the name in percent-encoded.
    EXPECT_EQ(FillTemplate(QStringLiteral("{site}"), first, false), QUrl::toPercentEncoding(QStringLiteral("水区")));
}

// The digest's time comes during a pass: it goes out when the pass has ended, with the
// rules the pass carried out, and the rules not tried are 待签.
TEST_F(NotifierTest, TheDigestWaitsForThePassUnderWay) {
    NotifySettings settings = WebhookTo(site_.address(QStringLiteral("/hook")));
    settings.digestTime = QTime(21, 35);
    notifier_->setSettings(settings);
    // The run is set active first, because without a run no digest goes out.
    notifier_->setRunActive(true);
    QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
    clock_.setNow(QDateTime(QDate(2024, 3, 5), QTime(21, 34)));
    notifier_->Look();
    notifier_->setPassRunning(true);
    judge(1, Verdict::SignedIn);
    // At 21:34 the digest was not yet due. At 21:35:30 it is due, but the pass is still running,
    // so it is held.
    clock_.setNow(QDateTime(QDate(2024, 3, 5), QTime(21, 35, 30)));
    notifier_->Look();
    EXPECT_EQ(pushed.size(), 0) << "mid-pass";
    judge(2, Verdict::AlreadySigned);
    // The held digest goes out from this call, after judge(2). Rules 1 and 2 count as successes,
    // and rule 3, on site 5, was never tried.
    notifier_->setPassRunning(false);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0][0].value<PushMessage>().text, QStringLiteral("今日签到 2/3 成功，站点5 待签"));
    notifier_->setPassRunning(true);
    // A second pass ending the same day finds the day's digest already sent.
    notifier_->setPassRunning(false);
    EXPECT_EQ(pushed.size(), 1) << "once a day";
}

TEST_F(NotifierTest, TheDigestGoesOutOnceADayAtItsTimeWhileARunIsGoing) {
    NotifySettings settings = WebhookTo(site_.address(QStringLiteral("/hook")));
    settings.digestTime = QTime(21, 30);
    notifier_->setSettings(settings);
    QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
    const QDate day(2024, 3, 5);
    const auto at = [&](const QDate& date, int h, int m) {
        clock_.setNow(QDateTime(date, QTime(h, m)));
        notifier_->Look();
    };
    // No run: no digest at its time.
    at(day, 21, 0);
    // Without a run, the digest's time passes with nothing sent.
    at(day, 21, 31);
    EXPECT_EQ(pushed.size(), 0);

    at(day.addDays(1), 8, 0);
    notifier_->setRunActive(true);
    judge(1, Verdict::SignedIn);
    judge(2, Verdict::SignedOut);
    judge(3, Verdict::NetworkError);
    // Some judged failures push at once, so the digest counts are taken relative to this baseline.
    const int said = int(pushed.size());
    at(day.addDays(1), 21, 29);
    EXPECT_EQ(int(pushed.size()), said);
    // Due at exactly 21:30, not 21:29. Rule 2's sign-out shows as site 3 needing login, and rule
    // 3's network error as site 5 to retry later.
    at(day.addDays(1), 21, 30);
    ASSERT_EQ(int(pushed.size()), said + 1);
    EXPECT_EQ(pushed.last()[0].value<PushMessage>().text,
              QStringLiteral("今日签到 1/3 成功，站点3 需要登录，站点5 稍后重试"));
    at(day.addDays(1), 21, 31);
    at(day.addDays(1), 23, 59);
    EXPECT_EQ(int(pushed.size()), said + 1) << "once a day";

    // The next day's digest knows only that day's sign-ins; a computer asleep at the time
    // sends it once when it wakes.
    at(day.addDays(2), 9, 0);
    judge(1, Verdict::AlreadySigned);
    // The jump from 9:00 to 22:40 stands for a computer asleep at 21:30, and the first Look after
    // that sends the digest once. Rules 2 and 3 still hold the day before's verdicts, which the
    // digest shows as 待签.
    at(day.addDays(2), 22, 40);
    ASSERT_EQ(int(pushed.size()), said + 2);
    EXPECT_EQ(pushed.last()[0].value<PushMessage>().text,
              QStringLiteral("今日签到 1/3 成功，站点3 待签，站点5 待签"));
    at(day.addDays(2), 22, 41);
    EXPECT_EQ(int(pushed.size()), said + 2);
    // It goes to the service as any message does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pushesTo("/hook") >= 2; }, 5000)) << pushesTo("/hook");
}

// The digest's look wakes the program only while a digest may go out: a run going, a time set
// and a channel on. A run that waits between passes with no digest to send is left asleep.
TEST_F(NotifierTest, TheDigestIsLookedForOnlyWhileOneMayGoOut) {
    // The notifier counts as looking when any of its child objects has a timer registered with the
    // event dispatcher.
    const auto looking = [this] {
        for (QObject* object : notifier_->findChildren<QObject*>()) {
            if (!QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty()) return true;
        }
        return false;
    };
    // The three variants differ from the full digest settings in one way each: no time, or the
    // channel off.
    NotifySettings digest = WebhookTo(site_.address(QStringLiteral("/hook")));
    digest.digestTime = QTime(21, 30);
    NotifySettings noTime = digest;
    noTime.digestTime.reset();
    NotifySettings off = digest;
    off.channel = Channel::Off;
    const struct {
        const char* what;
        NotifySettings settings;
        bool run;
        bool looks;
    } cases[] = {
        {"a digest, no run", digest, false, false},
        {"a run, no digest time", noTime, true, false},
        {"a run, notifications off", off, true, false},
        {"a run and a digest", digest, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notifier_->setSettings(c.settings);
        notifier_->setRunActive(c.run);
        EXPECT_EQ(looking(), c.looks);
    }
    // The digest's time passed while none could go out: it does not count once one can.
    QSignalSpy pushed(notifier_.get(), &Notifier::pushed);
    notifier_->setSettings(noTime);
    // The time is unset at 21:00, and 21:30 is only set at 21:40. The look then starts again, but
    // the time it missed is not made up.
    clock_.setNow(QDateTime(QDate(2024, 3, 5), QTime(21, 0)));
    notifier_->setRunActive(true);
    clock_.setNow(QDateTime(QDate(2024, 3, 5), QTime(21, 40)));
    notifier_->setSettings(digest);
    EXPECT_TRUE(looking());
    // Look is called by hand so that the check does not wait for the timer.
    notifier_->Look();
    EXPECT_EQ(pushed.size(), 0);
}

TEST_F(NotifierTest, QuittingWaitsAShortWhileForPushesInFlight) {
    PushSender sender;
    PushRequest request{"GET", site_.url(QStringLiteral("/slowform")), {}, {}};
    bool answered = false;
    sender.Send(request, [&answered](const PushOutcome&) { answered = true; });
    QElapsedTimer waited;
    waited.start();
    // The bound ends the wait while /slowform is still answering. The 280 ms floor allows for
    // timer granularity.
    sender.WaitForInFlight(300);
    EXPECT_GE(waited.elapsed(), 280);
    EXPECT_LT(waited.elapsed(), 1500) << "the wait has a bound";
    EXPECT_FALSE(answered);
    // The callback has not run and the request still counts, so a wait that runs out leaves the
    // push in flight.
    EXPECT_EQ(sender.inFlight(), 1);
    // A push that answers ends the wait early.
    waited.restart();
    sender.WaitForInFlight(PushSender::kQuitWaitMs + 3000);
    EXPECT_TRUE(answered);
    EXPECT_LT(waited.elapsed(), 4000);
}

TEST_F(NotifierTest, TheDialogsTestSendsAtOnceAndShowsTheAnswer) {
    const struct {
        const char* name;
        QString url;
        QStringList shows;
    } cases[] = {
        {"the service takes it", site_.address(QStringLiteral("/hook")), {"已发送：HTTP 200", "received"}},
        {"the service refuses it", site_.address(QStringLiteral("/status?code=500")), {"通知失败：HTTP 500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_.clear();
        // The dialog gets an empty problem list and the notifier's own sender.
        NotifyDialog dialog(WebhookTo(c.url), {}, notifier_->sender());
        dialog.findChild<QPushButton*>(QStringLiteral("测试通知"))->click();
        auto* answer = dialog.findChild<QLabel*>(QStringLiteral("通知测试结果"));
        // The label reads 发送中 until the answer is in, so the wait ends on any other text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answer->text().startsWith(QStringLiteral("发送中")); }, 5000))
            << answer->text().toStdString();
        for (const QString& shown : c.shows) {
            EXPECT_TRUE(answer->text().contains(shown)) << answer->text().toStdString();
        }
        // One click must send exactly one request, seen by the site cleared at the start of this
        // case.
        EXPECT_EQ(int(site_.requests().size()), 1) << "one message at once";
    }
    // A hand-edited value that makes no sense is listed at the top of the dialog.
    QMap<QString, SettingText> own;
    own.insert(QStringLiteral("notify"), SettingText(QStringLiteral("pigeon")));
    // notify=pigeon names no channel. ApplyNotifySettings returns that as a problem, and the
    // dialog lists it in its problem label.
    const QStringList problems = ApplyNotifySettings(*notifier_, LumtrellSettings::Read(own).notify);
    NotifyDialog dialog(notifier_->settings(), problems, notifier_->sender());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("通知设置问题"))->text().contains(QStringLiteral("notify=pigeon")));
}

}  // namespace
}  // namespace lumtrell
