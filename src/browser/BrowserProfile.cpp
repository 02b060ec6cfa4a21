#include "browser/BrowserProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace lumtrell {

namespace {
// The storage name only tells Qt WebEngine that the profile is kept on disk; where it is
// kept is set right after.
constexpr auto kStorageName = "Lumtrell";
}  // namespace

BrowserProfile::BrowserProfile(const QString& dataDir, QObject* parent)
    : BrowserProfile(StoragePathFor(dataDir), QString::fromLatin1(kStorageName), parent) {}

BrowserProfile::BrowserProfile(QString storagePath, QString storageName, QObject* parent)
    : QObject(parent), storagePath_(std::move(storagePath)), storageName_(std::move(storageName)) {}

BrowserProfile* BrowserProfile::MakeOwn(const QString& dataDir, int slot, QObject* parent) {
    // Each profile on disk has a name of its own: the engine keeps one per name.
    return new BrowserProfile(OwnStoragePathFor(dataDir, slot),
                              QString::fromLatin1(kStorageName) + QStringLiteral("-site") + QString::number(slot),
                              parent);
}

BrowserProfile::~BrowserProfile() { close(); }

QString BrowserProfile::StoragePathFor(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("browser"));
}

QString BrowserProfile::OwnStoragePathFor(const QString& dataDir, int slot) {
    return QDir(dataDir).filePath(QStringLiteral("browser-site") + QString::number(slot));
}

QWebEngineProfile* BrowserProfile::engineProfile() {
    if (closed_) return nullptr;
    if (engineProfile_ != nullptr) return engineProfile_;

    QWebEngineProfile* profile = nullptr;
    if (keepsLogins()) {
        profile = new QWebEngineProfile(storageName_, this);
        profile->setPersistentStoragePath(storagePath_);
        profile->setCachePath(QDir(storagePath_).filePath(QStringLiteral("cache")));
        // Cookies the site asks to keep (an expiry date or Max-Age) survive a restart;
        // session cookies end with the program, as in the user's own browser.
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    } else {
        // Nowhere to keep them: the pages load the same, their cookies live in memory.
        profile = new QWebEngineProfile(this);
    }
    // The boxes never save files: a download is refused, whoever asks for it.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    engineProfile_ = profile;
    return engineProfile_;
}

bool BrowserProfile::keepsLogins() {
    if (keepsLogins_ >= 0) return keepsLogins_ == 1;
    // The folder holds the user's cookies, and with them the logins: it is made here, for
    // the user alone whatever the umask, before the engine would make it with its own
    // permissions. A folder that is already there keeps the permissions it has, unless others
    // may write to it: then it is made the user's alone, as a new one.
    constexpr QFileDevice::Permissions kUserAlone =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileInfo folder(storagePath_);
    if (!folder.exists() && !folder.isSymLink()) {
        QDir().mkpath(folder.absolutePath());
        if (QDir().mkdir(storagePath_, kUserAlone)) QFile::setPermissions(storagePath_, kUserAlone);
    } else if (folder.isDir() && !folder.isSymLink() &&
               (folder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))) {
        QFile::setPermissions(storagePath_, kUserAlone);
    }
    // Writable means a file can be made in it: the permission bits alone do not say so for
    // root, nor on a file system mounted read-only.
    bool usable = QFileInfo(storagePath_).isDir();
    if (usable) {
        QTemporaryFile probe(QDir(storagePath_).filePath(QStringLiteral("write-check-XXXXXX")));
        usable = probe.open();
    }
    keepsLogins_ = usable ? 1 : 0;
    return usable;
}

void BrowserProfile::close() {
    if (closed_) return;
    closed_ = true;
    // Pages must go before their profile, or the engine cannot write out what they got.
    emit closing();
    delete engineProfile_;
    engineProfile_ = nullptr;
}

}  // namespace lumtrell
