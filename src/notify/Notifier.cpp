#include "notify/Notifier.h"

#include <QTimer>

#include "config/SiteSlots.h"
#include "record/RunRecord.h"
#include "signin/RuleSchedule.h"

namespace lumtrell {

namespace {

// Rules without a site slot are told apart from the slots.
constexpr int kRuleKeyBase = 100;

QString DigestWord(Verdict verdict) {
    switch (verdict) {
        case Verdict::SignedOut:
            return Notifier::tr("需要登录");
        case Verdict::NeedsCheck:
            return Notifier::tr("需要验证");
        default:
            return VerdictText(verdict);
    }
}

bool SignedInToday(Verdict verdict) { return verdict == Verdict::SignedIn || verdict == Verdict::AlreadySigned; }

}  // namespace

Notifier::Notifier(RunRecord& record, RunClock& clock, QObject* parent)
    : QObject(parent), record_(record), clock_(clock), sender_(new PushSender(this)), digestTimer_(new QTimer(this)) {
    connect(digestTimer_, &QTimer::timeout, this, &Notifier::Look);
}

void Notifier::setSettings(const NotifySettings& settings) {
    settings_ = settings;
    LookWhileADigestMayGoOut();
}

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

void Notifier::setRules(std::function<int(int rule)> siteOfRule, std::function<int()> ruleCount,
                        DayVerdict dayVerdict) {
    siteOfRule_ = std::move(siteOfRule);
    ruleCount_ = std::move(ruleCount);
    dayVerdict_ = std::move(dayVerdict);
}

int Notifier::KeyOf(int rule) const {
    const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
    return IsSiteSlot(site) ? site : kRuleKeyBase + rule;
}

QString Notifier::RuleName(int rule) const {
    const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
    return tr("签到规则%1（站点%2）").arg(rule).arg(site);
}

void Notifier::RuleJudged(int rule, Verdict verdict) {
    const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
    const QString name = RuleName(rule);
    const QString word = VerdictText(verdict);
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
            text = tr("%1：%2，请在站点%3的页面登录").arg(name, word, QString::number(site));
            break;
        case Verdict::NeedsCheck:
            state = State::NeedsCheck;
            text = tr("%1：%2，请在站点%3的页面完成验证后点立即签到")
                       .arg(name, word, QString::number(site));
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

void Notifier::RuleNeedsUser(int rule, Verdict verdict) {
    // Signed out and a check are told with the verdict itself.
    if (verdict == Verdict::SignedOut || verdict == Verdict::NeedsCheck) return;
    const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
    Tell(KeyOf(rule), State::OutOfTries, true, tr("Lumtrell 签到"),
         tr("%1：今日%2次尝试均未成功（%3）")
             .arg(RuleName(rule), QString::number(kMaxTriesPerDay), VerdictText(verdict)),
         site, VerdictText(verdict));
}

void Notifier::EventAdded(const RunEvent& event) {
    if (event.kind != EventKind::SiteLoad || !IsSiteSlot(event.slot)) return;
    if (event.result == EventResult::NotSent || event.result == EventResult::Unfinished) return;
    const int site = event.slot;
    const QString title = tr("Lumtrell 站点");
    if (event.result == EventResult::Failed) {
        Tell(event.slot, State::PageFailed, false, title, tr("站点%1：页面载入失败").arg(site),
             event.slot, tr("载入失败"));
    } else if (event.signedOut) {
        Tell(event.slot, State::SignedOut, false, title,
             tr("站点%1：页面疑似已退出登录，请在站点%1的页面登录").arg(site), event.slot,
             VerdictText(Verdict::SignedOut));
    } else {
        // A page that loads says nothing of a rule's state; it ends a page's own trouble.
        const State before = said_[event.slot].state;
        if (before == State::PageFailed || before == State::SignedOut)
            Tell(event.slot, State::Good, false, title, tr("站点%1：页面恢复正常").arg(site),
                 event.slot, tr("正常"));
    }
}

void Notifier::Tell(int key, State state, bool byRule, const QString& title, const QString& text, int site,
                    const QString& word) {
    Said& said = said_[key];
    const QDate today = clock_.now().date();
    // A rule's state is new each day (a day's sign-in is news again); a page's lasts.
    if (said.state == state && (!byRule || said.day == today)) return;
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

void Notifier::Look() {
    const QDateTime now = clock_.now();
    const QDateTime last = lastLook_;
    lastLook_ = now;
    if (!runActive_ || !settings_.digestTime || settings_.channel == Channel::Off || !last.isValid()) return;
    const QDateTime at(now.date(), *settings_.digestTime);
    if (last < at && at <= now && digestDay_ != now.date()) {
        digestDay_ = now.date();
        Push({tr("Lumtrell 每日汇总"), DigestText(), 0, QString(), now});
    }
}

QString Notifier::DigestText() const {
    const QDate today = clock_.now().date();
    const int count = ruleCount_ ? ruleCount_() : 0;
    int signedIn = 0;
    QStringList notes;
    for (int rule = 1; rule <= count; ++rule) {
        const std::optional<Verdict> verdict = dayVerdict_ ? dayVerdict_(rule, today) : std::nullopt;
        if (verdict && SignedInToday(*verdict)) {
            ++signedIn;
            continue;
        }
        const int site = siteOfRule_ ? siteOfRule_(rule) : 0;
        const QString word = verdict ? DigestWord(*verdict) : tr("未签到");
        //: The digest's note on a site, or on a rule without one: "Site 3: Signed out".
        const QString note = IsSiteSlot(site) ? tr("站点%1 %2").arg(QString::number(site), word)
                                          : tr("签到规则%1 %2").arg(QString::number(rule), word);
        if (!notes.contains(note)) notes << note;
    }
    const QString tally = tr("今日签到 %1/%2 成功").arg(signedIn).arg(count);
    if (notes.isEmpty()) return tally;
    //: Between the notes of the daily digest.
    const QString separator = tr("，");
    //: The day's tally, then the notes on the sites that did not sign in.
    return tr("%1，%2").arg(tally, notes.join(separator));
}

void Notifier::Push(const PushMessage& message) {
    if (settings_.channel == Channel::Off) return;
    emit pushed(message);
    Send(message, 1);
}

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
