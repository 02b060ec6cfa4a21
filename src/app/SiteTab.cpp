#include "app/SiteTab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "browser/BrowserBox.h"

namespace lumtrell {

// The window model places a page's controls in the tab control, whose page starts at (2, 19)
// inside it (the 19-pixel tab strip, the 2-pixel frame): the address box at (6, 24), 24 high,
// the 64-pixel jump button 8 to its right and 2 from the tab control's right edge (the
// 独立登录 check box and the 88-pixel 录制签到 button stand between them, taking their room
// from the address box), the
// browser box 7 below them, one pixel further in on the left, 6 from the right edge and 1
// from the bottom edge. That last pixel row lies under the page's lower edge, on the frame,
// where the page cuts it off: a spacing of -1 below the box takes it there.
SiteTab::SiteTab(QWidget* parent)
    : QWidget(parent),
      addressEdit_(new QLineEdit(this)),
      jumpButton_(new QPushButton(tr("跳转"), this)),
      ownLogin_(new QCheckBox(tr("独立登录"), this)),
      recordButton_(new QPushButton(tr("录制签到(&R)"), this)),
      browserBox_(new BrowserBox(this)) {
    addressEdit_->setFixedHeight(24);
    // A line edit cuts its text at 32767 characters by default; an address loaded from the
    // settings file is shown, run and saved whole, whatever its length.
    addressEdit_->setMaxLength(std::numeric_limits<int>::max());
    jumpButton_->setFixedSize(64, 24);
    ownLogin_->setFixedHeight(24);
    ownLogin_->setToolTip(tr("此站点用自己的浏览器数据（Cookie、登录），与其他站点分开，可登录另一个账号"));
    recordButton_->setFixedSize(88, 24);
    recordButton_->setCheckable(true);
    recordButton_->setToolTip(tr("录制签到：点一下，再在页面上点一次网站自己的签到按钮（Esc 或再点一下取消）"));

    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(8);
    addressRow->addWidget(addressEdit_);
    addressRow->addWidget(ownLogin_);
    addressRow->addWidget(recordButton_);
    addressRow->addWidget(jumpButton_);

    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(1, 0, 4, 0);
    boxRow->addWidget(browserBox_);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 5, 0, 0);
    page->setSpacing(7);
    page->addLayout(addressRow);
    page->addLayout(boxRow, 1);
    page->addSpacing(-1);
}

void SiteTab::setSlot(int slot) {
    const QString n = QString::number(slot);
    addressEdit_->setObjectName(QStringLiteral("网址") + n);
    jumpButton_->setObjectName(QStringLiteral("跳转") + n);
    ownLogin_->setObjectName(QStringLiteral("独立登录") + n);
    recordButton_->setObjectName(QStringLiteral("录制") + n);
    browserBox_->setObjectName(QStringLiteral("浏览") + n);
}

}  // namespace lumtrell
