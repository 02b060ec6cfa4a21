// The browser box against the real engine and the loopback test site.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "BrowserTestSupport.h"
#include "browser/BrowserPage.h"

namespace lumtrell::test {
namespace {

using LoadState = BrowserBoxApi::LoadState;

// Posts hand this over as one whole header line; the post test checks that the site sees exactly
// one Content-Type, carrying the text after the colon.
constexpr auto kFormHeader = "Content-Type: application/x-www-form-urlencoded;charset=utf-8";

// Encodes the text to GB18030 bytes, so a post case can check that a non-UTF-8 body reaches the
// site byte for byte.
QByteArray Gb18030(const QString& text) { return QStringEncoder("GB18030").encode(text); }

// Works on a profile of its own in a new data directory, so whether the engine has started or the
// storage folder exists depends only on what this box does.
TEST(BrowserBoxEmpty, MakesNoViewAndStartsNoEngineUntilItsFirstNavigation) {
    const QString dataDir = NewDataDir();
    BrowserProfile profile(dataDir);
    auto box = MakeBox(profile);

    // Blanks name nothing: still nothing is made.
    box->Navigate(QString());
    // Text made only of spaces counts as blank, just as an empty string does.
    box->Navigate(QStringLiteral("   "));
    // A post to a blank address is refused as well, even when it has a body and a header.
    box->NavigatePost(QStringLiteral(" "), "a=1", kFormHeader);
    // The silent setting is given before any page exists; the box has to keep it and pass it on to
    // the page it makes later.
    box->setSilent(true);
    // Runs the event loop briefly, so anything the calls above queued has had the chance to make a
    // view or start the engine before the checks.
    Pump(50);
    EXPECT_EQ(box->view(), nullptr);
    EXPECT_FALSE(profile.isStarted());
    EXPECT_EQ(box->loadState(), LoadState::Empty);
    EXPECT_FALSE(box->hasLoadedPage());
    EXPECT_TRUE(box->currentUrl().isEmpty());
    // The storage folder is still missing, so the profile has not touched the disk.
    EXPECT_FALSE(QDir(profile.storagePath()).exists());

    // A script on no page is answered, later, with nothing.
    bool answered = false;
    // Starts as a valid string, so an invalid answer shows up as a change and not as the value it
    // began with.
    QVariant result = QStringLiteral("untouched");
    box->runIsolatedScript(QStringLiteral("1 + 1"), [&](const QVariant& value) {
        answered = true;
        result = value;
    });
    // The callback is not called from inside runIsolatedScript; the answer comes only once the
    // event loop runs.
    EXPECT_FALSE(answered);
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 1000));
    EXPECT_FALSE(result.isValid());

    // The first real address starts the engine and the page, keeping the silent setting.
    box->Navigate(SharedSite().address(QStringLiteral("/")));
    // The view exists, and the state is Loading, as soon as Navigate returns, before any event has
    // been handled.
    ASSERT_NE(box->view(), nullptr);
    EXPECT_TRUE(profile.isStarted());
    EXPECT_TRUE(box->page()->isSilent());
    EXPECT_EQ(box->loadState(), LoadState::Loading);
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    EXPECT_TRUE(box->hasLoadedPage());
    // The profile keeps its storage in a "browser" folder under the data directory; both sides go
    // through absolutePath so that only the folder is compared, not how its path is spelled.
    EXPECT_EQ(QDir(profile.storagePath()).absolutePath(),
              QDir(dataDir + QStringLiteral("/browser")).absolutePath());
    EXPECT_TRUE(QDir(profile.storagePath()).exists());
}

// Navigating to the address already shown is not skipped: the site has to receive two GET
// requests.
TEST(BrowserBoxNavigate, WritingTheSameAddressTwiceMakesTwoRequests) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    const QString address = site.address(QStringLiteral("/echo?twice"));

    // The shared site keeps the requests of earlier tests, so they are cleared before the counts
    // that follow.
    site.clear();
    box->Navigate(address);
    ASSERT_TRUE(WaitForLoad(*box));
    box->Navigate(address);
    // The second call starts a new load at once, even though the address has not changed.
    EXPECT_EQ(box->loadState(), LoadState::Loading);
    ASSERT_TRUE(WaitForLoad(*box));

    const auto requests = site.requestsTo("/echo");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.query, "twice");
    }
    EXPECT_EQ(box->currentUrl(), QUrl(address));
}

