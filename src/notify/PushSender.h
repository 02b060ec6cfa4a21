#pragma once
// Sends push requests with a network access manager of its own: no browser box, no site's
// cookie, no cookie kept from a push either. Every request is asynchronous and has
// timeoutMs to answer; the caller hears of its outcome later. A program that quits waits
// at most kQuitWaitMs for the pushes still on their way. A redirect is followed only on the
// host a push was sent to. The outcome comes from the answer's status and its first
// kAnswerStartBytes: the rest of an answer is never read.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <functional>

#include "notify/PushRequest.h"

class QNetworkAccessManager;

namespace lumtrell {

struct PushOutcome {
    bool ok = false;
    int httpStatus = 0;     // 0 without an answer
    QString problem;        // why it failed: "连接被拒绝", "10秒内无回答", "HTTP 500",
                            // "重定向到其他主机，未跟随"
    QByteArray answerStart; // the first bytes of the service's answer
};

class PushSender : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10'000;
    static constexpr int kQuitWaitMs = 2'000;
    static constexpr int kAnswerStartBytes = 300;
    // The most of an answer held at once while its start comes in.
    static constexpr int kAnswerReadLimit = 4096;
    // Redirects a push follows on its own host; one more fails it.
    static constexpr int kMaxRedirects = 5;

    explicit PushSender(QObject* parent = nullptr);
    ~PushSender() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }

    // Makes the request; done is called once, from the event loop, with what came of it.
    void Send(const PushRequest& request, std::function<void(const PushOutcome&)> done);
    // How many requests have not ended yet.
    int inFlight() const { return inFlight_; }
    // Keeps the event loop going until no request is on its way or ms have passed.
    void WaitForInFlight(int ms);

private:
    // One request of a push: the first, or one a redirect asks for. origin is where the
    // push was sent; the deadline and timeoutMs are the push's own.
    void Make(const PushRequest& request, const QUrl& origin, QDeadlineTimer deadline, int timeoutMs,
              int redirectsLeft, std::function<void(const PushOutcome&)> done);

    QNetworkAccessManager* network_;
    int timeoutMs_ = kTimeoutMs;
    int inFlight_ = 0;
};

}  // namespace lumtrell
