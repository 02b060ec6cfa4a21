#pragma once
// Watches the boxes of the sites that a sign-in rule found signed out or checked, for the
// user's own login there: every kLookMs it reads the page each such box shows (a script in a
// world of its own, as the gatherer reads answers) and says siteBack once the page, changed
// since the run last loaded the box, shows the user or is another page that no longer looks
// signed out nor checked. What the run itself loads there never counts, so that a site whose
// sign-in answer stays a check is not tried again at every pass. A box the run is using is
// left alone; nothing is loaded. The timer runs only while a site is watched.

#include <QObject>
#include <QUrl>
#include <array>
#include <optional>

#include "browser/BrowserBoxApi.h"
#include "config/SiteSlots.h"

class QTimer;

namespace lumtrell {

struct Answer;

// Whether a page is back from a login or a check, against the page the watch began with
// (its address, and whether it showed the user): it is no check, and it shows the user where
// that did not, or it is another page that does not look signed out.
bool LooksBackFromLogin(const Answer& page, const QUrl& watchedFrom, bool fromShowedUser = false);

class LoginWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMs = 5'000;

    // Slot N's box at index N - 1; the boxes must outlive the watch.
    explicit LoginWatch(const std::array<BrowserBoxApi*, kSiteCount>& boxes, QObject* parent = nullptr);

    // The sites to watch (slot N at index N - 1). A site that joins begins from the page its
    // box shows now, the one its verdict came from; one that leaves is forgotten.
    void setWatched(const std::array<bool, kSiteCount>& watched);
    // The run loads the slot's box: the page it ends with is the run's, the watch's new start.
    void RunLoads(int slot);
    bool isWatching() const;

    // Reads the watched boxes' pages now (the timer calls it).
    void Look();

signals:
    void siteBack(int slot);

private:
    struct Site {
        bool watched = false;
        // The page the watch goes from (none: the one the box shows at the next read).
        std::optional<QUrl> from;
        bool fromShowedUser = false;
    };
    void Read(int slot);

    std::array<BrowserBoxApi*, kSiteCount> boxes_{};
    std::array<Site, kSiteCount> sites_{};
    QTimer* timer_;
};

}  // namespace lumtrell
