#include "TestSite.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <chrono>
#include <csignal>

namespace lumtrell::test {

namespace {

// Every generated page is sent as UTF-8, so the literal UTF-8 bytes in some titles and bodies
// reach the browser intact.
constexpr auto kHtml = "text/html; charset=utf-8";

// Copies by size rather than up to a terminator, so NUL bytes in headers or bodies survive.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }

// Gives twice as many hex characters as bytes asked for; for example, RandomHex(8) makes a
// 16-character sid.
QByteArray RandomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (auto& b : raw) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// Keeps what is safe to put into a cookie and a page unescaped.
QByteArray Plain(const QByteArray& text) {
    // For example, "al ice;x=1" becomes "alicex1". Input made only of other characters gives empty
    // text, which the sid handling below treats as no session.
    QByteArray out;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            out += c;
    }
    return out;
}

// Title and body go in unescaped, so text taken from a request must first pass through Plain or
// AttributeText.
QByteArray Page(const QByteArray& title, const QByteArray& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>" + body + "</body></html>";
}

// A page shaped like a busy forum page: a thread table of 3,000 rows, a clock updated
// every second, a banner changed every 50 ms and an animation-frame loop drawing on a
// canvas. The banner and the canvas count their runs in the page ("banner N",
// data-frames), so a test can see whether they ran.
QByteArray BusyPage() {
    // About 120 bytes per row, so building the 3,000 rows does not reallocate over and over.
    QByteArray rows;
    rows.reserve(3000 * 120);
    for (int i = 1; i <= 3000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // For row 100, the user cell is "user3" (100 % 97) and the last cell is 700 (700 % 1000).
        rows += "<tr><td><a href=\"/thread?id=" + n + "\">Thread " + n +
                " about something</a></td><td>user" + QByteArray::number(i % 97) + "</td><td>" +
                QByteArray::number(i * 7 % 1000) + "</td></tr>";
    }
    return Page("busy",
                "<div id=\"clock\"></div><div id=\"banner\">banner 0</div>"
                "<canvas id=\"canvas\" width=\"300\" height=\"80\" data-frames=\"0\"></canvas>"
                "<input type=\"hidden\" name=\"formhash\" value=\"busy-hash\">"
                "<table id=\"threads\">" + rows + "</table>"
                "<script>\n"
                "var clock = document.getElementById('clock');\n"
                "setInterval(function () { clock.textContent = new Date().toLocaleTimeString(); }, 1000);\n"
                "var banner = document.getElementById('banner'), bannerRuns = 0;\n"
                "setInterval(function () { banner.textContent = 'banner ' + (++bannerRuns); }, 50);\n"
                "var canvas = document.getElementById('canvas'), g = canvas.getContext('2d'), frames = 0;\n"
                "function draw(t) {\n"
                "  ++frames; canvas.dataset.frames = frames;\n"
                "  g.fillStyle = 'hsl(' + (t / 10 % 360) + ',60%,50%)';\n"
                "  g.fillRect((frames * 3) % 300, 0, 20, 80);\n"
                "  requestAnimationFrame(draw);\n"
                "}\n"
                "requestAnimationFrame(draw);\n"
                "</script>");
}

// Splits only at the first '='. So "a=1; b; c=x=y" gives (a,1), (b,empty), (c,x=y). Empty pieces,
// such as one after a trailing ';', are skipped, and duplicate names are kept in order.
QList<QPair<QByteArray, QByteArray>> ParseCookies(const QByteArray& header) {
    QList<QPair<QByteArray, QByteArray>> cookies;
    for (const QByteArray& part : header.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf('=');
        if (eq < 0) {
            cookies.append({item, QByteArray()});
        } else {
            cookies.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
        }
    }
    return cookies;
}

// kind is pasted into a script string unescaped, and callers pass only the fixed words. After the
// dialog the page requests /dialog-done with the answer: "shown" for alert, "true" or "false" for
// confirm, and for prompt the entered text or "null" when it is cancelled.
QByteArray DialogScript(const QByteArray& kind) {
    return "<script>\n"
           "var kind = '" +
           kind +
           "';\n"
           "var answer;\n"
           "if (kind === 'alert') { alert('hello from the page'); answer = 'shown'; }\n"
           "else if (kind === 'confirm') { answer = String(confirm('go on?')); }\n"
           "else { answer = String(prompt('your name?', 'default')); }\n"
           "new Image().src = '/dialog-done?kind=' + kind + '&answer=' + "
           "encodeURIComponent(answer);\n"
           "</script>";
}

}  // namespace