// A typed "host:port/path" without a scheme is loaded over http, and the box's current URL becomes
// the site's full URL for that path.
TEST(BrowserBoxNavigate, AddressWithoutSchemeIsLoadedOverHttp) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    site.clear();
    box->Navigate(QStringLiteral("127.0.0.1:%1/echo?typed").arg(site.port()));
    // Waiting on the site first shows that the request really reached it, and that the box did not
    // only end some load of its own.
    ASSERT_TRUE(site.waitForPath("/echo"));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->currentUrl(), site.url(QStringLiteral("/echo?typed")));
}

// Blank addresses, given either as a navigation or as a post, leave the shown page and the Loaded
// state as they were.
TEST(BrowserBoxNavigate, BlankAddressStartsNoLoadAndKeepsThePage) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    box->Navigate(site.address(QStringLiteral("/echo?kept")));
    ASSERT_TRUE(WaitForLoad(*box));
    const QUrl shown = box->currentUrl();

    site.clear();
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t")}) {
        box->Navigate(blank);
        box->NavigatePost(blank, "a=1", kFormHeader);
        // Checked straight after each call, so a load that started and ended between checks would
        // still be caught.
        EXPECT_EQ(box->loadState(), LoadState::Loaded);
    }
    // Leaves half a second for any request that a blank navigation might have sent to arrive
    // before the list is read.
    Pump(500);
    for (const auto& request : site.requests()) {
        // The page's icon may still be on its way from the first load.
        EXPECT_EQ(request.path, "/favicon.ico");
    }
    EXPECT_EQ(box->currentUrl(), shown);
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
}

// The /never path is requested but never answered; with the limits the box is made with, 1.5 s of
// waiting does not end the load.
TEST(BrowserBoxNavigate, PageThatNeverFinishesStaysLoading) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    site.clear();
    box->Navigate(site.address(QStringLiteral("/never")));
    ASSERT_TRUE(site.waitForPath("/never"));
    Pump(1500);
    EXPECT_EQ(box->loadState(), LoadState::Loading);
    EXPECT_FALSE(box->hasLoadedPage());

    // A new address replaces it and completes.
    box->Navigate(site.address(QStringLiteral("/echo?after-never")));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    EXPECT_EQ(box->currentUrl(), site.url(QStringLiteral("/echo?after-never")));
}

// A load past the box's time limit, or whose renderer grows past the memory bound, is
// stopped, reported failed with the reason, and its page let go; the box loads again after.
struct LoadLimitCase {
    // Also the suffix of the test's name.
    const char* name;
    int timeLimitMs;
    qint64 memoryLimitBytes;
    // The start of the error text the cut load has to report.
    QString reasonStart;
};

class BrowserBoxLoadLimit : public ::testing::TestWithParam<LoadLimitCase> {};

TEST_P(BrowserBoxLoadLimit, CutsTheEndlessLoadAndLetsItsPageGo) {
    const LoadLimitCase& c = GetParam();
    TestSite& site = SharedSite();
    auto box = MakeBox();
    // The limits are set before the navigation, so they apply to this load.
    box->setLoadLimits(c.timeLimitMs, c.memoryLimitBytes);
    // One entry is added for each signal, so the vectors also show how many times each signal
    // fired.
    std::vector<bool> finished;
    std::vector<LoadOutcome> reported;
    QObject::connect(box.get(), &BrowserBox::loadFinished, [&](bool ok) { finished.push_back(ok); });
    QObject::connect(box.get(), &BrowserBox::loadReported,
                     [&](const LoadOutcome& outcome) { reported.push_back(outcome); });

    const QString never = site.address(QStringLiteral("/never"));
    box->Navigate(never);
    // Waits up to 15 s for the first outcome; if none comes, the message says the limit never
    // acted.
    ASSERT_TRUE(WaitUntil([&] { return !reported.empty(); }, 15000)) << "the load was never cut";
    EXPECT_FALSE(reported[0].ok);
    // No answer ever came, so there is no HTTP status to report.
    EXPECT_EQ(reported[0].httpStatus, 0);
    EXPECT_TRUE(reported[0].errorText.startsWith(c.reasonStart)) << reported[0].errorText.toStdString();
    // The outcome names the address that was asked for, even though no page for it was loaded.
    EXPECT_EQ(reported[0].requested, QUrl(never));
    // loadFinished fires exactly once, with false; cutting the load does not also give a second
    // finish.
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(box->loadState(), LoadState::Failed);
    EXPECT_EQ(box->view(), nullptr) << "the page of the cut load is kept";

    // The next navigation makes a page anew and loads as ever.
    box->setLoadLimits(BrowserBox::kLoadTimeLimitMs, BrowserBox::kRendererMemoryLimitBytes);
    box->Navigate(site.address(QStringLiteral("/echo?after-cut")));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    // Two outcomes in all: the cut load and the new one, each reported once.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported[1].ok);
}

