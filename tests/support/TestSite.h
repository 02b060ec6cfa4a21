#pragma once
// A small forum-like web site on 127.0.0.1 for tests of the browser boxes. It runs on a
// thread of its own inside the test process, listens on a port the system picks, and
// records every request it gets.
//
// Pages (GET unless said otherwise; every path also answers POST):
//   /                    an index page
//   /login?user=NAME     sets the remembered cookie "remember=NAME" (Max-Age 30 days) and a
//                        session cookie "sid"; the title is "welcome NAME"
//   /whoami              title "user NAME" from the remembered cookie, "user anonymous"
//                        without one
//   /form                a sign-in form whose hidden input "formhash" holds a value that
//                        differs from session to session (the "sid" cookie; a visit
//                        without one starts a session)
//   /slowform            /form, answered only after two seconds
//   /framed-form         a page without a formhash of its own holding /form in a
//                        same-origin frame
//   /crossframe          a page holding /form in a frame of another origin (the same
//                        server reached as "localhost")
//   /fixed?formhash=V    a page whose hidden input "formhash" holds V (letters, digits,
//                        "-" and "_" kept)
//   /post                takes a form post; the title is "posted"
//   /token?name=N&value=V  a page whose hidden input named N (default "formhash") holds the
//                        value V exactly (percent-decoded from the query, any UTF-8 text)
//   /plus-token          a sign-in page whose hidden "formhash" holds this session's token,
//                        which ends in "+\" as some forums' tokens do
//   /plus-post           takes the sign-in post: 200 with the title "accepted" when the
//                        form field "formhash" arrives as exactly the session's token, else
//                        403 "refused" (a "+" read as a space, a "\" lost)
//   /buttons             inputs of the kinds button, submit, reset, text and hidden, and a
//                        <button>, each with a name and a value (see the page)
//   /frame               a page holding a same-origin frame (/frame-inner) with the input
//                        "innerfield" of value "inside-frame"
//   /never               a page whose document never finishes loading
//   /stream              an endless document, sent as fast as the browser takes it
//   /long-title          a page whose title is 1,000,000 characters long
//   /alert               alert() on load; then requests /dialog-done?kind=alert&answer=...
//   /dialog?kind=K       K = alert, confirm or prompt; then /dialog-done?kind=K&answer=...
//                        with the dialog's answer ("shown" for an alert)
//   /leave               a page that asks to be kept when it is left
//   /basic               needs HTTP basic authentication (kBasicUser / kBasicPassword)
//   /download            a file sent as an attachment
//   /ticker              a page whose timer requests /tick every 100 ms
//   /busy                a page shaped like a busy forum page: a 3,000-row thread table,
//                        a clock updated every second, a banner changed every 50 ms
//                        ("banner N" in #banner counts its runs), an animation-frame loop
//                        drawing on a canvas (data-frames counts its frames) and a hidden
//                        input "formhash" of value "busy-hash"
//   /echo                a page that shows the method and the body length
//   /status?code=N       a short page answered with the HTTP status N (100..599; else 500)
//   /console             a page that writes "console from page: sid=<level>-console" with
//                        console.log, console.warn and console.error
//   /endless?code=N      an answer of status N (200..599; else 200) whose body never ends:
//                        "x" in chunks until the client hangs up (counted by
//                        endlessHangUps()) or the site stops
//   /hostile             a page whose scripts replace document.getElementsByName, the value
//                        getter of inputs, getAttribute and JSON.stringify so that they all
//                        answer "forged"; its hidden input "formhash" holds "genuine-hash",
//                        and its title is "hostile " + what the replaced lookup answers
//   /sign-page           a sign-in page of this day (see newDay): a <meta name="csrf-token">
//                        holding the day's token, a hidden "formhash" holding the session's,
//                        and five buttons, each signing in its own way: #form-sign posts a
//                        form (to /sign-form, with the button's name "signsubmit"), #link-sign
//                        is a link (/sign-link?formhash=...), #fetch-sign sends a fetch()
//                        (/api/sign, JSON {"formhash":..., "mood":"kx"} with the header
//                        X-CSRF-Token), #xhr-sign an XMLHttpRequest (/api/xhr-sign, urlencoded
//                        formhash=...&mood=kx with X-Requested-With), and #beacon-sign sends a
//                        counter request (/counter) before the fetch of #fetch-sign
//   /sign-form, /sign-link, /api/sign, /api/xhr-sign
//                        take the sign-in: the formhash must be the session's and, for
//                        /api/sign, the X-CSRF-Token the day's; 200 "签到成功" (JSON for the
//                        api) or 403 "签到失败"
//   /counter             an empty answer
// Anything else answers 404 (and is recorded all the same).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lumtrell::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray path;   // as sent, percent-encoding kept
    QByteArray query;  // the raw text after '?', empty when there is none
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // the bytes as received
    QList<QPair<QByteArray, QByteArray>> cookies;

    // The first header of that name (any case); empty when there is none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
    QByteArray cookie(const QByteArray& name) const;
    bool hasCookie(const QByteArray& name) const;
    // A query parameter, percent-decoded.
    QByteArray queryValue(const QByteArray& name) const;
    // A field of a form post's body, decoded as a form sends it ("+" is a space).
    QByteArray formValue(const QByteArray& name) const;
};

