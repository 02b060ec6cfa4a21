/*
 * Turns rule verdicts and site-load events into pushes. For each key it keeps the last state said
 * and its day, so a repeat stays quiet, and it drops successes unless everything is on. A digest
 * timer runs only while a digest may go out; each Look checks whether the digest time fell between
 * the previous look and now. A pass under way holds the digest until setPassRunning(false). Push
 * emits pushed and hands the message to the sender; a failed send is recorded and sent once more
 * after retryDelayMs_.
 */
#include "notify/Notifier.h"

#include <QTimer>
#include <utility>

#include "config/SiteNames.h"
#include "config/SiteSlots.h"
#include "record/RunRecord.h"
#include "signin/RuleSchedule.h"
#include "signin/RuleWords.h"

namespace lumtrell {

namespace {

// Rules without a site slot are told apart from the slots.
constexpr int kRuleKeyBase = 100;

}  // namespace

Notifier::Notifier(RunRecord& record, RunClock& clock, QObject* parent)
    : QObject(parent), record_(record), clock_(clock), sender_(new PushSender(this)), digestTimer_(new QTimer(this)) {
    connect(digestTimer_, &QTimer::timeout, this, &Notifier::Look);
}

void Notifier::setSettings(const NotifySettings& settings) {
    settings_ = settings;
    LookWhileADigestMayGoOut();
}

// Matches the timer to whether a digest may go out. When nothing changes it returns at once, so a
// running timer and lastLook_ are left alone.
void Notifier::LookWhileADigestMayGoOut() {
    const bool may = runActive_ && settings_.digestTime && settings_.channel != Channel::Off;
    if (may == digestTimer_->isActive()) return;
    if (!may) {
        digestTimer_->stop();
        return;
    }
    // A time that passed while no digest could go out does not count.
    lastLook_ = clock_.now();
    digestTimer_->start(kDigestLookMs);
}

void Notifier::setRules(std::function<int(int rule)> siteOfRule, std::function<QString()> digestText) {
    siteOfRule_ = std::move(siteOfRule);
    digestText_ = std::move(digestText);
}

// Each rule is told of on its own, apart from its site's pages.
int Notifier::KeyOf(int rule) const { return kRuleKeyBase + rule; }

// A rule with no site function counts as site 0. Rule states are kept under key 100 + rule (rule 2
// under 102), apart from the site slots.
void Notifier::RuleJudged(int rule, Verdict verdict, const QString& reason) {
    const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
    const QString name = RuleNameText(rule, site);
    // What went wrong says why; a success is said plainly.
    const bool plain = reason.isEmpty() || CountsAsDone(verdict) || reason == VerdictText(verdict);
    //: A verdict and its reason: "Failed (HTTP 403)".
    const QString word = plain ? VerdictText(verdict) : tr("%1（%2）").arg(VerdictText(verdict), reason);
    //: A sign-in rule and its verdict: "Rule 2 (Site 3): Signed in".
    QString text = tr("%1：%2").arg(name, word);
    State state = State::Unknown;
    switch (verdict) {
        case Verdict::SignedIn:
        case Verdict::AlreadySigned:
            state = State::Good;
            break;
        case Verdict::SignedOut:
            state = State::SignedOut;
            text = NeedsUserText(rule, site, verdict, word);
            break;
        case Verdict::NeedsCheck:
            state = State::NeedsCheck;
            text = NeedsUserText(rule, site, verdict, word);
            break;
        case Verdict::NetworkError:
            state = State::NetworkError;
            text = tr("%1：%2，稍后自动再试").arg(name, word);
            break;
        case Verdict::Failed:
            state = State::Failed;
            break;
        case Verdict::Unknown:
            state = State::Unknown;
            break;
    }
    Tell(KeyOf(rule), state, true, tr("Lumtrell 签到"), text, site, word);
}

// Other verdicts are said as OutOfTries. RuleJudged never sets that state, so Tell does not drop
// them as a repeat of the verdict already told.
void Notifier::RuleNeedsUser(int rule, Verdict verdict) {
    // Signed out and a check are told with the verdict itself.
    if (verdict == Verdict::SignedOut || verdict == Verdict::NeedsCheck) return;
    const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
    Tell(KeyOf(rule), State::OutOfTries, true, tr("Lumtrell 签到"), NeedsUserText(rule, site, verdict), site,
         VerdictText(verdict));
}

// Only finished loads of a site slot count. They are kept under the slot with byRule false, so a
// page that fails day after day is said once, until its state changes.
void Notifier::EventAdded(const RunEvent& event) {
    if (event.kind != EventKind::SiteLoad || !IsSiteSlot(event.slot)) return;
    if (event.result == EventResult::NotSent || event.result == EventResult::Unfinished) return;
    const QString site = SiteLabel(event.slot);
    const QString title = tr("Lumtrell 站点");
    if (event.result == EventResult::Failed) {
        Tell(event.slot, State::PageFailed, false, title, tr("%1：页面载入失败").arg(site),
             event.slot, tr("载入失败"));
    } else if (event.signedOut) {
        Tell(event.slot, State::SignedOut, false, title,
             tr("%1：页面疑似已退出登录，请在%1的页面登录").arg(site), event.slot,
             VerdictText(Verdict::SignedOut));
    } else {
        // A page that loads says nothing of a rule's state; it ends a page's own trouble.
        const State before = said_[event.slot].state;
        // A first load, or a good load after a good one, says nothing.
        if (before == State::PageFailed || before == State::SignedOut)
            Tell(event.slot, State::Good, false, title, tr("%1：页面恢复正常").arg(site),
                 event.slot, tr("正常"));
    }
}

void Notifier::Tell(int key, State state, bool byRule, const QString& title, const QString& text, int site,
                    const QString& word) {
    Said& said = said_[key];
    const QDate today = clock_.now().date();
    // A rule's state is new each day (a day's sign-in is news again); a page's lasts.
    if (said.state == state && (!byRule || said.day == today)) return;
    // Recorded before the failures-only filter, so a success that is not sent still counts as
    // said.
    said = {state, today};
    const bool failure = state == State::PageFailed || state == State::SignedOut || state == State::NeedsCheck ||
                         state == State::OutOfTries || state == State::Failed;
    if (!failure && !settings_.everything) return;
    Push({title, text, site, word, clock_.now()});
}

void Notifier::setRunActive(bool active) {
    runActive_ = active;
    lastLook_ = clock_.now();
    LookWhileADigestMayGoOut();
}

// lastLook_ moves to now before the checks. With a digest time of 21:30, looks at 21:29:50 and
// 21:30:10 give last < 21:30 <= now, so the digest is due. digestDay_ then stops a second digest
// that day.
void Notifier::Look() {
    const QDateTime now = clock_.now();
    const QDateTime last = lastLook_;
    lastLook_ = now;
    if (!runActive_ || !settings_.digestTime || settings_.channel == Channel::Off || !last.isValid()) return;
    const QDateTime at(now.date(), *settings_.digestTime);
    if (last < at && at <= now && digestDay_ != now.date()) {
        digestDay_ = now.date();
        // Mid-pass the rules still to come would read as not signed: the digest waits.
        if (passRunning_) {
            digestHeld_ = true;
            return;
        }
        Push({tr("Lumtrell 每日汇总"), DigestText(), 0, QString(), now});
    }
}

// std::exchange reads and clears digestHeld_ together. A held digest therefore goes out once, at
// the first pass end after it was held, and only if a run is still on and the channel is on.
void Notifier::setPassRunning(bool running) {
    passRunning_ = running;
    if (running || !std::exchange(digestHeld_, false)) return;
    if (runActive_ && settings_.channel != Channel::Off)
        Push({tr("Lumtrell 每日汇总"), DigestText(), 0, QString(), clock_.now()});
}

QString Notifier::DigestText() const { return digestText_ ? digestText_() : QString(); }

void Notifier::Push(const PushMessage& message) {
    if (settings_.channel == Channel::Off) return;
    emit pushed(message);
    Send(message, 1);
}

// settings_ is copied so that the request, the shown address and the masking of the answer all use
// the settings at send time. Push passes triesLeft 1; the retry sends with 0, and its failure is
// recorded without another try.
void Notifier::Send(const PushMessage& message, int triesLeft) {
    const NotifySettings settings = settings_;
    const BuiltPush built = BuildPush(settings, message);
    const QString where = ChannelName(settings.channel);
    if (!built.request) {
        RecordFailure(message, where, built.problem, false);
        return;
    }
    const QString shownWhere = where + QLatin1Char(' ') + MaskedAddress(built.request->url.toString());
    sender_->Send(*built.request, [this, message, settings, shownWhere, triesLeft](const PushOutcome& outcome) {
        if (outcome.ok) return;
        const bool again = triesLeft > 0;
        RecordFailure(message, shownWhere, WithoutSecrets(outcome.problem, settings), again);
        if (again) {
            QTimer::singleShot(retryDelayMs_, this, [this, message, triesLeft] {
                // Notifications turned off meanwhile send nothing more.
                if (settings_.channel != Channel::Off) Send(message, triesLeft - 1);
            });
        }
    });
}

void Notifier::RecordFailure(const PushMessage& message, const QString& where, const QString& problem, bool again) {
    RunEvent event;
    event.time = clock_.now();
    event.kind = EventKind::Notice;
    event.requested = where;
    event.result = EventResult::Failed;
    event.resultText = again ? tr("%1，1分钟后再试").arg(problem) : problem;
    event.title = message.title;
    record_.Add(event);
}

}  // namespace lumtrell