// TimeLimit cuts after 1500 ms with the usual memory bound. MemoryBound allows 60 s, far past the
// 15 s wait, so only the one-byte bound can be what ends that load.
INSTANTIATE_TEST_SUITE_P(
    Limits, BrowserBoxLoadLimit,
    ::testing::Values(LoadLimitCase{"TimeLimit", 1500, BrowserBox::kRendererMemoryLimitBytes, QStringLiteral("超时")},
                      // Any renderer is larger than one byte.
                      LoadLimitCase{"MemoryBound", 60'000, 1, QStringLiteral("页面占用内存超过")}),
    [](const ::testing::TestParamInfo<LoadLimitCase>& info) { return std::string(info.param.name); });

// The limit has to stop counting once a load finishes; a late timer would otherwise fail a page
// that is already shown.
TEST(BrowserBoxNavigate, LoadThatEndsInTimeIsNotCutLater) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    box->setLoadLimits(800, BrowserBox::kRendererMemoryLimitBytes);
    std::vector<LoadOutcome> reported;
    QObject::connect(box.get(), &BrowserBox::loadReported,
                     [&](const LoadOutcome& outcome) { reported.push_back(outcome); });
    box->Navigate(site.address(QStringLiteral("/echo?in-time")));
    ASSERT_TRUE(WaitForLoad(*box));
    // 1500 ms is well past the 800 ms limit, so a timer left running would have fired during this
    // wait.
    Pump(1500);
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    EXPECT_NE(box->view(), nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].ok);
}

TEST(BrowserBoxNavigate, UnreachableAddressEndsFailed) {
    // A port that was just free: nothing listens there.
    TestSite closed;
    // Starting the site takes a free port; stopping it right away leaves that port with nothing
    // listening.
    ASSERT_TRUE(closed.start());
    const QString address = closed.address(QStringLiteral("/gone"));
    closed.stop();

    auto box = MakeBox();
    box->Navigate(address);
    // WaitForLoad also returns when a load has ended in failure; the state tells the two apart.
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Failed);
    EXPECT_FALSE(box->hasLoadedPage());
}

// A scheme whose requests fail with the engine's bare "failed" error a given number of
// times per address before they are answered. Registered before the application starts.
constexpr char kFlakyScheme[] = "lumtrell-flaky";
// Runs while namespace-scope objects are initialized, before main makes the application, because a
// custom scheme has to be registered before the engine starts. It yields true, so a test can
// assert that it ran.
const bool kFlakySchemeRegistered = [] {
    QWebEngineUrlScheme scheme(kFlakyScheme);
    // Path syntax means the address has no host part, as in "lumtrell-flaky:/page".
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
}();

// Counts every request it is given. While that count is at or below failures_, the request fails
// with RequestFailed; after that it is answered with a small HTML page.
class FlakyScheme : public QWebEngineUrlSchemeHandler {
public:
    explicit FlakyScheme(int failures) : failures_(failures) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        ++requests;
        // The count is kept across all requests to this handler. With failures_ at 1, request 1
        // fails and request 2 is answered.
        if (requests <= failures_) {
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
        }
        // The job is made the buffer's parent, so the buffer is deleted together with the job.
        auto* body = new QBuffer(job);
        body->setData("<title>answered</title><p>answered</p>");
        // Opened for reading before reply, which reads the body from it.
        body->open(QIODevice::ReadOnly);
        job->reply("text/html", body);
    }
    // Left public so the test can read how many requests the scheme received.
    int requests = 0;

private:
    int failures_;
};

// (The engine sends no form post to a scheme of the program's own, so the post, which is
// never sent twice, is not among the cases.)
struct TryAgainCase {
    const char* name;
    int failures;
    int requests;  // made of the scheme in all
    // The state the box must end in.
    LoadState state;
};

class BrowserBoxTryAgain : public ::testing::TestWithParam<TryAgainCase> {};

