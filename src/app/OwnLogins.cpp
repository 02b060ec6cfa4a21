/*
 * Ties each slot's 独立登录 check box to the browser profile that slot's box uses, and handles the
 * user switching it. Show applies loaded settings with the boxes' signals blocked, so a load
 * neither emits edited nor navigates. A user toggle runs Switched: it may ask (Ask, or the
 * question_ hook that replaces the dialog), swaps the profile, emits edited, reloads the site's
 * address and writes the status line.
 */
#include "app/OwnLogins.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "browser/BrowserBox.h"
#include "browser/SiteProfiles.h"
#include "config/SiteNames.h"
#include "controls/StatusLine.h"

namespace lumtrell {

QString OwnLogins::SwitchedOnStatusText(int slot, bool kept) {
    //: %1 is the site's label (its name, or 站点N).
    return kept ? QCoreApplication::translate("lumtrell::OwnLogins", "%1改用独立登录，沿用此前保留的独立登录数据")
                      .arg(SiteLabel(slot))
                : QCoreApplication::translate("lumtrell::OwnLogins", "%1改用独立登录：框中尚未登录，请在框中登录")
                      .arg(SiteLabel(slot));
}

QString OwnLogins::SwitchedOffStatusText(int slot, bool deleted) {
    return deleted ? QCoreApplication::translate("lumtrell::OwnLogins", "%1改回共用登录，独立登录数据已删除")
                         .arg(SiteLabel(slot))
                   : QCoreApplication::translate("lumtrell::OwnLogins", "%1改回共用登录，独立登录数据已保留")
                         .arg(SiteLabel(slot));
}

OwnLogins::OwnLogins(QWidget& window, BrowserProfile* shared, const QString& dataDir,
                     const std::array<BrowserBox*, kSiteCount>& boxes, StatusLine& status,
                     std::function<QString(int slot)> address, QObject* parent)
    : QObject(parent),
      window_(window),
      profiles_(new SiteProfiles(shared, dataDir, this)),
      boxes_(boxes),
      status_(status),
      address_(std::move(address)) {
    setObjectName(QStringLiteral("ownLogins"));
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        // Check boxes are found by the names "独立登录1" to "独立登录N"; a missing one aborts the program.
        QCheckBox* check = window.findChild<QCheckBox*>(QStringLiteral("独立登录") + QString::number(slot));
        if (check == nullptr) qFatal("the main window has no 独立登录%d check box", slot);
        checks_[size_t(slot - 1)] = check;
        connect(check, &QCheckBox::toggled, this, [this, slot](bool on) { Switched(slot, on); });
        // Each box starts on the slot's shared profile until Show applies the settings' flags.
        boxes_[size_t(slot - 1)]->setProfile(profiles_->profileFor(slot, false));
    }
}

void OwnLogins::Show(const std::array<bool, kSiteCount>& ownLogins) {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const bool own = ownLogins[size_t(slot - 1)];
        // The blocker stops toggled from reaching Switched, which would emit edited and navigate
        // during a load.
        const QSignalBlocker quiet(checks_[size_t(slot - 1)]);
        checks_[size_t(slot - 1)]->setChecked(own);
        UseProfile(slot, own);
    }
}

void OwnLogins::setLocked(bool locked) {
    for (QCheckBox* check : checks_) check->setDisabled(locked);
}

void OwnLogins::Switched(int slot, bool ownLogin) {
    bool deleted = false;
    // This is read before anything changes. When switching on, it tells the status text whether
    // earlier own data is taken up again.
    const bool kept = profiles_->hasOwnData(slot);
    // Only switching off with own data present asks. Switching off with no own data goes straight
    // through, with deleted left false.
    if (!ownLogin && kept) {
        const OwnDataAnswer answer = Ask(slot);
        if (answer == OwnDataAnswer::Cancel) {
            // The check is restored with signals blocked, so Switched is not re-entered and edited
            // is never emitted for a cancel.
            const QSignalBlocker quiet(checks_[size_t(slot - 1)]);
            checks_[size_t(slot - 1)]->setChecked(true);
            return;
        }
        // The page goes with the profile it was made with, before its folder does.
        UseProfile(slot, false);
        // deleted is true only for 删除 when the removal also succeeds. A failed removal reports the
        // data as kept.
        deleted = answer == OwnDataAnswer::Delete && profiles_->RemoveOwnData(slot);
    }
    UseProfile(slot, ownLogin);
    emit edited(slot, ownLogin);
    // The box starts over on the site's page, as the other profile has it.
    BrowserBox* box = boxes_[size_t(slot - 1)];
    // A blank address leaves the box on whatever the new profile shows.
    if (const QString address = address_(slot); !address.trimmed().isEmpty()) box->Navigate(address);
    status_.Write(ownLogin ? SwitchedOnStatusText(slot, kept) : SwitchedOffStatusText(slot, deleted));
}

void OwnLogins::UseProfile(int slot, bool ownLogin) {
    boxes_[size_t(slot - 1)]->setProfile(profiles_->profileFor(slot, ownLogin));
}

OwnDataAnswer OwnLogins::Ask(int slot) {
    // When a question hook is set, the dialog is never built.
    if (question_) return question_(slot);
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("lumtrell::OwnLogins", "独立登录"),
                    QCoreApplication::translate("lumtrell::OwnLogins",
                                                "%1改回与其他站点共用登录。删除它的独立登录数据（Cookie、登录）吗？")
                        .arg(SiteLabel(slot)),
                    QMessageBox::NoButton, &window_);
    box.setObjectName(QStringLiteral("ownDataQuestion"));
    // Plain text keeps a site label from being read as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* remove =
        box.addButton(QCoreApplication::translate("lumtrell::OwnLogins", "删除"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QCoreApplication::translate("lumtrell::OwnLogins", "保留"), QMessageBox::AcceptRole);
    QPushButton* cancel =
        box.addButton(QCoreApplication::translate("lumtrell::OwnLogins", "取消"), QMessageBox::RejectRole);
    // Enter picks 保留 and Esc picks 取消. Any close other than 删除 or 保留 returns Cancel.
    box.setDefaultButton(keep);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == remove) return OwnDataAnswer::Delete;
    if (box.clickedButton() == keep) return OwnDataAnswer::Keep;
    return OwnDataAnswer::Cancel;
}

}  // namespace lumtrell
