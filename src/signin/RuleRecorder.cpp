#include "signin/RuleRecorder.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace lumtrell {

RuleRecorder::RuleRecorder(BrowserBoxApi& box, QObject* parent) : QObject(parent), box_(box) {
    poll_.setInterval(kPollMs);
    idle_.setInterval(kIdleLimitMs);
    idle_.setSingleShot(true);
    connect(&poll_, &QTimer::timeout, this, &RuleRecorder::Poll);
    connect(&idle_, &QTimer::timeout, this, [this] { Finish(End::TimedOut); });
}

RuleRecorder::~RuleRecorder() {
    alive_.reset();
    if (running_) box_.runPageScript(RecorderDisarmScript(key_), nullptr);
}

QString RuleRecorder::EndText(End end) {
    switch (end) {
        case End::Recorded:
            return QString();
        case End::Cancelled:
            return QCoreApplication::translate("lumtrell::RuleRecorder", "录制已取消");
        case End::TimedOut:
            return QCoreApplication::translate("lumtrell::RuleRecorder", "录制已停止：两分钟内没有看到请求");
        case End::PageLeft:
            return QCoreApplication::translate("lumtrell::RuleRecorder",
                                               "录制失败：页面在看到请求之前已离开，未生成规则");
        case End::NoPage:
            return QCoreApplication::translate("lumtrell::RuleRecorder", "录制失败：站点页面尚未打开");
    }
    return QString();
}

void RuleRecorder::Start() {
    if (running_) return;
    if (!box_.hasLoadedPage() || box_.loadState() != BrowserBoxApi::LoadState::Loaded) {
        emit ended(End::NoPage);
        return;
    }
    running_ = true;
    key_ = QStringLiteral("__lumtrellRecord") + QString::number(QRandomGenerator::global()->generate64(), 16);
    pageUrl_ = box_.currentUrl();
    recording_ = Recording{};
    firstSeenPolls_ = -1;
    pollOut_ = false;
    box_.runPageScript(RecorderArmScript(key_), nullptr);
    idle_.start();
    poll_.start();
}

void RuleRecorder::Cancel() {
    if (running_) Finish(End::Cancelled);
}

void RuleRecorder::Poll() {
    if (!running_ || pollOut_) return;
    // A page under way answers for neither the old page nor the new one.
    if (box_.loadState() == BrowserBoxApi::LoadState::Loading) return;
    pollOut_ = true;
    std::weak_ptr<int> alive = alive_;
    box_.runPageScript(RecorderTakeScript(key_), [this, alive](const QVariant& answer) {
        if (alive.expired() || !running_) return;
        pollOut_ = false;
        const std::optional<Recording> read = RecordingFrom(answer);
        if (read && !read->requests.isEmpty()) {
            recording_ = *read;
            if (firstSeenPolls_ < 0) firstSeenPolls_ = 0;
            // A click may send a beacon before its sign-in: what comes soon after counts too.
            // The page that a submit led to sends nothing more of the click.
            if (!read->armed || ++firstSeenPolls_ * kPollMs >= kSettleMs) Finish(End::Recorded);
            return;
        }
        // The page went on before its request was seen: the page it went to is not armed.
        const bool replaced = !read || !read->armed;
        if (replaced && box_.loadState() != BrowserBoxApi::LoadState::Loading) Finish(End::PageLeft);
    });
}

void RuleRecorder::Finish(End end) {
    if (!running_) return;
    running_ = false;
    poll_.stop();
    idle_.stop();
    box_.runPageScript(RecorderDisarmScript(key_), nullptr);
    emit ended(end);
}

}  // namespace lumtrell