// A navigation the engine fails with its bare "failed" error is made once more at once, and
// only the outcome of that second request is made known.
TEST_P(BrowserBoxTryAgain, ABareEngineFailureIsTriedOnceMore) {
    // Makes sure the registration above has run before the scheme is used.
    ASSERT_TRUE(kFlakySchemeRegistered);
    const TryAgainCase& c = GetParam();
    // A profile of its own, so installing the handler does not change the shared profile that
    // other tests use.
    BrowserProfile profile(NewDataDir());
    FlakyScheme scheme(c.failures);
    // The profile only holds a pointer to the handler, which is removed at the end of the test
    // while it still exists.
    profile.engineProfile()->installUrlSchemeHandler(kFlakyScheme, &scheme);
    auto box = MakeBox(profile);
    std::vector<bool> finished;
    std::vector<LoadOutcome> reported;
    QObject::connect(box.get(), &BrowserBox::loadFinished, [&](bool ok) { finished.push_back(ok); });
    QObject::connect(box.get(), &BrowserBox::loadReported,
                     [&](const LoadOutcome& outcome) { reported.push_back(outcome); });

    // The address comes out as "lumtrell-flaky:/page".
    const QString address = QStringLiteral("%1:/page").arg(QLatin1String(kFlakyScheme));
    box->Navigate(address);
    ASSERT_TRUE(WaitForLoad(*box));
    // Leaves time for a third request, which would show the box trying again more than once.
    Pump(300);  // room for a request too many

    // FailingOnce: one failure, then an answer, makes 2 requests and Loaded. FailingEveryTime:
    // both the first request and the one repeat fail, so still 2 requests, and Failed.
    EXPECT_EQ(scheme.requests, c.requests);
    EXPECT_EQ(box->loadState(), c.state);
    const bool ok = c.state == LoadState::Loaded;
    // The first, repeated failure gives no loadFinished and no report of its own.
    EXPECT_EQ(finished, std::vector<bool>{ok});
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].ok, ok);
    if (!ok) {
        // The reported text is the engine's own name for the error.
        EXPECT_EQ(reported[0].errorText, QStringLiteral("net::ERR_FAILED"));
    }

    // The next navigation has its own second chance.
    if (!ok) {
        // The counter keeps running, and with 100 failures allowed both new requests fail too: 2 +
        // 2 = 4 requests, twice c.requests.
        box->Navigate(address);
        ASSERT_TRUE(WaitForLoad(*box));
        Pump(300);
        EXPECT_EQ(scheme.requests, 2 * c.requests);
    }
    // The box is deleted before the handler is removed, so no page of its own is left using the
    // scheme.
    box.reset();
    profile.engineProfile()->removeUrlSchemeHandler(&scheme);
}

// The failure counts are chosen so that one case ends with the repeat answered and the other fails
// both times.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserBoxTryAgain,
    ::testing::Values(TryAgainCase{"FailingOnce", 1, 2, LoadState::Loaded},
                      TryAgainCase{"FailingEveryTime", 100, 2, LoadState::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

struct PostCase {
    const char* name;
    QByteArray body;
};

class BrowserBoxPost : public ::testing::TestWithParam<PostCase> {};

// Each body has to arrive unchanged, with one Content-Type header and a Content-Length equal to
// the body's size; for the empty body that is "0".
TEST_P(BrowserBoxPost, SendsExactlyTheBodyBytesAndTheOneHeader) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    site.clear();
    const QByteArray body = GetParam().body;
    box->NavigatePost(site.address(QStringLiteral("/post")), body, kFormHeader);

    const auto request =
        site.waitForRequest([](const RecordedRequest& r) { return r.path == "/post"; });
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->body, body);
    // The sizes are compared on their own as well, so a difference in length is shown plainly.
    EXPECT_EQ(request->body.size(), body.size());
    EXPECT_EQ(request->headerCount("Content-Type"), 1);
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
    EXPECT_EQ(request->header("Content-Length"), QByteArray::number(body.size()));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->loadState(), LoadState::Loaded);
    // The site received the post only once: a post is never repeated.
    EXPECT_EQ(site.requestsTo("/post").size(), 1u);
}

// Covers plain form fields, GB18030 bytes, raw control and high bytes, and an empty body.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BrowserBoxPost,
    ::testing::Values(PostCase{"FormFields", "formhash=1a2b3c4d&username=alice&loginsubmit=yes"},
                      // GB18030 bytes of Chinese text travel as they are, not re-encoded as UTF-8.
                      PostCase{"Gb18030Text",
                               Gb18030(QStringLiteral("用户名=张三&签名=今天签到了"))},
                      PostCase{"RawBytes", QByteArray("a=\x00\x01\xfe\xff%zz+&=", 14)},
                      PostCase{"Empty", QByteArray()}),
    [](const ::testing::TestParamInfo<PostCase>& info) { return info.param.name; });

// The header is given as one "Name: value" line; a value containing spaces and a semicolon has to
// arrive as it was written.
TEST(BrowserBoxPost, HeaderTextIsSentAsGiven) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    site.clear();
    box->NavigatePost(site.address(QStringLiteral("/post")), "x=1",
                      "X-Lumtrell-Test: one two;three");
    const auto request = site.waitForPath("/post");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("X-Lumtrell-Test"), "one two;three");
    EXPECT_EQ(request->body, "x=1");
}

