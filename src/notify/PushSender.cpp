#include "notify/PushSender.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace lumtrell {

namespace {

// The failure in words of our own: Qt's error texts name the address, which may hold a
// token.
QString ProblemOf(QNetworkReply::NetworkError error, int status, bool timedOut, int timeoutMs) {
    if (timedOut) return PushSender::tr("%1秒内无回答").arg(timeoutMs / 1000.0);
    if (status >= 400) return QStringLiteral("HTTP %1").arg(status);
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return PushSender::tr("连接被拒绝");
        case QNetworkReply::HostNotFoundError:
            return PushSender::tr("找不到主机");
        case QNetworkReply::RemoteHostClosedError:
            return PushSender::tr("对方断开了连接");
        case QNetworkReply::SslHandshakeFailedError:
            return PushSender::tr("TLS 握手失败");
        default:
            break;
    }
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return PushSender::tr("网络错误（%1）")
        .arg(name != nullptr ? QString::fromLatin1(name) : QString::number(error));
}

int PortOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QStringLiteral("https") ? 443 : scheme == QStringLiteral("http") ? 80 : -1);
}

// Whether a redirect's target is where the push was sent: the same scheme, host and port.
// Two names of one machine ("127.0.0.1", "localhost") are two hosts.
bool SameHost(const QUrl& sent, const QUrl& target) {
    return sent.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           sent.host().compare(target.host(), Qt::CaseInsensitive) == 0 && PortOf(sent) == PortOf(target);
}

// What is known of a push's answer while it comes in.
struct Answer {
    bool timedOut = false;
    QUrl movedTo;             // where a redirect points, resolved
    int redirectStatus = 0;
    bool cut = false;         // the answer's start was in, and the rest was not read
    QByteArray start;
};

// The request a redirect asks for: 307 and 308 repeat it as it was; 301, 302 and 303 turn
// anything but GET and HEAD into a GET without a body, as browsers do.
PushRequest Redirected(const PushRequest& request, const QUrl& target, int status) {
    PushRequest next = request;
    next.url = target;
    if (status != 307 && status != 308 && request.method != "GET" && request.method != "HEAD") {
        next.method = "GET";
        next.body.clear();
        next.headers.removeIf([](const auto& header) { return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
    }
    return next;
}

}  // namespace

PushSender::PushSender(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {
    // Pushes in flight when the program quits get a short while to reach their service.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { WaitForInFlight(kQuitWaitMs); });
}

PushSender::~PushSender() = default;

void PushSender::Send(const PushRequest& pushRequest, std::function<void(const PushOutcome&)> done) {
    Make(pushRequest, pushRequest.url, QDeadlineTimer(timeoutMs_), timeoutMs_, kMaxRedirects, std::move(done));
}

void PushSender::Make(const PushRequest& pushRequest, const QUrl& origin, QDeadlineTimer deadline, int timeoutMs,
                      int redirectsLeft, std::function<void(const PushOutcome&)> done) {
    QNetworkRequest request(pushRequest.url);
    for (const auto& [name, value] : pushRequest.headers) request.setRawHeader(name, value);
    // No cookie goes with a push, and none is kept from its answer.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The answer comes as it is: compressed, a few bytes could unpack to megabytes before
    // the first of them is read.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect is taken here, not by Qt, which now and then fails one that repeats a body.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = pushRequest.method == "GET"
                               ? network_->get(request)
                               : network_->sendCustomRequest(request, pushRequest.method, pushRequest.body);
    ++inFlight_;
    auto answer = std::make_shared<Answer>();
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, answer] {
        answer->timedOut = true;
        reply->abort();
    });
    timer->start(std::max<qint64>(deadline.remainingTime(), 0));
    connect(reply, &QNetworkReply::redirected, reply, [reply, answer, sent = pushRequest.url](const QUrl& target) {
        answer->movedTo = sent.resolved(target);
        answer->redirectStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->abort();
    });
    // The answer that counts is held a little at a time. Not a redirect's: Qt reads all of
    // that before it tells of the redirect.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 300 || status >= 400) reply->setReadBufferSize(kAnswerReadLimit);
    });
    // Once the status and the answer's start are in, the rest is not waited for.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, answer] {
        answer->start += reply->read(kAnswerStartBytes - answer->start.size());
        if (answer->start.size() < kAnswerStartBytes) return;
        answer->cut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, answer, pushRequest, origin, deadline, timeoutMs, redirectsLeft, done = std::move(done)]() mutable {
        reply->deleteLater();
        // A push carries its token in a header, its body or its address: it follows a
        // redirect only on the host it was sent to, never to another scheme, host or port.
        const bool redirected = answer->movedTo.isValid() && !answer->timedOut;
        const bool offHost = redirected && !SameHost(origin, answer->movedTo);
        if (redirected && !offHost && redirectsLeft > 0) {
            // The next request is on its way before this one ends: a wait for the pushes in
            // flight does not end between the two.
            Make(Redirected(pushRequest, answer->movedTo, answer->redirectStatus), origin, deadline, timeoutMs,
                 redirectsLeft - 1, std::move(done));
            --inFlight_;
            return;
        }
        --inFlight_;
        PushOutcome outcome;
        outcome.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen() && answer->start.size() < kAnswerStartBytes)
            answer->start += reply->read(kAnswerStartBytes - answer->start.size());
        outcome.answerStart = answer->start;
        const bool answered = reply->error() == QNetworkReply::NoError ||
                              (answer->cut && reply->error() == QNetworkReply::OperationCanceledError);
        outcome.ok = !answer->timedOut && !redirected && answered && outcome.httpStatus < 400;
        if (offHost) {
            outcome.problem = tr("重定向到其他主机，未跟随");
        } else if (redirected) {
            outcome.problem = ProblemOf(QNetworkReply::TooManyRedirectsError, 0, false, timeoutMs);
        } else if (!outcome.ok) {
            outcome.problem = ProblemOf(reply->error(), outcome.httpStatus, answer->timedOut, timeoutMs);
        }
        if (done) done(outcome);
    });
}

void PushSender::WaitForInFlight(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (inFlight_ > 0 && waited.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace lumtrell
