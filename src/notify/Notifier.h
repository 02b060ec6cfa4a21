#pragma once
// What is worth a push, and its sending. A rule's verdict and a rule that needs the user
// each become one message per rule per change of state, with the verdict's reason; a site's
// page that fails or looks signed out one per site: failures only (signed out, a check, the
// day's tries used, a failure, a page that fails), or everything. The daily digest goes out
// at its time while a run is going, once the pass under way (and its sign-ins) has ended.
// A push that fails is written to the run record ("通知失败：…") and tried once more a
// minute later; nothing here waits for a push.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>
#include <map>

#include "cycle/RunClock.h"
#include "notify/NotifySettings.h"
#include "notify/PushRequest.h"
#include "notify/PushSender.h"
#include "record/RunEvent.h"
#include "signin/Verdict.h"

class QTimer;

namespace lumtrell {

class RunRecord;

class Notifier : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryDelayMs = 60'000;
    static constexpr int kDigestLookMs = 20'000;

    // The record and the clock must outlive the notifier.
    Notifier(RunRecord& record, RunClock& clock, QObject* parent = nullptr);

    void setSettings(const NotifySettings& settings);
    const NotifySettings& settings() const { return settings_; }
    PushSender& sender() { return *sender_; }
    void setRetryDelayMs(int ms) { retryDelayMs_ = ms; }
    // Each rule's site slot (rule is 1-based), and the day's digest as the rules' results
    // tell it (DayDigestText).
    void setRules(std::function<int(int rule)> siteOfRule, std::function<QString()> digestText);

    // A rule got its verdict (RunGatherer::signInJudged), for the reason given.
    void RuleJudged(int rule, Verdict verdict, const QString& reason = QString());
    // A pass began (true) or ended: a digest due meanwhile waits for its end.
    void setPassRunning(bool running);
    // A rule needs the user (SignInSchedule::needsUser): the day's last try was used.
    void RuleNeedsUser(int rule, Verdict verdict);
    // An event of the run record: a site load tells how its page stands.
    void EventAdded(const RunEvent& event);
    // A run began (true) or ended: the digest goes out only during one.
    void setRunActive(bool active);
    // Looks whether the digest's time has come since the last look (a timer calls it, every
    // kDigestLookMs while a digest may go out: a run going, a digest time set and a channel
    // on; at no other time).
    void Look();
    // The day's sign-ins: "今日签到 6/8 成功，站点3 需要登录，站点5 待签".
    QString DigestText() const;

    // Sends the message now; a failure is recorded and tried once more after the retry
    // delay. Nothing is sent while notifications are off.
    void Push(const PushMessage& message);

signals:
    // A message went to the sender (before its answer).
    void pushed(const lumtrell::PushMessage& message);

private:
    // What was last said about a site (or a rule without one).
    enum class State { None, Good, PageFailed, SignedOut, NeedsCheck, OutOfTries, Failed, NetworkError, Unknown };
    struct Said {
        State state = State::None;
        QDate day;
    };
    void Tell(int key, State state, bool byRule, const QString& title, const QString& text, int site,
              const QString& word);
    void Send(const PushMessage& message, int triesLeft);
    void RecordFailure(const PushMessage& message, const QString& where, const QString& problem, bool again);
    int KeyOf(int rule) const;
    void LookWhileADigestMayGoOut();

    RunRecord& record_;
    RunClock& clock_;
    PushSender* sender_;
    QTimer* digestTimer_;
    NotifySettings settings_;
    int retryDelayMs_ = kRetryDelayMs;
    std::function<int(int)> siteOfRule_;
    std::function<QString()> digestText_;
    bool passRunning_ = false;
    bool digestHeld_ = false;
    std::map<int, Said> said_;
    bool runActive_ = false;
    QDateTime lastLook_;
    QDate digestDay_;
};

}  // namespace lumtrell