TEST(BrowserBoxCookies, RequestsCarryTheCookiesTheBoxReceived) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    // The login answer sets the cookies "remember" and "sid", which later requests have to carry.
    box->Navigate(site.address(QStringLiteral("/login?user=carol")));
    ASSERT_TRUE(WaitForLoad(*box));

    site.clear();
    box->Navigate(site.address(QStringLiteral("/whoami")));
    const auto visit = site.waitForPath("/whoami");
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->cookie("remember"), "carol");
    // The test does not fix the value of sid, so only its presence is checked here; the post is
    // then compared against it.
    EXPECT_TRUE(visit->hasCookie("sid"));
    ASSERT_TRUE(WaitForLoad(*box));

    // A post (a sign-in) is made with the same login.
    box->NavigatePost(site.address(QStringLiteral("/post")), "a=1", kFormHeader);
    const auto post = site.waitForPath("/post");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->cookie("remember"), "carol");
    EXPECT_EQ(post->cookie("sid"), visit->cookie("sid"));
    ASSERT_TRUE(WaitForLoad(*box));

    // The eight boxes share one profile: another box is logged in as well.
    auto other = MakeBox();
    site.clear();
    other->Navigate(site.address(QStringLiteral("/whoami")));
    const auto otherVisit = site.waitForPath("/whoami");
    ASSERT_TRUE(otherVisit);
    EXPECT_EQ(otherVisit->cookie("remember"), "carol");
    ASSERT_TRUE(WaitForLoad(*other));
}

