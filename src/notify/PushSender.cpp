#include "notify/PushSender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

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

}  // namespace

PushSender::PushSender(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {
    // Pushes in flight when the program quits get a short while to reach their service.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { WaitForInFlight(kQuitWaitMs); });
}

PushSender::~PushSender() = default;

void PushSender::Send(const PushRequest& pushRequest, std::function<void(const PushOutcome&)> done) {
    QNetworkRequest request(pushRequest.url);
    for (const auto& [name, value] : pushRequest.headers) request.setRawHeader(name, value);
    // No cookie goes with a push, and none is kept from its answer.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = pushRequest.method == "GET"
                               ? network_->get(request)
                               : network_->sendCustomRequest(request, pushRequest.method, pushRequest.body);
    ++inFlight_;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    const int timeoutMs = timeoutMs_;
    auto timedOut = std::make_shared<bool>(false);
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, timedOut, timeoutMs, done = std::move(done)] {
        --inFlight_;
        PushOutcome outcome;
        outcome.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen()) outcome.answerStart = reply->read(kAnswerStartBytes);
        outcome.ok = !*timedOut && reply->error() == QNetworkReply::NoError && outcome.httpStatus < 400;
        if (!outcome.ok) outcome.problem = ProblemOf(reply->error(), outcome.httpStatus, *timedOut, timeoutMs);
        reply->deleteLater();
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
