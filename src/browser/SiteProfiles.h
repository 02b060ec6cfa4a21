#pragma once
// The browser profile each site slot's box uses: the shared one, or the slot's own (its own
// cookies, storage and cache, in the data folder's "browser-site<N>" folder), made when first
// asked for. The slots' own profiles end before the shared one does, each after its pages.

#include <QObject>
#include <QString>
#include <array>

#include "config/SiteSlots.h"

namespace lumtrell {

class BrowserProfile;

class SiteProfiles : public QObject {
    Q_OBJECT
public:
    // Without a shared profile (or once it is closed) every slot has the shared one: nothing
    // of a slot's own is made.
    SiteProfiles(BrowserProfile* shared, QString dataDir, QObject* parent = nullptr);

    BrowserProfile* profileFor(int slot, bool ownLogin);

    // Whether the slot's own folder is there (cookies from an earlier own login).
    bool hasOwnData(int slot) const;
    // Ends the slot's own profile (its box's page goes first) and deletes its folder, at
    // once or within a few seconds. False when the folder cannot be moved or deleted.
    bool RemoveOwnData(int slot);

private:
    void CloseOwn();

    BrowserProfile* shared_;
    QString dataDir_;
    std::array<BrowserProfile*, kSiteCount> own_{};
};

}  // namespace lumtrell