TEST(BrowserBoxScript, RunsInAWorldOfItsOwnOnTheShownPage) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    site.clear();
    box->Navigate(site.address(QStringLiteral("/form")));
    const auto visit = site.waitForPath("/form");
    ASSERT_TRUE(visit);
    ASSERT_TRUE(WaitForLoad(*box));
    // The session cookie came with this answer, or was already there.
    QByteArray sid = visit->cookie("sid");
    // An empty sid means the request carried no session cookie and the answer only set one; a
    // second visit then carries it.
    if (sid.isEmpty()) {
        box->Navigate(site.address(QStringLiteral("/form")));
        ASSERT_TRUE(WaitForLoad(*box));
        const auto again = site.requestsTo("/form");
        ASSERT_FALSE(again.empty());
        // Takes the newest /form request, which is the one made by the repeat visit.
        sid = again.back().cookie("sid");
    }

    QVariant value;
    bool answered = false;
    box->runIsolatedScript(QStringLiteral("document.getElementsByName('formhash')[0].value"),
                           [&](const QVariant& v) {
                               value = v;
                               answered = true;
                           });
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    // The site derives a form's formhash from its session id, so the value the script read must
    // match formhashOf for that sid.
    EXPECT_EQ(value.toString().toUtf8(), site.formhashOf(sid));
    EXPECT_FALSE(value.toString().isEmpty());

    // The page's own variables are out of reach; plain objects come back as maps.
    box->setSilent(true);
    box->Navigate(site.address(QStringLiteral("/dialog?kind=confirm")));
    ASSERT_TRUE(site.waitForPath("/dialog-done"));
    ASSERT_TRUE(WaitForLoad(*box));
    answered = false;
    box->runIsolatedScript(QStringLiteral("({pageVariable: typeof kind, title: document.title})"),
                           [&](const QVariant& v) {
                               value = v;
                               answered = true;
                           });
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    const QVariantMap map = value.toMap();
    // typeof gives "undefined" because the isolated world does not see the page's script
    // variables, while the DOM, and so the title, is shared.
    EXPECT_EQ(map.value(QStringLiteral("pageVariable")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(map.value(QStringLiteral("title")).toString(), QStringLiteral("dialog confirm"));
}

TEST(BrowserBoxScript, GoneBoxNeverCallsBack) {
    TestSite& site = SharedSite();
    auto box = MakeBox();
    box->Navigate(site.address(QStringLiteral("/buttons")));
    ASSERT_TRUE(WaitForLoad(*box));

    // Captured by value through a shared pointer, so a callback that ran after the test returned
    // would still write to memory that is alive.
    auto called = std::make_shared<bool>(false);
    box->runIsolatedScript(QStringLiteral("document.title"),
                           [called](const QVariant&) { *called = true; });
    // The box is deleted while the script's answer is still on its way.
    box.reset();
    Pump(500);
    EXPECT_FALSE(*called);
}

struct DialogCase {
    const char* kind;
    // What the page reports to /dialog-done when the dialog is dismissed.
    const char* dismissedAnswer;
};

class BrowserBoxSilent : public ::testing::TestWithParam<DialogCase> {};

TEST_P(BrowserBoxSilent, ShowsNoDialogAndAnswersAsDismissed) {
    TestSite& site = SharedSite();
    DialogWatcher watcher;
    auto box = MakeBox();
    box->setSilent(true);
    // The box is also disabled, to show that being silent still holds then and that the disabled
    // state reaches the view.
    box->setBoxDisabled(true);
    site.clear();
    box->Navigate(site.address(QStringLiteral("/dialog?kind=%1").arg(GetParam().kind)));
    const auto done = site.waitForPath("/dialog-done");
    ASSERT_TRUE(done);
    // A dismissed alert reports "shown", confirm gives false and prompt gives null, which is what
    // the script sees when the dialog is turned down.
    EXPECT_EQ(done->queryValue("answer"), GetParam().dismissedAnswer);
    ASSERT_TRUE(WaitForLoad(*box));
    Pump(200);
    // Any dialog that was opened is listed here, one entry per dialog.
    EXPECT_TRUE(watcher.seen.isEmpty()) << watcher.seen.join(u'\n').toStdString();
    EXPECT_TRUE(box->isBoxDisabled());
    EXPECT_FALSE(box->view()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BrowserBoxSilent,
                         ::testing::Values(DialogCase{"alert", "shown"},
                                           DialogCase{"confirm", "false"},
                                           DialogCase{"prompt", "null"}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                             return std::string(info.param.kind);
                         });

// The /alert page reaches /dialog-done only after its alert has returned.
TEST(BrowserBoxSilent, AlertPageRaisesNoDialog) {
    TestSite& site = SharedSite();
    DialogWatcher watcher;
    auto box = MakeBox();
    box->setSilent(true);
    site.clear();
    box->Navigate(site.address(QStringLiteral("/alert")));
    ASSERT_TRUE(site.waitForPath("/dialog-done"));
    Pump(200);
    EXPECT_TRUE(watcher.seen.isEmpty());
}

TEST(BrowserBoxNotSilent, ShowsTheScriptDialogAndWaitsForTheUser) {
    TestSite& site = SharedSite();
    DialogWatcher watcher;
    auto box = MakeBox();
    // Switching silence off again gives the dialogs back.
    box->setSilent(true);
    // Turning silence on and then off has to leave the box as one that was never silent.
    box->setSilent(false);
    site.clear();
    box->Navigate(site.address(QStringLiteral("/alert")));
    const auto done = site.waitForPath("/dialog-done");
    ASSERT_TRUE(done);
    // Exactly one dialog, and /dialog-done was reached, so the page went on once the dialog was
    // closed.
    ASSERT_EQ(watcher.seen.size(), 1) << watcher.seen.join(u'\n').toStdString();
    // Each entry starts with the dialog's class name followed by "|".
    EXPECT_TRUE(watcher.seen.front().startsWith(QStringLiteral("QMessageBox|")));
}

// The silent box cancels the request for a login, so no request is ever made again with an
// Authorization header.
TEST(BrowserBoxSilent, CancelsAnAuthenticationRequest) {
    TestSite& site = SharedSite();
    DialogWatcher watcher;
    auto box = MakeBox();
    box->setSilent(true);
    site.clear();
    box->Navigate(site.address(QStringLiteral("/basic")));
    ASSERT_TRUE(WaitForLoad(*box));
    Pump(300);
    EXPECT_TRUE(watcher.seen.isEmpty());
    const auto requests = site.requestsTo("/basic");
    ASSERT_FALSE(requests.empty());
    for (const auto& request : requests) EXPECT_FALSE(request.hasHeader("Authorization"));
}

TEST(BrowserBoxNotSilent, AsksForUserNameAndPassword) {
    TestSite& site = SharedSite();
    DialogWatcher watcher;
    // Fills in the fields named userEdit and passwordEdit and accepts; if either is missing the
    // dialog is rejected, so the wait for the header fails instead of blocking.
    watcher.answer = [](QDialog* dialog) {
        auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("userEdit"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
        if (user == nullptr || password == nullptr) {
            dialog->reject();
            return;
        }
        user->setText(QString::fromLatin1(TestSite::kBasicUser));
        password->setText(QString::fromLatin1(TestSite::kBasicPassword));
        dialog->accept();
    };
    auto box = MakeBox();
    site.clear();
    box->Navigate(site.address(QStringLiteral("/basic?asked")));
    // The standard Basic value: "Basic " followed by base64 of "user:password".
    const QByteArray expected =
        "Basic " +
        QByteArray(QByteArray(TestSite::kBasicUser) + ':' + TestSite::kBasicPassword).toBase64();
    ASSERT_TRUE(site.waitForRequest([&](const RecordedRequest& r) {
        return r.path == "/basic" && r.header("Authorization") == expected;
    }));
    ASSERT_EQ(watcher.seen.size(), 1);
    // The login is asked for in a QDialog, not in a message box.
    EXPECT_TRUE(watcher.seen.front().startsWith(QStringLiteral("QDialog|")));
}

// What a page writes to its console stays out of standard error (and every other message
// the program writes) unless LUMTRELL_PAGE_CONSOLE asks for it.
TEST(BrowserBoxConsole, StaysOutOfTheProgramsOutputUnlessAskedFor) {
    // Static because qInstallMessageHandler takes a plain function pointer, so the lambda cannot
    // capture a local variable.
    static QStringList messages;
    messages.clear();
    // The handler that was there before is kept and put back at the end.
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& message) {
            // context.category may be null, so an empty category is used in that case.
            messages << QString::fromLatin1(context.category ? context.category : "") +
                            QStringLiteral(": ") + message;
        });
    const auto consoleLines = [] { return messages.filter(QStringLiteral("console from page")); };
    // Three settings: variable unset, set to "0", and set to "1"; only "1" lets the page's console
    // lines through.
    for (const QByteArray& setting : {QByteArray(), QByteArray("0"), QByteArray("1")}) {
        SCOPED_TRACE(setting.toStdString());
        if (setting.isNull()) {
            qunsetenv(kPageConsoleVariable);
        } else {
            qputenv(kPageConsoleVariable, setting);
        }
        messages.clear();
        auto box = MakeBox();
        box->Navigate(SharedSite().address(QStringLiteral("/console")));
        ASSERT_TRUE(WaitForLoad(*box));
        if (setting == "1") {
            // The /console page writes three lines, and they appear under the "js" category.
            ASSERT_TRUE(WaitUntil([&] { return consoleLines().size() == 3; }, 5000));
            EXPECT_TRUE(consoleLines().contains(
                QStringLiteral("js: console from page: sid=error-console")));
        } else {
            Pump(1000);
            EXPECT_TRUE(consoleLines().isEmpty()) << messages.join('\n').toStdString();
        }
    }
    // The variable is cleared and the earlier handler restored, so the tests after this one write
    // their messages as usual.
    qunsetenv(kPageConsoleVariable);
    qInstallMessageHandler(before);
}

TEST(BrowserBoxDownloads, AreRefused) {
    TestSite& site = SharedSite();
    QTemporaryDir downloads;
    QWebEngineProfile* engine = SharedProfile().engineProfile();
    ASSERT_NE(engine, nullptr);
    // Downloads are pointed at an empty temporary folder, so any file written there would show.
    engine->setDownloadPath(downloads.path());
    QList<QWebEngineDownloadRequest::DownloadState> states;
    // The state is recorded at the moment each download is asked for; the engine object is the
    // context of the connection.
    QObject::connect(engine, &QWebEngineProfile::downloadRequested, engine,
                     [&](QWebEngineDownloadRequest* download) { states << download->state(); });
    DialogWatcher watcher;

    for (bool silent : {false, true}) {
        auto box = MakeBox();
        box->setSilent(silent);
        states.clear();
        box->Navigate(site.address(QStringLiteral("/download")));
        ASSERT_TRUE(WaitUntil([&] { return !states.isEmpty(); }));
        Pump(300);
        // One download request, cancelled, whether the box is silent or not.
        EXPECT_EQ(states, QList{QWebEngineDownloadRequest::DownloadCancelled});
    }
    // Disconnected before states goes out of scope, so the lambda is not called afterwards.
    QObject::disconnect(engine, &QWebEngineProfile::downloadRequested, engine, nullptr);
    EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    EXPECT_TRUE(watcher.seen.isEmpty());
}

TEST(BrowserBoxCertificates, AreRefusedWithoutAsking) {
    // A self-signed certificate: the engine finds an error in it.
    QTemporaryDir keys;
    const QString certificate = keys.filePath(QStringLiteral("cert.pem"));
    const QString key = keys.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // Makes a self-signed certificate valid for one day; -nodes leaves the key unencrypted, so the
    // site can load it without a passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
    // Skips the test if openssl is missing, takes longer than 30 s, or fails.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "no openssl program to make a certificate with";
    TestSite secure;
    ASSERT_TRUE(secure.startTls(certificate, key));
    DialogWatcher watcher;

    for (bool silent : {false, true}) {
        auto box = MakeBox();
        box->setSilent(silent);
        box->Navigate(secure.address(QStringLiteral("/echo?secure")));
        ASSERT_TRUE(WaitForLoad(*box));
        // The load fails on the certificate, and since no request gets past the handshake the site
        // records none.
        EXPECT_EQ(box->loadState(), LoadState::Failed);
        Pump(300);
    }
    EXPECT_TRUE(secure.requests().empty());
    EXPECT_TRUE(watcher.seen.isEmpty());
}

TEST(BrowserProfileClose, ReleasesEveryPageFirstAndLoadsNothingAfter) {
    TestSite& site = SharedSite();
    auto profile = std::make_unique<BrowserProfile>(NewDataDir());
    auto first = MakeBox(*profile);
    auto second = MakeBox(*profile);
    first->Navigate(site.address(QStringLiteral("/echo?one")));
    second->Navigate(site.address(QStringLiteral("/echo?two")));
    ASSERT_TRUE(WaitForLoad(*first));
    ASSERT_TRUE(WaitForLoad(*second));

    // Closing the profile lets go of every box's page straight away.
    profile->close();
    EXPECT_EQ(first->view(), nullptr);
    EXPECT_EQ(second->view(), nullptr);
    EXPECT_TRUE(profile->isClosed());
    EXPECT_EQ(profile->engineProfile(), nullptr);

    site.clear();
    // After close, a navigation makes no view and sends nothing.
    first->Navigate(site.address(QStringLiteral("/echo?after-close")));
    Pump(300);
    EXPECT_EQ(first->view(), nullptr);
    EXPECT_TRUE(site.requests().empty());

    // The boxes may outlive the profile object itself.
    profile.reset();
    // Still answered without making a view, even though the profile object has been deleted.
    first->Navigate(site.address(QStringLiteral("/echo?after-delete")));
    EXPECT_EQ(first->view(), nullptr);
}

}  // namespace
}  // namespace lumtrell::test