class TestSite {
public:
    static constexpr const char* kBasicUser = "forum";
    static constexpr const char* kBasicPassword = "secret";
    static constexpr const char* kBasicRealm = "lumtrell test";

    TestSite();
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    // Starts listening on 127.0.0.1 (port 0: a free port the system picks). False when the
    // port cannot be had.
    bool start(int port = 0);
    // The same site over HTTPS with this certificate and key (PEM files).
    bool startTls(const QString& certificateFile, const QString& keyFile, int port = 0);
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path (path may carry a query); "https" for startTls.
    QUrl url(const QString& path) const;
    QString address(const QString& path) const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const QByteArray& path) const;
    // How many requests asked for pages: all but the icon the engine asks for by itself.
    int pageRequestCount() const;
    void clear();

    // Waits until a recorded request (also one recorded before the call) satisfies pred,
    // keeping the Qt event loop running; the first such request, or nothing on time-out.
    std::optional<RecordedRequest> waitForRequest(
        const std::function<bool(const RecordedRequest&)>& pred, int timeoutMs = 15000) const;
    std::optional<RecordedRequest> waitForPath(const QByteArray& path, int timeoutMs = 15000) const;

    // How many /endless answers ended because their client hung up.
    int endlessHangUps() const { return endlessHangUps_->load(); }

    // The formhash that /form shows to the session with this sid.
    QByteArray formhashOf(const QByteArray& sid) const;

    // A new day: /sign-page gives a new csrf token, and every session a new formhash.
    void newDay();
    QByteArray dayToken() const;

    // Called on the server's thread for every request as it is recorded.
    void setRequestLogger(std::function<void(const RecordedRequest&)> logger);

    // An answer of a test's own for a path, served before the site's pages: any status,
    // content type and bytes (a page in GB18030, a JSON answer, an error page).
    struct CannedAnswer {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
    };
    void setCannedAnswer(const QByteArray& path, CannedAnswer answer);
    // A canned redirect: status (301, 302, 303, 307, 308) with location as its Location.
    void setCannedRedirect(const QByteArray& path, int status, const QByteArray& location);
    void clearCannedAnswers();

private:
    bool listen(std::unique_ptr<httplib::Server> server, int port);
    void handle(const httplib::Request& request, httplib::Response& response);
    void record(const RecordedRequest& request);
    QByteArray sessionFormhash(const QByteArray& sid);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::map<QByteArray, QByteArray> formhashes_;
    QByteArray dayToken_;
    std::map<QByteArray, CannedAnswer> cannedAnswers_;
    std::map<QByteArray, QByteArray> cannedLocations_;
    std::function<void(const RecordedRequest&)> logger_;
    std::shared_ptr<std::atomic<bool>> stopping_;
    std::shared_ptr<std::atomic<int>> endlessHangUps_;
};

}  // namespace lumtrell::test
