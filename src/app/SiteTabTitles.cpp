#include "app/SiteTabTitles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

#include "config/SiteNames.h"

namespace lumtrell {

SiteTabTitles::SiteTabTitles(QTabWidget& tabs, const std::array<QWidget*, kSiteCount>& pages, QObject* parent)
    : QObject(parent), tabs_(tabs), pages_(pages) {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const int index = tabs_.indexOf(pages_[size_t(slot - 1)]);
        if (index >= 0) tips_[size_t(slot - 1)] = tabs_.tabToolTip(index);
    }
    // The tab bar asks its tab control for a new layout whenever a label or a mark changes.
    tabs_.installEventFilter(this);
    connect(tabs_.tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (const int slot = SlotOfTab(index); slot > 0) emit renameAsked(slot);
    });
}

QString SiteTabTitles::FullTitle(int slot) {
    const QString name = SiteNames()[size_t(slot - 1)];
    return name.isEmpty() ? QString::number(slot) : name;
}

int SiteTabTitles::SlotOfTab(int index) const {
    if (index < 0) return 0;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        if (tabs_.indexOf(pages_[size_t(slot - 1)]) == index) return slot;
    }
    return 0;
}

void SiteTabTitles::Refresh() {
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const int index = tabs_.indexOf(pages_[size_t(slot - 1)]);
        if (index < 0) continue;
        // A tooltip the run's marks have set stays theirs.
        QString& tip = tips_[size_t(slot - 1)];
        if (tabs_.tabToolTip(index) != tip) continue;
        tip = SiteLabel(slot);
        tabs_.setTabToolTip(index, tip);
    }
    Fit();
}

bool SiteTabTitles::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &tabs_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) Fit();
    return false;
}

// Each tab is as wide as its label plus what the style puts around it (padding, the mark):
// the named tabs' labels share the room the other tabs and those extras leave, each whole
// when all fit, else cut to the widest width w at which they do (a label narrower than w
// stays whole).
void SiteTabTitles::Fit() {
    QTabBar* bar = tabs_.tabBar();
    const QFontMetrics metrics(bar->font());
    struct Named {
        int index;
        QString full;
        int wanted;
    };
    std::vector<Named> named;
    int taken = 0;
    for (int index = 0; index < bar->count(); ++index) {
        const int slot = SlotOfTab(index);
        const int width = bar->tabRect(index).width();
        if (slot == 0) {
            taken += width;
            continue;
        }
        const QString full = FullTitle(slot);
        taken += width - metrics.horizontalAdvance(bar->tabText(index));
        named.push_back({index, full, metrics.horizontalAdvance(full)});
    }
    const int room = tabs_.width() - taken;
    std::vector<int> wanted;
    for (const Named& tab : named) wanted.push_back(tab.wanted);
    std::sort(wanted.begin(), wanted.end());
    // The widest w with the sum of min(wanted, w) within the room.
    int cap = wanted.empty() ? 0 : wanted.back();
    int before = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const int left = int(wanted.size() - i);
        if (before + wanted[i] * left > room) {
            cap = std::max(0, (room - before) / left);
            break;
        }
        before += wanted[i];
    }
    for (const Named& tab : named) {
        const QString text = tab.wanted <= cap ? tab.full : metrics.elidedText(tab.full, Qt::ElideRight, cap);
        // An unchanged label is not set again: setting one asks for a new layout, which
        // comes back here.
        if (bar->tabText(tab.index) != text) bar->setTabText(tab.index, text);
    }
}

std::optional<QString> AskSiteName(QWidget& parent, int slot, const QString& current) {
    QInputDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("siteNameDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("lumtrell::MainWindow", "站点名称"));
    //: %1 is the site's number.
    dialog.setLabelText(QCoreApplication::translate("lumtrell::MainWindow", "站点%1的名称（最多%2个字，留空则显示编号）：")
                            .arg(slot)
                            .arg(kMaxSiteNameLength));
    dialog.setTextValue(current);
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kMaxSiteNameLength);
    dialog.setOkButtonText(QCoreApplication::translate("lumtrell::MainWindow", "确定"));
    dialog.setCancelButtonText(QCoreApplication::translate("lumtrell::MainWindow", "取消"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

}  // namespace lumtrell