namespace lumtrell::test {
namespace {

// A page that asks to be kept asks only once the user has acted on it. The click counts once
// the page has seen it (it then changes its title); a click that came before the page took
// input is made again.
void ClickInto(BrowserBox& box) {
    // Each try clicks 20 px into the widget that takes the view's input and waits up to 500 ms for
    // the page's new title; tries go on for up to 10 s.
    const bool seen = WaitUntil(
        [&] {
            // The focus proxy may not exist yet; in that case the try only waits.
            QWidget* target = box.view()->focusProxy();
            if (target != nullptr) QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
            return WaitUntil([&] { return box.page()->title() == QStringLiteral("leave clicked"); }, 500);
        },
        10000);
    ASSERT_TRUE(seen) << "the page never saw the click";
}

TEST(BrowserBoxLeavePage, NotSilentBoxAsksTheUserSilentBoxLeaves) {
    TestSite& site = SharedSite();
    DialogWatcher watcher;
    auto box = MakeBox();
    box->Navigate(site.address(QStringLiteral("/leave")));
    ASSERT_TRUE(WaitForLoad(*box));
    // The click lets the page ask before it is left, so the navigation below brings the question
    // up.
    ClickInto(*box);

    // Asked, the user stays (the watcher rejects the question): the page is kept.
    site.clear();
    box->Navigate(site.address(QStringLiteral("/echo?stayed")));
    // Waits until the question has been shown; the watcher turns it down, which keeps the page.
    ASSERT_TRUE(WaitUntil([&] { return !watcher.seen.isEmpty(); }, 5000));
    Pump(500);
    // No /echo request reached the site, so the navigation was stopped before anything was sent.
    EXPECT_TRUE(site.requestsTo("/echo").empty());
    EXPECT_EQ(box->currentUrl(), site.url(QStringLiteral("/leave")));

    // The same page in a silent box: left without a question, so a run's reload happens.
    watcher.seen.clear();
    // The same box, now silent and disabled, leaves the page without asking.
    box->setSilent(true);
    box->setBoxDisabled(true);
    box->Navigate(site.address(QStringLiteral("/echo?left")));
    ASSERT_TRUE(site.waitForPath("/echo"));
    ASSERT_TRUE(WaitForLoad(*box));
    EXPECT_EQ(box->currentUrl(), site.url(QStringLiteral("/echo?left")));
    EXPECT_TRUE(watcher.seen.isEmpty());
}

}  // namespace
}  // namespace lumtrell::test
