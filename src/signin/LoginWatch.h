#pragma once
// Watches the boxes of the sites that a sign-in rule found signed out or checked, for the
// user's own login there: every kLookMs it reads the page each such box shows (a script in a
// world of its own, as the gatherer reads answers) and says siteBack once the page shows the
// user, or is another page than the one it began with and no longer looks signed out nor
// checked. A box the run is using is left alone; nothing is loaded. The timer runs only while
// a site is watched.

#include <QObject>
#include <QUrl>
#include <array>
#include <optional>

#include "browser/BrowserBoxApi.h"
#include "config/SiteSlots.h"

class QTimer;

namespace lumtrell {

struct Answer;

// Whether a page the user was left with is back: it shows the user, or it is another page
// than the one the watch began with and looks neither signed out nor checked.
bool LooksBackFromLogin(const Answer& page, const QUrl& watchedFrom);

class LoginWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMs = 5'000;

    // Slot N's box at index N - 1; the boxes must outlive the watch.
    explicit LoginWatch(const std::array<BrowserBoxApi*, kSiteCount>& boxes, QObject* parent = nullptr);

    // The sites to watch (slot N at index N - 1). A site that joins begins from the page its
    // box shows at the next look; one that leaves is forgotten.
    void setWatched(const std::array<bool, kSiteCount>& watched);
    bool isWatching() const;

    // Reads the watched boxes' pages now (the timer calls it).
    void Look();

signals:
    void siteBack(int slot);

private:
    struct Site {
        bool watched = false;
        std::optional<QUrl> from;  // the page the watch began with, once read
    };
    void Read(int slot);

    std::array<BrowserBoxApi*, kSiteCount> boxes_{};
    std::array<Site, kSiteCount> sites_{};
    QTimer* timer_;
};

}  // namespace lumtrell