// Returns the first match, ignoring case. An absent header and an empty value both give empty
// text; hasHeader tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const { return headerCount(name) > 0; }

// Counts repeats, so a request that sent two Cookie lines gives 2.
int RecordedRequest::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) ++count;
    }
    return count;
}

// Names are compared case-sensitively; the first cookie of that name across all Cookie headers
// wins, and an absent one gives empty text.
QByteArray RecordedRequest::cookie(const QByteArray& name) const {
    for (const auto& [key, value] : cookies) {
        if (key == name) return value;
    }
    return {};
}

// Tells a present but empty cookie such as "remember=" from an absent one, which /whoami relies
// on.
bool RecordedRequest::hasCookie(const QByteArray& name) const {
    for (const auto& cookie : cookies) {
        if (cookie.first == name) return true;
    }
    return false;
}

namespace {

// The value of a field of "a=1&b=2" text, decoded as forms and queries are ("+" a space).
QByteArray FieldOf(const QByteArray& pairs, const QByteArray& name) {
    // Names are decoded too before comparing, so "user%20id=1" matches "user id". The first
    // occurrence wins, and a key with no '=' gives empty text. In "a=1&b=2", the name "b" gives
    // "2".
    for (const QByteArray& pair : pairs.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        // replace() changes its array in place, so a copy of the const key is made.
        if (QByteArray::fromPercentEncoding(QByteArray(key).replace('+', ' ')) != name) continue;
        if (eq < 0) return {};
        return QByteArray::fromPercentEncoding(pair.mid(eq + 1).replace('+', ' '));
    }
    return {};
}

// Text for an HTML attribute value in double quotes.
QByteArray AttributeText(const QByteArray& text) {
    // Quotes, '<', '>' and '&' become entities, so a value such as a"b cannot end the attribute
    // early.
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

}  // namespace

// Works on the raw text after '?'.
QByteArray RecordedRequest::queryValue(const QByteArray& name) const { return FieldOf(query, name); }

// Only meaningful for urlencoded bodies; a JSON body normally yields empty text.
QByteArray RecordedRequest::formValue(const QByteArray& name) const { return FieldOf(body, name); }

// Both flags are shared pointers, so the streaming lambdas that outlive handle() keep them alive
// and can still read them.
TestSite::TestSite()
    : stopping_(std::make_shared<std::atomic<bool>>(false)),
      endlessHangUps_(std::make_shared<std::atomic<int>>(0)) {}

// Joins the server thread before the members it uses are destroyed.
TestSite::~TestSite() { stop(); }

// A second call while running returns true and keeps the old port and scheme; port 0 picks a free
// port.
bool TestSite::start(int port) {
    if (server_) return true;
    tls_ = false;
    return listen(std::make_unique<httplib::Server>(), port);
}

// When the certificate or key cannot be loaded, returns false and leaves the site stopped and
// unchanged.
bool TestSite::startTls(const QString& certificateFile, const QString& keyFile, int port) {
    if (server_) return true;
    auto server = std::make_unique<httplib::SSLServer>(certificateFile.toLocal8Bit().constData(),
                                                       keyFile.toLocal8Bit().constData());
    if (!server->is_valid()) return false;
    tls_ = true;
    return listen(std::move(server), port);
}

bool TestSite::listen(std::unique_ptr<httplib::Server> server, int port) {
    // A browser that goes away mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Cleared so that a site restarted after stop() serves its streaming pages again.
    stopping_->store(false);
    // Pages that never finish hold a thread each; leave room for the rest.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Idle connections close after a second, which frees pool threads sooner.
    server->set_keep_alive_timeout(1);
    // Runs on server threads, which is why handle() touches shared members only under mutex_.
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // Every path matches, and handle() does its own routing, including the 404.
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    // Binds to loopback only. bind_to_port reports only success, so on success the asked port is
    // kept, and a failed bind becomes -1.
    const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                                : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return false;
    port_ = bound;
    // Set only after binding succeeds, so a failed start leaves start() callable again.
    server_ = std::move(server);
    // The thread holds a raw pointer; server_ owns the server until stop() has joined the thread.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that is already running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Checks every millisecond for up to five seconds.
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// stopping_ is set first, so streaming providers return false and give up their threads; only then
// can server_->stop() and join() finish. port_ and tls_ keep their values.
void TestSite::stop() {
    if (!server_) return;
    stopping_->store(true);
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

QUrl TestSite::url(const QString& path) const { return QUrl(address(path)); }

QString TestSite::address(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port_)
        .arg(path);
}

// Returns a copy taken under the lock, so callers can walk it while server threads go on
// appending.
std::vector<RecordedRequest> TestSite::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Compares the path without the query: a request to "/status?code=404" is logged with the path
// "/status".
std::vector<RecordedRequest> TestSite::requestsTo(const QByteArray& path) const {
    std::vector<RecordedRequest> matching;
    for (const RecordedRequest& request : requests()) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

// Every logged request except the favicon counts, including requests a page makes itself, such as
// /tick.
int TestSite::pageRequestCount() const {
    int count = 0;
    for (const RecordedRequest& request : requests()) count += request.path != "/favicon.ico";
    return count;
}

// Empties only the log; canned answers, formhashes and the day token stay.
void TestSite::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// pred runs while mutex_ is held, so it should only look at the request. The earliest matching
// request is returned.
std::optional<RecordedRequest> TestSite::waitForRequest(
    const std::function<bool(const RecordedRequest&)>& pred, int timeoutMs) const {
    const auto find = [&]() -> std::optional<RecordedRequest> {
        std::lock_guard lock(mutex_);
        for (const RecordedRequest& request : requests_) {
            if (pred(request)) return request;
        }
        return std::nullopt;
    };
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Searches before checking time, so a request already logged is found even with a timeout
        // of 0.
        if (auto found = find()) return found;
        if (clock.elapsed() >= timeoutMs) return std::nullopt;
        // The requests come in on the server's thread; look again every few milliseconds
        // while the event loop keeps the browser going.
        QEventLoop loop;
        // The timer belongs to the local loop, so each wait lasts about 5 ms.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

std::optional<RecordedRequest> TestSite::waitForPath(const QByteArray& path, int timeoutMs) const {
    return waitForRequest([&](const RecordedRequest& r) { return r.path == path; }, timeoutMs);
}

// Unlike sessionFormhash, this never creates a hash; an unknown sid gives empty text.
QByteArray TestSite::formhashOf(const QByteArray& sid) const {
    std::lock_guard lock(mutex_);
    const auto found = formhashes_.find(sid);
    return found == formhashes_.end() ? QByteArray() : found->second;
}

// Forgets every session hash. The next sign page therefore hands out a new hash, and a client
// still sending an old one is refused with 403.
void TestSite::newDay() {
    std::lock_guard lock(mutex_);
    dayToken_ = "csrf-" + RandomHex(6);
    formhashes_.clear();
}

// Empty until the first sign request or newDay().
QByteArray TestSite::dayToken() const {
    std::lock_guard lock(mutex_);
    return dayToken_;
}

// Overrides the built-in page at exactly this path for every method, and drops any redirect
// Location set earlier for it.
void TestSite::setCannedAnswer(const QByteArray& path, CannedAnswer answer) {
    std::lock_guard lock(mutex_);
    cannedAnswers_[path] = std::move(answer);
    cannedLocations_.erase(path);
}

// Answers with the given status, for example 302, a Location header and the body "moved".
void TestSite::setCannedRedirect(const QByteArray& path, int status, const QByteArray& location) {
    std::lock_guard lock(mutex_);
    cannedAnswers_[path] = {status, "text/plain", "moved"};
    cannedLocations_[path] = location;
}

void TestSite::clearCannedAnswers() {
    std::lock_guard lock(mutex_);
    cannedAnswers_.clear();
    cannedLocations_.clear();
}

// The logger is called on a server thread.
void TestSite::setRequestLogger(std::function<void(const RecordedRequest&)> logger) {
    std::lock_guard lock(mutex_);
    logger_ = std::move(logger);
}

// Makes 8 hex characters the first time a sid is seen and returns the same ones after that, until
// newDay().
QByteArray TestSite::sessionFormhash(const QByteArray& sid) {
    std::lock_guard lock(mutex_);
    QByteArray& hash = formhashes_[sid];
    if (hash.isEmpty()) hash = RandomHex(4);
    return hash;
}

// The logger is copied under the lock and called after the lock is released, so it may call
// requests() itself.
void TestSite::record(const RecordedRequest& request) {
    std::function<void(const RecordedRequest&)> logger;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        logger = logger_;
    }
    if (logger) logger(request);
}

// Splits the target at the first '?': "/token?name=a&value=b" gives the path "/token" and the
// query "name=a&value=b". Logging comes before the canned and built-in answers, so canned replies
// and 404s are logged as well.
void TestSite::handle(const httplib::Request& in, httplib::Response& out) {
    RecordedRequest r;
    r.method = Bytes(in.method);
    const QByteArray target = Bytes(in.target);
    const qsizetype question = target.indexOf('?');
    r.path = question < 0 ? target : target.left(question);
    r.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (const auto& [name, value] : in.headers) {
        // httplib adds these of its own; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
            name == "LOCAL_PORT")
            continue;
        r.headers.append({Bytes(name), Bytes(value)});
    }
    r.body = Bytes(in.body);
    for (const auto& [name, value] : r.headers) {
        // Cookies from every Cookie header are merged in order.
        if (name.compare("Cookie", Qt::CaseInsensitive) == 0) r.cookies += ParseCookies(value);
    }
    record(r);

    const auto html = [&out](const QByteArray& page) { out.set_content(Std(page), kHtml); };
    const QByteArray& path = r.path;

    {
        // The lock covers only the canned lookup and is released before the built-in pages, some
        // of which sleep.
        std::lock_guard lock(mutex_);
        if (const auto canned = cannedAnswers_.find(path); canned != cannedAnswers_.end()) {
            out.status = canned->second.status;
            if (const auto location = cannedLocations_.find(path); location != cannedLocations_.end())
                out.set_header("Location", Std(location->second));
            out.set_content(Std(canned->second.body), Std(canned->second.contentType));
            return;
        }
    }

    if (path == "/") {
        html(Page("index", "<p>Lumtrell test site</p><a href=\"/form\">form</a>"));
    } else if (path == "/login") {
        // The user passes through Plain, so it cannot break the cookie or the page. remember lasts
        // 2,592,000 seconds (30 days), while sid has no Max-Age.
        const QByteArray user = Plain(r.queryValue("user"));
        out.set_header("Set-Cookie", Std("remember=" + user + "; Max-Age=2592000; Path=/"));
        out.set_header("Set-Cookie", Std("sid=" + RandomHex(8) + "; Path=/"));
        html(Page("welcome " + user, "<p>logged in as " + user + "</p>"));
    } else if (path == "/whoami") {
        const QByteArray user = r.hasCookie("remember") ? Plain(r.cookie("remember")) : "anonymous";
        html(Page("user " + user, "<p>" + user + "</p>"));
    } else if (path == "/form" || path == "/slowform") {
        // Holds a pool thread for two seconds before answering.
        if (path == "/slowform") std::this_thread::sleep_for(std::chrono::seconds(2));
        // A missing or fully stripped sid gets a new cookie. The same sid always sees the same
        // hash.
        QByteArray sid = Plain(r.cookie("sid"));
        if (sid.isEmpty()) {
            sid = RandomHex(8);
            out.set_header("Set-Cookie", Std("sid=" + sid + "; Path=/"));
        }
        const QByteArray hash = sessionFormhash(sid);
        html(Page("form",
                  "<form method=\"post\" action=\"/post\">"
                  "<input type=\"hidden\" name=\"formhash\" value=\"" +
                      hash +
                      "\">"
                      "<input type=\"text\" name=\"username\" value=\"\">"
                      "<input type=\"submit\" name=\"loginsubmit\" value=\"login\">"
                      "</form>"));
    } else if (path == "/framed-form") {
        html(Page("framed form", "<p>outer</p><iframe src=\"/form\"></iframe>"));
    } else if (path == "/crossframe") {
        html(Page("cross frame", "<p>outer</p><iframe src=\"http://localhost:" +
                                     QByteArray::number(port_) + "/form\"></iframe>"));
    } else if (path == "/fixed") {
        // Echoes the query's formhash, reduced by Plain.
        html(Page("fixed", "<input type=\"hidden\" name=\"formhash\" value=\"" +
                               Plain(r.queryValue("formhash")) + "\">"));
    } else if (path == "/post") {
        html(Page("posted", "<p>" + QByteArray::number(r.body.size()) + " bytes</p>"));
    } else if (path == "/token") {
        // The name defaults to formhash; both the name and the value are escaped as attributes.
        const QByteArray name = r.queryValue("name").isEmpty() ? "formhash" : r.queryValue("name");
        html(Page("token", "<input type=\"hidden\" name=\"" + AttributeText(name) +
                               "\" value=\"" + AttributeText(r.queryValue("value")) + "\">"));
    } else if (path == "/plus-token" || path == "/plus-post") {
        QByteArray sid = Plain(r.cookie("sid"));
        if (sid.isEmpty()) {
            sid = RandomHex(8);
            out.set_header("Set-Cookie", Std("sid=" + sid + "; Path=/"));
        }
        // The token ends in "+\". A client that posts it without percent-encoding the '+' has it
        // decoded as a space by FieldOf, and is refused with 403.
        const QByteArray token = sessionFormhash(sid) + "+\\";
        if (path == "/plus-token") {
            html(Page("sign in", "<form method=\"post\" action=\"/plus-post\">"
                                 "<input type=\"hidden\" name=\"formhash\" value=\"" +
                                     AttributeText(token) + "\"></form>"));
        } else if (r.formValue("formhash") == token) {
            html(Page("accepted", "<p>签到成功</p>"));
        } else {
            out.status = 403;
            html(Page("refused", "<p>会话已失效</p>"));
        }
    } else if (path == "/buttons") {
        html(Page("buttons",
                  "<form>"
                  "<input type=\"text\" name=\"textfield\" value=\"text-value\">"
                  "<input type=\"hidden\" name=\"hiddenfield\" value=\"hidden-value\">"
                  "<input type=\"button\" name=\"buttonfield\" value=\"button-value\">"
                  "<input type=\"submit\" name=\"submitfield\" value=\"submit-value\">"
                  "<input type=\"reset\" name=\"resetfield\" value=\"reset-value\">"
                  "<button type=\"button\" name=\"buttonelement\" value=\"button-element-value\">"
                  "press</button>"
                  "</form>"));
    } else if (path == "/frame") {
        html(Page("frame", "<p>outer</p><iframe name=\"inner\" src=\"/frame-inner\"></iframe>"));
    } else if (path == "/frame-inner") {
        html(Page("inner", "<input type=\"text\" name=\"innerfield\" value=\"inside-frame\">"));
    } else if (path == "/never") {
        // The first call writes the head and a field. After that, each call waits up to 500 ms in
        // 50 ms steps before writing one space, and it returns false once the site stops, so
        // stop() can join.
        auto stopping = stopping_;
        auto sentHead = std::make_shared<bool>(false);
        out.set_chunked_content_provider(
            kHtml, [stopping, sentHead](size_t, httplib::DataSink& sink) {
                if (!*sentHead) {
                    *sentHead = true;
                    const std::string head =
                        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                        "<title>never</title></head><body>"
                        "<input type=\"text\" name=\"neverfield\" value=\"still-loading\">\n";
                    return sink.write(head.data(), head.size());
                }
                // The document stays open: a blank now and then, until the browser hangs
                // up or the site stops.
                for (int i = 0; i < 10 && !stopping->load(); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                if (stopping->load()) return false;
                return sink.write(" ", 1);
            });
    } else if (path == "/long-title") {
        // A title of one million 'x' characters.
        html("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
             QByteArray(1'000'000, 'x') + "</title></head><body><p>long title</p></body></html>");
    } else if (path == "/stream") {
        // An endless document, sent as fast as the browser takes it.
        auto stopping = stopping_;
        // Offset 0 gets the head; every later call writes the same 64 KiB chunk, which is built
        // once.
        out.set_chunked_content_provider(kHtml, [stopping](size_t offset, httplib::DataSink& sink) {
            if (stopping->load()) return false;
            if (offset == 0) {
                const std::string head =
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>stream</title></head><body>";
                return sink.write(head.data(), head.size());
            }
            static const std::string chunk = [] {
                std::string text;
                while (text.size() < 64 * 1024) text += "<p>stream stream stream stream stream</p>\n";
                return text;
            }();
            return sink.write(chunk.data(), chunk.size());
        });
    } else if (path == "/endless") {
        auto stopping = stopping_;
        auto hangUps = endlessHangUps_;
        // A missing code gives 0, so any code outside 200 to 599 falls back to 200.
        const int code = r.queryValue("code").toInt();
        out.status = code >= 200 && code <= 599 ? code : 200;
        // The second lambda runs when the response ends; while the site is not stopping, each end
        // counts as a hang-up.
        out.set_chunked_content_provider(
            "text/plain", [stopping](size_t, httplib::DataSink& sink) {
                static const std::string chunk(16 * 1024, 'x');
                // A little at a time, so that a client that keeps it all grows, not explodes.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // 16 KiB about every millisecond, until the site stops or a write fails.
                return !stopping->load() && sink.write(chunk.data(), chunk.size());
            },
            [stopping, hangUps](bool) {
                if (!stopping->load()) ++*hangUps;
            });
    } else if (path == "/alert") {
        html(Page("alert", DialogScript("alert")));
    } else if (path == "/dialog") {
        QByteArray kind = r.queryValue("kind");
        // Anything else becomes "alert", so DialogScript only ever receives the fixed words.
        if (kind != "confirm" && kind != "prompt") kind = "alert";
        html(Page("dialog " + kind, DialogScript(kind)));
    } else if (path == "/dialog-done") {
        html(Page("done", ""));
    } else if (path == "/leave") {
        // Asks the browser to confirm before leaving, and renames the page "leave clicked" on any
        // mouse press.
        html(Page("leave",
                  "<p>unsaved work</p><script>"
                  "window.addEventListener('beforeunload', function (e) {"
                  " e.preventDefault(); e.returnValue = 'stay'; });"
                  "document.addEventListener('mousedown', function () {"
                  " document.title = 'leave clicked'; });"
                  "</script>"));
    } else if (path == "/basic") {
        // Built from kBasicUser and kBasicPassword; for a user "u" and password "p" this would be
        // "Basic dTpw".
        const QByteArray expected =
            "Basic " + QByteArray(QByteArray(kBasicUser) + ':' + kBasicPassword).toBase64();
        if (r.header("Authorization") == expected) {
            html(Page("basic ok", "<p>welcome</p>"));
        } else {
            out.status = 401;
            out.set_header("WWW-Authenticate",
                           Std("Basic realm=\"" + QByteArray(kBasicRealm) + "\""));
            html(Page("unauthorized", "<p>who are you?</p>"));
        }
    } else if (path == "/download") {
        out.set_header("Content-Disposition", "attachment; filename=\"file.bin\"");
        out.set_content("not to be saved", "application/octet-stream");
    } else if (path == "/ticker") {
        // Requests /tick every 100 ms. /tick has no page of its own, so it gets a 404 but is still
        // logged.
        html(Page("ticker", "<script>setInterval(function () { fetch('/tick'); }, 100);</script>"));
    } else if (path == "/busy") {
        html(BusyPage());
    } else if (path == "/turns-login") {
        // A forum page on the first visit; a login form once the visit's cookie came back.
        if (r.hasCookie("turns")) {
            html(Page("login", "<form method=\"post\" action=\"/login\">"
                               "<input name=\"user\"><input type=\"password\" name=\"pw\">"
                               "</form>"));
        } else {
            // The cookie's Path keeps it to this page, so the second visit here sees the login
            // form.
            out.set_header("Set-Cookie", "turns=1; Path=/turns-login");
            html(Page("forum", "<p>welcome back</p><input type=\"password\" hidden>"));
        }
    } else if (path == "/sign-page" || path == "/sign-form" || path == "/sign-link" || path == "/api/sign" ||
               path == "/api/xhr-sign") {
        // All five sign paths share one sid cookie and its hash, and the day token is created on
        // first use.
        QByteArray sid = Plain(r.cookie("sid"));
        if (sid.isEmpty()) {
            sid = RandomHex(8);
            out.set_header("Set-Cookie", Std("sid=" + sid + "; Path=/"));
        }
        const QByteArray hash = sessionFormhash(sid);
        QByteArray token;
        {
            std::lock_guard lock(mutex_);
            if (dayToken_.isEmpty()) dayToken_ = "csrf-" + RandomHex(6);
            token = dayToken_;
        }
        // hash() in the page reads the first formhash, the one outside the form. beaconSign
        // requests /counter before signing.
        if (path == "/sign-page") {
            html(Page("sign page",
                      "<meta name=\"csrf-token\" content=\"" + token + "\">"
                      "<input type=\"hidden\" name=\"formhash\" value=\"" + hash + "\">"
                      "<form method=\"post\" action=\"/sign-form\">"
                      "<input type=\"hidden\" name=\"formhash\" value=\"" + hash + "\">"
                      "<input type=\"hidden\" name=\"qdmode\" value=\"1\">"
                      "<button type=\"submit\" id=\"form-sign\" name=\"signsubmit\" value=\"yes\">form</button>"
                      "</form>"
                      "<a id=\"link-sign\" href=\"/sign-link?formhash=" + hash + "&amp;mode=link\">link</a>"
                      "<button id=\"fetch-sign\" onclick=\"fetchSign()\">fetch</button>"
                      "<button id=\"xhr-sign\" onclick=\"xhrSign()\">xhr</button>"
                      "<button id=\"beacon-sign\" onclick=\"beaconSign()\">beacon</button>"
                      "<p id=\"said\"></p>"
                      "<script>\n"
                      "function token() { return document.querySelector('meta[name=csrf-token]').content; }\n"
                      "function hash() { return document.getElementsByName('formhash')[0].value; }\n"
                      "function fetchSign() {\n"
                      "  return fetch('/api/sign', { method: 'POST', headers: { 'Content-Type': 'application/json',\n"
                      "    'X-CSRF-Token': token() }, body: JSON.stringify({ formhash: hash(), mood: 'kx' }) })\n"
                      "    .then(function (r) { return r.text(); })\n"
                      "    .then(function (t) { document.getElementById('said').textContent = t; });\n"
                      "}\n"
                      "function xhrSign() {\n"
                      "  var x = new XMLHttpRequest();\n"
                      "  x.open('POST', '/api/xhr-sign');\n"
                      "  x.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
                      "  x.setRequestHeader('X-Requested-With', 'XMLHttpRequest');\n"
                      "  x.onload = function () { document.getElementById('said').textContent = x.responseText; };\n"
                      "  x.send('formhash=' + encodeURIComponent(hash()) + '&mood=kx');\n"
                      "}\n"
                      "function beaconSign() { fetch('/counter?c=1'); fetchSign(); }\n"
                      "</script>"));
            // Returning here keeps the page from going through the checks below.
            return;
        }
        QByteArray sent;
        bool tokenOk = true;
        // The link sends the hash in its query, /api/sign in a JSON body, and the rest in a
        // urlencoded body. Only /api/sign also has to carry the day token in X-CSRF-Token.
        if (path == "/sign-link") {
            sent = r.queryValue("formhash");
        } else if (path == "/api/sign") {
            sent = QJsonDocument::fromJson(r.body).object().value("formhash").toString().toUtf8();
            tokenOk = r.header("X-CSRF-Token") == token;
        } else {
            sent = r.formValue("formhash");
        }
        // Accepted only when the sent hash equals the session's non-empty hash.
        const bool ok = tokenOk && !hash.isEmpty() && sent == hash;
        out.status = ok ? 200 : 403;
        // /api/ paths answer in JSON and the others in HTML, each with 200 or 403.
        if (path.startsWith("/api/")) {
            out.set_content(ok ? Std(QByteArray(R"({"code":0,"msg":"\u7b7e\u5230\u6210\u529f"})"))
                               : Std(QByteArray(R"({"code":1,"msg":"\u7b7e\u5230\u5931\u8d25"})")),
                            "application/json");
        } else {
            html(ok ? Page("\xe7\xad\xbe\xe5\x88\xb0\xe6\x88\x90\xe5\x8a\x9f", "<p>ok</p>")
                    : Page("\xe7\xad\xbe\xe5\x88\xb0\xe5\xa4\xb1\xe8\xb4\xa5", "<p>refused</p>"));
        }
    } else if (path == "/counter") {
        // An empty answer; the request matters only as an entry in the log.
        out.set_content("", "text/plain");
    } else if (path == "/slow") {
        // Holds a pool thread for 2.5 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        html(Page("slow", "<p>slow page</p>"));
    } else if (path == "/sign-answer") {
        // The extra spaces around the points text are kept as they are.
        html(Page("sign in", "<div>\xe7\xad\xbe\xe5\x88\xb0\xe6\x88\x90\xe5\x8a\x9f</div>"
                             "<p>  points   +2 </p>"));
    } else if (path == "/echo") {
        // A POST with a 5-byte body gives the title "echo POST" and the body "<p>5</p>".
        html(Page("echo " + r.method, "<p>" + QByteArray::number(r.body.size()) + "</p>"));
    } else if (path == "/status") {
        const int code = r.queryValue("code").toInt();
        // A missing code gives 0, so anything outside 100 to 599 becomes 500.
        out.status = code >= 100 && code <= 599 ? code : 500;
        html(Page("status " + QByteArray::number(out.status), "<p>status page</p>"));
    } else if (path == "/console") {
        // Each message carries the page title after its sid= prefix.
        html(Page("console", "<p>console</p><script>\n"
                             "console.log('console from page: sid=log-' + document.title);\n"
                             "console.warn('console from page: sid=warn-' + document.title);\n"
                             "console.error('console from page: sid=error-' + document.title);\n"
                             "</script>"));
    } else if (path == "/hostile") {
        // The markup holds "genuine-hash", but the page's script replaces getElementsByName, the
        // input value getter, getAttribute and JSON.stringify. Script that reads through them in
        // the page therefore sees "forged", and the title becomes "hostile forged".
        html(Page("hostile",
                  "<input type=\"hidden\" name=\"formhash\" value=\"genuine-hash\">"
                  "<script>\n"
                  "var forged = { name: 'formhash', id: '', type: 'hidden', value: 'forged',\n"
                  "  getAttribute: function () { return 'forged'; } };\n"
                  "document.getElementsByName = function () { return [forged]; };\n"
                  "Document.prototype.getElementsByName = document.getElementsByName;\n"
                  "Object.defineProperty(HTMLInputElement.prototype, 'value', {\n"
                  "  configurable: true, get: function () { return 'forged'; },\n"
                  "  set: function () {} });\n"
                  "Element.prototype.getAttribute = function () { return 'forged'; };\n"
                  "JSON.stringify = function () { return '{\"forged\":true}'; };\n"
                  "document.title = 'hostile ' + document.getElementsByName('formhash')[0].value;\n"
                  "</script>"));
    } else {
        // Unknown paths get 404, after they have been logged.
        out.status = 404;
        html(Page("not found", ""));
    }
}

}  // namespace lumtrell::test
