#include "browser/SiteProfiles.h"

#include <QDir>
#include <QTimer>

#include "browser/BrowserProfile.h"

namespace lumtrell {

namespace {

// Where a slot's own data goes on its way out: out of the slot's place at once, deleted as
// soon as the engine has let go of it.
QString LeavingPath(const QString& dataDir, int slot) {
    return BrowserProfile::OwnStoragePathFor(dataDir, slot) + QStringLiteral(".deleted");
}

}  // namespace

SiteProfiles::SiteProfiles(BrowserProfile* shared, QString dataDir, QObject* parent)
    : QObject(parent), shared_(shared), dataDir_(std::move(dataDir)) {
    if (shared_ != nullptr) connect(shared_, &BrowserProfile::closing, this, &SiteProfiles::CloseOwn);
    // What an earlier run could not delete yet.
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        if (QDir leaving(LeavingPath(dataDir_, slot)); leaving.exists()) leaving.removeRecursively();
    }
}

BrowserProfile* SiteProfiles::profileFor(int slot, bool ownLogin) {
    if (!ownLogin || !IsSiteSlot(slot) || shared_ == nullptr || shared_->isClosed()) return shared_;
    BrowserProfile*& own = own_[size_t(slot - 1)];
    if (own == nullptr) own = BrowserProfile::MakeOwn(dataDir_, slot, this);
    return own;
}

bool SiteProfiles::hasOwnData(int slot) const {
    return IsSiteSlot(slot) && QDir(BrowserProfile::OwnStoragePathFor(dataDir_, slot)).exists();
}

bool SiteProfiles::RemoveOwnData(int slot) {
    if (!IsSiteSlot(slot)) return false;
    if (BrowserProfile*& own = own_[size_t(slot - 1)]; own != nullptr) {
        own->close();
        delete own;
        own = nullptr;
    }
    const QString path = BrowserProfile::OwnStoragePathFor(dataDir_, slot);
    if (!QDir(path).exists()) return true;
    // The engine ends a profile's storage after the profile object is gone, and may still
    // write there for a moment: the folder leaves the slot's place now, and is deleted now,
    // again shortly (with whatever the engine made anew in its place while the slot has no
    // own profile), and at the next start if need be.
    const QString leaving = LeavingPath(dataDir_, slot);
    if (QDir old(leaving); old.exists()) old.removeRecursively();
    if (!QDir().rename(path, leaving)) return QDir(path).removeRecursively();
    QDir(leaving).removeRecursively();
    // What the engine still writes as it lets go may make the slot's folder anew.
    for (const int ms : {500, 2000, 5000}) {
        QTimer::singleShot(ms, this, [this, slot, path, leaving] {
            if (QDir folder(leaving); folder.exists()) folder.removeRecursively();
            if (own_[size_t(slot - 1)] == nullptr) QDir(path).removeRecursively();
        });
    }
    return true;
}

void SiteProfiles::CloseOwn() {
    for (BrowserProfile* own : own_) {
        if (own != nullptr) own->close();
    }
}

}  // namespace lumtrell
