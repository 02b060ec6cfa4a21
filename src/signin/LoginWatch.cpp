#include "signin/LoginWatch.h"

#include <QPointer>
#include <QTimer>

#include "browser/LoadOutcome.h"
#include "signin/PageScripts.h"
#include "signin/Verdict.h"

namespace lumtrell {

bool LooksBackFromLogin(const Answer& page, const QUrl& watchedFrom, bool fromShowedUser) {
    if (LooksChecked(page)) return false;
    if (ShowsUser(page) && !fromShowedUser) return true;
    return page.finalUrl != watchedFrom && !LooksSignedOut(page, true);
}

LoginWatch::LoginWatch(const std::array<BrowserBoxApi*, kSiteCount>& boxes, QObject* parent)
    : QObject(parent), boxes_(boxes), timer_(new QTimer(this)) {
    timer_->setInterval(kLookMs);
    connect(timer_, &QTimer::timeout, this, &LoginWatch::Look);
}

void LoginWatch::setWatched(const std::array<bool, kSiteCount>& watched) {
    for (size_t i = 0; i < watched.size(); ++i) {
        if (sites_[i].watched == watched[i]) continue;
        sites_[i] = Site{};
        sites_[i].watched = watched[i];
        // The box shows the page the verdict came from, or the site's page since: signed
        // out or checked, as the verdict said.
        if (watched[i] && boxes_[i] != nullptr) sites_[i].from = boxes_[i]->currentUrl();
    }
    if (isWatching() && !timer_->isActive()) timer_->start();
    if (!isWatching()) timer_->stop();
}

bool LoginWatch::isWatching() const {
    for (const Site& site : sites_)
        if (site.watched) return true;
    return false;
}

void LoginWatch::RunLoads(int slot) {
    if (IsSiteSlot(slot)) sites_[size_t(slot - 1)].from.reset();
}

void LoginWatch::Look() {
    for (int slot = 1; slot <= kSiteCount; ++slot)
        if (sites_[size_t(slot - 1)].watched) Read(slot);
}

void LoginWatch::Read(int slot) {
    BrowserBoxApi* box = boxes_[size_t(slot - 1)];
    // The run is loading or reading it, it shows no page, or its page rests out of view
    // (where nobody logs in, and reading would wake it): the next look.
    if (box == nullptr || box->isBoxDisabled() || box->isResting() ||
        box->loadState() != BrowserBoxApi::LoadState::Loaded)
        return;
    const QUrl url = box->currentUrl();
    QPointer<LoginWatch> self(this);
    box->runIsolatedScript(AnswerFactsScript(), [self, slot, url](const QVariant& facts) {
        if (!self || !facts.isValid()) return;
        Site& site = self->sites_[size_t(slot - 1)];
        if (!site.watched) return;
        LoadOutcome outcome;
        outcome.ok = true;
        outcome.requested = url;
        outcome.final = url;
        const Answer page = AnswerFrom(outcome, facts);
        if (!site.from) {
            // The page the run left in the box: the watch goes on from it.
            site.from = url;
            site.fromShowedUser = ShowsUser(page);
            return;
        }
        if (!LooksBackFromLogin(page, *site.from, site.fromShowedUser)) return;
        site = Site{};
        if (!self->isWatching()) self->timer_->stop();
        emit self->siteBack(slot);
    });
}

}  // namespace lumtrell
