#include "app/PageLifecycle.h"

#include <QEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "browser/BrowserBox.h"
#include "cycle/RunControl.h"

namespace lumtrell {

PageLifecycle::PageLifecycle(QWidget& window, QTabWidget& tabs,
                             const std::array<BrowserBox*, kSiteCount>& boxes, RunControl& run,
                             QObject* parent)
    : QObject(parent), window_(window), tabs_(tabs), run_(run) {
    for (int i = 0; i < kSiteCount; ++i) {
        Box& entry = boxes_[i];
        entry.box = boxes[i];
        entry.discardTimer = new QTimer(this);
        entry.discardTimer->setSingleShot(true);
        connect(entry.discardTimer, &QTimer::timeout, this, [this, i] { Discard(i); });
        connect(entry.box, &BrowserBox::loadFinished, this, [this, i] { LoadFinished(i); });
        connect(entry.box, &BrowserBox::scriptsAnswered, this, [this, i] { ScriptsAnswered(i); });
        entry.inView = isInView(i + 1);
    }
    connect(&run_, &RunControl::passStarted, this, &PageLifecycle::PassStarted);
    connect(&run_, &RunControl::passFinished, this, &PageLifecycle::PassFinished);
    connect(&tabs_, &QTabWidget::currentChanged, this, &PageLifecycle::ScheduleViewCheck);
    restTimer_ = new QTimer(this);
    restTimer_->setSingleShot(true);
    connect(restTimer_, &QTimer::timeout, this, &PageLifecycle::StartResting);
    window_.installEventFilter(this);
}

void PageLifecycle::setRestAfter(int ms) {
    restAfterMs_ = qMax(0, ms);
    restTimer_->stop();
    if (resting_) StopResting();
    WatchChanged();
}

// The window became active or inactive, was shown or hidden: the rest time starts when it
// is no longer the active window, and a page at rest wakes when it is again.
void PageLifecycle::WatchChanged() {
    if (restAfterMs_ <= 0 || window_.isActiveWindow()) {
        restTimer_->stop();
        if (resting_) StopResting();
        return;
    }
    if (!resting_ && !restTimer_->isActive()) restTimer_->start(restAfterMs_);
}

void PageLifecycle::StartResting() {
    if (window_.isActiveWindow()) return;
    resting_ = true;
    RestPagesInView();
}

void PageLifecycle::StopResting() {
    resting_ = false;
    for (Box& entry : boxes_) {
        if (entry.inView && enabled_) entry.box->WakePage();
    }
}

// Freezes the page in view while it rests; one still loading is tried again shortly, until
// it can be or the rest or the view ends.
void PageLifecycle::RestPagesInView() {
    if (!resting_ || !enabled_ || !betweenPasses()) return;
    bool again = false;
    for (Box& entry : boxes_) {
        if (!entry.inView || entry.box->page() == nullptr) continue;
        if (!entry.box->RestPageInView()) again = true;
    }
    if (again && !restRetryQueued_) {
        restRetryQueued_ = true;
        QTimer::singleShot(kSettleAfterLoadMs, this, [this] {
            restRetryQueued_ = false;
            RestPagesInView();
        });
    }
}

void PageLifecycle::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    for (Box& entry : boxes_) {
        entry.discardTimer->stop();
        entry.discardAfterLoad = entry.freezeAfterLoad = false;
        entry.box->WakePage();
    }
}

bool PageLifecycle::isInView(int slot) const {
    const BrowserBox* box = boxes_[slot - 1].box;
    // A box is visible only when its tab is current and the window is shown; a minimised
    // window keeps its widgets visible.
    return window_.isVisible() && !window_.isMinimized() && box->isVisible();
}

// A refresh pass, or the sign-in rules run on their own (立即签到), is under way.
bool PageLifecycle::betweenPasses() const { return !inPass_ && !run_.isPassRunning(); }

bool PageLifecycle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            // Shown again (out of the tray, say): someone looks at it now, active or not;
            // the rest time starts afresh.
            restTimer_->stop();
            if (resting_) StopResting();
            ScheduleViewCheck();
            WatchChanged();
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            ScheduleViewCheck();
            WatchChanged();
            break;
        case QEvent::ActivationChange:
            WatchChanged();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// Looked at once the event that changed the view has been handled, so the widgets' states
// are the new ones.
void PageLifecycle::ScheduleViewCheck() {
    if (viewCheckQueued_) return;
    viewCheckQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        viewCheckQueued_ = false;
        ViewChanged();
    });
}

