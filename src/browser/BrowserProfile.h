#pragma once
// A browser profile: the one the eight browser boxes share, or one of a site slot's own
// (its own login). It keeps cookies, and with them the user's logins, in a folder beside
// the settings file so a remembered login is still there after a restart.
//
// Creating a BrowserProfile is cheap: the engine profile is made on the first request for
// it, which the first navigation of any box makes. Create it once, before the boxes'
// window, and let it outlive them; close() (also run by the destructor) first makes every
// box drop its page and only then ends the engine profile, so whatever the pages received
// is written out.

#include <QObject>
#include <QString>

class QWebEngineProfile;

namespace lumtrell {

class BrowserProfile : public QObject {
    Q_OBJECT
public:
    // dataDir: the folder that holds the settings file; the profile lives in its
    // "browser" subfolder.
    explicit BrowserProfile(const QString& dataDir, QObject* parent = nullptr);
    // Slot `slot`'s own profile, in the data folder's "browser-site<slot>" subfolder.
    static BrowserProfile* MakeOwn(const QString& dataDir, int slot, QObject* parent = nullptr);
    ~BrowserProfile() override;

    BrowserProfile(const BrowserProfile&) = delete;
    BrowserProfile& operator=(const BrowserProfile&) = delete;

    static QString StoragePathFor(const QString& dataDir);
    static QString OwnStoragePathFor(const QString& dataDir, int slot);
    QString storagePath() const { return storagePath_; }

    // Whether the browser folder can be made and written, so that logins outlive the
    // program. Asked once (it makes the folder if need be); where the answer is no, the
    // engine profile is kept in memory only and the logins last until the program ends.
    bool keepsLogins();

    // The engine profile, made on the first call. nullptr once the profile is closed.
    QWebEngineProfile* engineProfile();
    bool isStarted() const { return engineProfile_ != nullptr; }
    bool isClosed() const { return closed_; }

    // Ends the profile: every page made with it is released first (closing()), then the
    // engine profile is deleted. Later navigations of the boxes load nothing.
    void close();

signals:
    // The profile is about to end; pages made with it must be deleted now.
    void closing();

private:
    BrowserProfile(QString storagePath, QString storageName, QObject* parent);

    QString storagePath_;
    QString storageName_;
    QWebEngineProfile* engineProfile_ = nullptr;
    bool closed_ = false;
    int keepsLogins_ = -1;  // not asked yet
};

}  // namespace lumtrell
