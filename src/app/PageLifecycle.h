#pragma once
// Keeps the browser boxes' pages no busier than the run needs them. A page is active while
// a pass loads it, while the sign-in pass reads it or posts from it, and while it is in
// view (its tab is current and the window is shown and not minimised). Pages change state
// only between passes: when a pass has ended, every box out of view is discarded (its
// renderer and memory are freed; the profile keeps the cookies). A box that leaves the view
// between passes is frozen at once (no timers, no animation frames) and discarded a little
// later. The next pass's reload, the sign-in pass or bringing the box into view makes the
// page active again; a discarded page loads its address again when it comes into view.
//
// A page nobody watches rests: when the window has not been the active window for the rest
// time (another program in front, the window covered, the screen locked), the page in view
// is frozen as the pages out of view are, between passes, and kept (never discarded: it is
// still the page in view). It wakes the moment the window is activated; a pass wakes the
// pages it needs itself, and the page in view rests again once the pass has ended.
//
// Nothing here makes a request of its own, other than the reload of a discarded page that
// comes back into view, and nothing delays a pass.

#include <QObject>
#include <array>

#include "config/SiteSlots.h"

class QTabWidget;
class QTimer;
class QWidget;

namespace lumtrell {

class BrowserBox;
class RunControl;

class PageLifecycle : public QObject {
    Q_OBJECT
public:
    // How long a page that left the view between passes stays frozen before it is
    // discarded.
    static constexpr int kDiscardDelayMs = 60'000;
    // How long after a load ends a page planned for freezing or discarding is asked again.
    static constexpr int kSettleAfterLoadMs = 200;

    // Every reference must outlive the object.
    PageLifecycle(QWidget& window, QTabWidget& tabs, const std::array<BrowserBox*, kSiteCount>& boxes,
                  RunControl& run, QObject* parent = nullptr);

    // Off: no page is frozen or discarded from then on, and every page is made active
    // again. On by default.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setDiscardDelay(int ms) { discardDelayMs_ = ms; }

    // Whether pages out of view are discarded, or only frozen (they then run no timers and
    // draw nothing, but keep their memory). On by default.
    void setDiscarding(bool discarding) { discarding_ = discarding; }
    bool isDiscarding() const { return discarding_; }

    // Whether slot's box is in view: its tab is current, the window shown and not minimised.
    bool isInView(int slot) const;

    // How long the window may stay inactive before the page in view rests; 0 never. Off
    // by default.
    void setRestAfter(int ms);
    int restAfter() const { return restAfterMs_; }
    // Whether the page in view rests now.
    bool isResting() const { return resting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        BrowserBox* box = nullptr;
        QTimer* discardTimer = nullptr;
        bool inView = false;
        // Discard when the load under way has finished (the engine refuses meanwhile).
        bool discardAfterLoad = false;
        bool freezeAfterLoad = false;
    };

    bool betweenPasses() const;
    void ScheduleViewCheck();
    void ViewChanged();
    void PassStarted();
    void PassFinished();
    void LoadFinished(int index);
    void ApplyAfterLoad(int index);
    void Discard(int index, bool passEnded = false);
    void LeaveView(int index);
    void ScriptsAnswered(int index);
    bool TryPlanned(int index);
    void WatchChanged();
    void StartResting();
    void StopResting();
    void RestPagesInView();

    QWidget& window_;
    QTabWidget& tabs_;
    RunControl& run_;
    std::array<Box, kSiteCount> boxes_{};
    bool discarding_ = true;
    bool enabled_ = true;
    bool inPass_ = false;
    bool viewCheckQueued_ = false;
    int discardDelayMs_ = kDiscardDelayMs;
    QTimer* restTimer_ = nullptr;
    int restAfterMs_ = 0;
    bool resting_ = false;
    bool restRetryQueued_ = false;
};

}  // namespace lumtrell