void PageLifecycle::ViewChanged() {
    for (int i = 0; i < kSiteCount; ++i) {
        Box& entry = boxes_[i];
        const bool inView = isInView(i + 1);
        if (inView == entry.inView) continue;
        entry.inView = inView;
        if (!enabled_ || !betweenPasses()) continue;
        if (inView) {
            entry.discardTimer->stop();
            entry.discardAfterLoad = entry.freezeAfterLoad = false;
            entry.box->WakePage();
        } else {
            LeaveView(i);
        }
    }
    // A page out of view whose freeze or discard was refused while it could still be seen
    // (its window minimised where no tray had come up yet, say) has its turn once the view
    // changes again, as when the window is hidden into the tray after all.
    for (int i = 0; i < kSiteCount; ++i) TryPlanned(i);
    // A page that comes into view while nobody watches rests too.
    RestPagesInView();
}

void PageLifecycle::LeaveView(int index) {
    Box& entry = boxes_[index];
    if (entry.box->page() == nullptr) return;
    // A page still loading cannot be frozen: it is once its load has finished.
    if (!entry.box->FreezePage()) entry.freezeAfterLoad = true;
    entry.discardTimer->start(discardDelayMs_);
}

void PageLifecycle::PassStarted() {
    inPass_ = true;
    // The pass makes the pages it loads active itself; what was planned for later waits
    // for its end.
    for (Box& entry : boxes_) {
        entry.discardTimer->stop();
        entry.discardAfterLoad = entry.freezeAfterLoad = false;
    }
}

void PageLifecycle::PassFinished() {
    inPass_ = false;
    if (!enabled_) return;
    // The run control still counts the pass as running while it says so.
    for (int i = 0; i < kSiteCount; ++i) {
        boxes_[i].inView = isInView(i + 1);
        if (!boxes_[i].inView) Discard(i, true);
    }
    // The pass woke the page in view; nobody watches it still. Once the run control has
    // counted the pass out.
    if (resting_) QTimer::singleShot(kSettleAfterLoadMs, this, &PageLifecycle::RestPagesInView);
}

void PageLifecycle::Discard(int index, bool passEnded) {
    Box& entry = boxes_[index];
    entry.freezeAfterLoad = false;
    if (!enabled_ || entry.inView || entry.box->page() == nullptr) return;
    if (!passEnded && !betweenPasses()) {
        // The sign-in rules run on their own: try again after them.
        entry.discardTimer->start(discardDelayMs_);
        return;
    }
    if (discarding_) {
        entry.discardAfterLoad = !entry.box->DiscardPage();
    } else {
        // Frozen only; a page still loading is frozen once its load has finished.
        entry.freezeAfterLoad = !entry.box->FreezePage();
    }
}

// A load ended: a page planned for freezing or discarding while it loaded can be now. A
// page out of view that loaded outside a refresh pass (the sign-in rules run on their own)
// is discarded a little later.
void PageLifecycle::LoadFinished(int index) {
    Box& entry = boxes_[index];
    if (!enabled_ || inPass_ || entry.inView) return;
    if (entry.discardAfterLoad || entry.freezeAfterLoad) {
        // Not inside the engine's own report of the load: it still counts the page as
        // loading there and refuses, or half does what is asked.
        QTimer::singleShot(kSettleAfterLoadMs, this, [this, index] { ApplyAfterLoad(index); });
    } else if (!entry.discardTimer->isActive()) {
        entry.discardTimer->start(discardDelayMs_);
    }
}

// The page's scripts have had their answers: a freeze or discard refused while one waited
// (the pass's look at the page it loaded last, say) can be now; nothing else would bring it
// before the next pass. Not inside the answer's own report.
void PageLifecycle::ScriptsAnswered(int index) {
    const Box& entry = boxes_[index];
    if (entry.discardAfterLoad || entry.freezeAfterLoad) {
        QTimer::singleShot(0, this, [this, index] { TryPlanned(index); });
    }
}

// A freeze or discard planned for a page out of view and refused, tried once more between
// passes. Whether it was tried.
bool PageLifecycle::TryPlanned(int index) {
    Box& entry = boxes_[index];
    if (!enabled_ || !betweenPasses() || entry.inView) return false;
    if (entry.discardAfterLoad) {
        Discard(index);
    } else if (entry.freezeAfterLoad) {
        entry.freezeAfterLoad = !entry.box->FreezePage();
    }
    return true;
}

// What was planned for a page while it loaded, once the engine has let the load go; tried
// again while it still refuses, until a pass begins (a pass drops the plan).
void PageLifecycle::ApplyAfterLoad(int index) {
    if (!TryPlanned(index)) return;
    const Box& entry = boxes_[index];
    if (entry.discardAfterLoad || entry.freezeAfterLoad) {
        QTimer::singleShot(kSettleAfterLoadMs, this, [this, index] { ApplyAfterLoad(index); });
    }
}

}  // namespace lumtrell
