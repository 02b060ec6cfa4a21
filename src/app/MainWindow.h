#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "config/SettingsFile.h"
#include "controls/KeptSlider.h"
#include "controls/ListBox.h"
#include "controls/RunTimer.h"
#include "controls/StatusLine.h"
#include "cycle/RunControl.h"
#include "cycle/RunCounters.h"

class QLineEdit;
class QMenu;
class QPushButton;

namespace Ui {
class MainWindow;
}

namespace lumtrell {

class BrowserBox;
class BrowserProfile;
class TrayMode;
class WindowDragger;

// The main window: eight site tabs, the sign-in tab, the two interval sliders, the four
// buttons and the status line. Its controls are the program's working state; only
// LoadSettings and SaveSettings move them to and from the settings file.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // dataDir is the folder that holds the settings file (the executable's folder unless
    // the user chose another). The browser boxes make their pages with `profile`, which
    // must outlive the window; without one they load nothing.
    explicit MainWindow(const QString& dataDir, BrowserProfile* profile = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    static constexpr int kSiteCount = 8;
    static constexpr QSize kClientSize{521, 398};

    static QString IdleStatusText();
    static QString SavedStatusText();
    static QString SaveFailedStatusText();

    void LoadSettings();
    void SaveSettings();
    QString SettingsFilePath() const;

    const Ui::MainWindow& ui() const { return *ui_; }
    QLineEdit* 网址(int slot) const;   // slot 1..8
    QPushButton* 跳转(int slot) const;  // slot 1..8
    BrowserBox* 浏览(int slot) const;   // slot 1..8
    KeptSlider& 间隔时间() { return *间隔时间滑动_; }
    KeptSlider& 站点间隔() { return *站点间隔滑动_; }
    ListBox& 签到列表() { return 签到列表框_; }
    StatusLine& 状态() { return *状态行_; }
    RunTimer& 时钟() { return *时钟_; }
    QMenu& 托盘菜单() { return *托盘菜单_; }
    RunCounters& counters() { return counters_; }
    RunControl& runControl() { return *runControl_; }
    TrayMode& trayMode() { return *trayMode_; }

signals:
    // The user closed the window: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void WindowCreated();
    void PlacePageControls();

    std::unique_ptr<Ui::MainWindow> ui_;
    QString dataDir_;
    KeptSlider* 间隔时间滑动_;
    KeptSlider* 站点间隔滑动_;
    ListBox 签到列表框_;
    StatusLine* 状态行_;
    RunTimer* 时钟_;
    QMenu* 托盘菜单_;
    WindowDragger* dragger_;
    RunCounters counters_;
    RunControl* runControl_;
    TrayMode* trayMode_;
    // What each address box held when the settings were loaded, so that a value the user
    // did not change is saved back byte for byte.
    std::array<std::optional<StoredText>, kSiteCount> loadedSiteUris_;
    bool pagesPlaced_ = false;
};

}  // namespace lumtrell
