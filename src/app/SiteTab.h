#pragma once
// A site's tab page: the address box, then at its right the 独立登录 check box, the
// 录制签到 button and the jump button, and the browser box below them. The main window's
// form holds one per slot; setSlot gives the controls the slot's names (网址N, 独立登录N,
// 录制N, 跳转N, 浏览N), by which UI automation and the window find them.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lumtrell {

class BrowserBox;

class SiteTab : public QWidget {
    Q_OBJECT
public:
    explicit SiteTab(QWidget* parent = nullptr);

    void setSlot(int slot);

private:
    QLineEdit* addressEdit_;
    QPushButton* jumpButton_;
    QCheckBox* ownLogin_;
    QPushButton* recordButton_;
    BrowserBox* browserBox_;
};

}  // namespace lumtrell
