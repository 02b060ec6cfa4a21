#pragma once
// The sites' own logins: each site tab's 独立登录 check box and the browser profile its box
// uses (SiteProfiles). A load sets both without a word; the user's switch goes to the
// settings (edited) and takes effect at once: the box starts over on the site's address with
// the other profile, signed out when it is the slot's own, and the status line says so.
// Switching back asks first whether the slot's own data (its cookies, its login) goes.

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "config/SiteSlots.h"

class QCheckBox;
class QWidget;

namespace lumtrell {

class BrowserBox;
class BrowserProfile;
class SiteProfiles;
class StatusLine;

enum class OwnDataAnswer {
    Delete,  // 删除: the slot's own data goes
    Keep,    // 保留: it stays for a later switch
    Cancel,  // 取消: the slot keeps its own login
};

class OwnLogins : public QObject {
    Q_OBJECT
public:
    OwnLogins(QWidget& window, BrowserProfile* shared, const QString& dataDir,
              const std::array<BrowserBox*, kSiteCount>& boxes, StatusLine& status,
              std::function<QString(int slot)> address, QObject* parent);

    // The settings' flags, after a load: the check boxes and the boxes' profiles follow.
    void Show(const std::array<bool, kSiteCount>& ownLogins);
    // The check boxes take no clicks during a run.
    void setLocked(bool locked);
    // Answers the question before a slot's own data is deleted, in place of the user.
    void setQuestion(std::function<OwnDataAnswer(int slot)> question) { question_ = std::move(question); }

    // kept: the slot's own data of an earlier switch is there, and taken up again.
    static QString SwitchedOnStatusText(int slot, bool kept);
    static QString SwitchedOffStatusText(int slot, bool deleted);

signals:
    // The user switched the slot's own login on or off.
    void edited(int slot, bool ownLogin);

private:
    void Switched(int slot, bool ownLogin);
    void UseProfile(int slot, bool ownLogin);
    OwnDataAnswer Ask(int slot);

    QWidget& window_;
    SiteProfiles* profiles_;
    std::array<BrowserBox*, kSiteCount> boxes_;
    std::array<QCheckBox*, kSiteCount> checks_{};
    StatusLine& status_;
    std::function<QString(int slot)> address_;
    std::function<OwnDataAnswer(int slot)> question_;
};

}  // namespace lumtrell
