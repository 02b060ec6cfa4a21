#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabBar>

#include "about/AboutWindow.h"
#include "about/Logo.h"
#include "browser/BrowserBox.h"
#include "controls/WindowDragger.h"
#include "controls/WindowState.h"
#include "signin/SignInList.h"
#include "signin/SignInPass.h"
#include "sites/SiteJump.h"
#include "tray/NotificationSweep.h"
#include "tray/TrayMode.h"
#include "text/Gb18030.h"
#include "ui_MainWindow.h"
#include "version/VersionBlock.h"

Q_DECLARE_METATYPE(lumtrell::StoredText)

namespace lumtrell {

namespace {

// The example hosts of the rule help are placeholders that can never be real forums.
QString RuleHelpText() {
    const QStringList lines = {
        QStringLiteral("填写规则：G/P@站点编号#实际网址<POST数据>。如："),
        QStringLiteral("G@1#http://bbs.example.com/get.php （直接访问即可签到的地址）"),
        QStringLiteral("G@2#http://forum.example.net/get.php&&formhash={formhash} （直接访问但有一个变量）"),
        QStringLiteral("P@3#http://club.example.org/post.php<formhash={formhash}>（POST且有变量）"),
        QStringLiteral("变量以{}包含，这个变量名必须是按钮的name，变量值是按钮的value，如：{formhash}。"),
        QStringLiteral("POST提交内容写在<>里，以k=v形式书写，POST方式内容部分依然可以使用一个变量。"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QFont PixelFont(const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

QString RefreshIntervalCaption(const QString& minutes) {
    return QStringLiteral("间隔刷新") + minutes + QStringLiteral("分钟");
}

QString SiteIntervalCaption(const QString& seconds) {
    return QStringLiteral("站点间隔") + seconds + QStringLiteral("秒");
}

}  // namespace

QString MainWindow::IdleStatusText() {
    return QStringLiteral("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");
}
QString MainWindow::SavedStatusText() { return QStringLiteral("已保存信息到配置文件"); }
QString MainWindow::SaveFailedStatusText() { return QStringLiteral("保存失败，配置文件无法写入"); }

MainWindow::MainWindow(const QString& dataDir, BrowserProfile* profile, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      dataDir_(dataDir),
      签到列表框_(nullptr) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("主窗口"));

    // A fixed single border with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    setWindowIcon(LumtrellIcon());

    间隔时间滑动_ = new KeptSlider(ui_->间隔时间滑动, this);
    站点间隔滑动_ = new KeptSlider(ui_->站点间隔滑动, this);
    签到列表框_ = ListBox(ui_->签到列表框);
    状态行_ = new StatusLine(ui_->状态条, QStringLiteral("运行状态："),
                             QStringLiteral("当前运行状态或提示"));
    时钟_ = new RunTimer(this);
    时钟_->setObjectName(QStringLiteral("时钟"));

    托盘菜单_ = new QMenu(this);
    托盘菜单_->setObjectName(QStringLiteral("托盘菜单"));
    托盘菜单_->addAction(QStringLiteral("显示"))->setObjectName(QStringLiteral("显示"));
    托盘菜单_->addAction(QStringLiteral("关于"))->setObjectName(QStringLiteral("关于"));
    托盘菜单_->addAction(QStringLiteral("退出"))->setObjectName(QStringLiteral("退出"));

    // A tab strip as low as the Windows one, so that the page controls keep their places.
    ui_->选择夹->setStyleSheet(QStringLiteral("QTabBar::tab { height: 19px; padding: 0 6px; }"));
    ui_->选择夹->tabBar()->setFont(PixelFont({QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                            QStringLiteral("WenQuanYi Micro Hei")},
                                           12));
    ui_->标签1->setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                 QStringLiteral("WenQuanYi Micro Hei")},
                                12));
    ui_->标签1->setText(RuleHelpText());

    dragger_ = new WindowDragger(this);
    for (QLabel* label : findChildren<QLabel*>()) dragger_->watch(label);

    connect(间隔时间滑动_, &KeptSlider::changed, this, [this] {
        ui_->间隔时间显示->setText(RefreshIntervalCaption(QString::number(间隔时间滑动_->position())));
    });
    connect(站点间隔滑动_, &KeptSlider::changed, this, [this] {
        ui_->站点间隔显示->setText(SiteIntervalCaption(QString::number(站点间隔滑动_->position())));
    });
    connect(ui_->保存按钮, &QPushButton::clicked, this, &MainWindow::SaveSettings);
    connect(ui_->关于按钮, &QPushButton::clicked, this, [] { OpenAboutWindow(); });

    RunControls run;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        浏览(slot)->setProfile(profile);
        connect(跳转(slot), &QPushButton::clicked, this,
                [this, slot] { JumpToSite(*网址(slot), *浏览(slot)); });
        run.addresses[slot - 1] = 网址(slot);
        run.jumps[slot - 1] = 跳转(slot);
        run.boxes[slot - 1] = 浏览(slot);
    }
    run.refreshInterval = 间隔时间滑动_;
    run.siteInterval = 站点间隔滑动_;
    run.saveButton = ui_->保存按钮;
    run.addRuleButton = ui_->添加签到;
    run.deleteRuleButton = ui_->删除签到;
    run.testButton = ui_->挂机测试;
    run.trayButton = ui_->托盘挂机;
    run.timer = 时钟_;
    run.status = 状态行_;
    runControl_ = new RunControl(run, counters_, this);
    // The last step of every pass: the sign-in rules, carried out once per program run.
    runControl_->setSignInPass([this, boxes = run.boxes] {
        return SignInPass(签到列表框_, boxes, *站点间隔滑动_, counters_);
    });
    runControl_->setSweep([] { SweepNotificationArea(); });

    // Tray mode: minimising hides the window into the tray; the one-click tray button, the
    // icon's clicks and the tray menu are handled there.
    TrayRunHooks hooks{[this] { runControl_->StartRun(); }, [this] { runControl_->StopRun(); },
                       [this] { runControl_->RefreshPass(); }};
    trayMode_ = new TrayMode(this, *状态行_, *托盘菜单_, *ui_->挂机测试, *ui_->托盘挂机, *时钟_,
                             hooks, this);

    connect(ui_->添加签到, &QPushButton::clicked, this, [this] { AddSignInRule(签到列表框_); });
    connect(ui_->删除签到, &QPushButton::clicked, this, [this] { DeleteSignInRule(签到列表框_); });

    WindowCreated();
}

MainWindow::~MainWindow() = default;

QLineEdit* MainWindow::网址(int slot) const {
    const std::array<QLineEdit*, kSiteCount> boxes = {ui_->网址1, ui_->网址2, ui_->网址3,
                                                      ui_->网址4, ui_->网址5, ui_->网址6,
                                                      ui_->网址7, ui_->网址8};
    return boxes.at(slot - 1);
}

QPushButton* MainWindow::跳转(int slot) const {
    const std::array<QPushButton*, kSiteCount> buttons = {ui_->跳转1, ui_->跳转2, ui_->跳转3,
                                                          ui_->跳转4, ui_->跳转5, ui_->跳转6,
                                                          ui_->跳转7, ui_->跳转8};
    return buttons.at(slot - 1);
}

BrowserBox* MainWindow::浏览(int slot) const {
    const std::array<BrowserBox*, kSiteCount> boxes = {ui_->浏览1, ui_->浏览2, ui_->浏览3,
                                                       ui_->浏览4, ui_->浏览5, ui_->浏览6,
                                                       ui_->浏览7, ui_->浏览8};
    return boxes.at(slot - 1);
}

void MainWindow::WindowCreated() {
    setWindowTitle(QStringLiteral("Lumtrell v") + ReadVersionText());
    时钟_->setDisabled(true);
    counters_.signInDone = false;
    counters_.passCount = 0;
    状态行_->write(IdleStatusText());
    LoadSettings();
}

QString MainWindow::SettingsFilePath() const { return SettingsPath(dataDir_); }

void MainWindow::LoadSettings() {
    const LoadedSettings loaded = LoadSettingsFile(SettingsFilePath());
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const StoredText& uri = loaded.siteUris[slot - 1];
        网址(slot)->setText(uri.text);
        loadedSiteUris_[slot - 1] = uri;
    }
    for (const StoredText& rule : loaded.rules) {
        签到列表框_.append(rule.text, QVariant::fromValue(rule));
    }
    // Empty values take the defaults; the captions show the texts as read, the sliders
    // keep their numbers (read from the text, so that a UTF-8 file's full-width digits
    // count as well as a GBK file's).
    const bool noReload = loaded.reloadInterval.bytes.isEmpty();
    const bool noSite = loaded.siteInterval.bytes.isEmpty();
    const QString reloadText = noReload ? QStringLiteral("10") : loaded.reloadInterval.text;
    const QString siteText = noSite ? QStringLiteral("5") : loaded.siteInterval.text;
    间隔时间滑动_->setPosition(noReload ? 10 : NumberFromText(ToGb18030(loaded.reloadInterval.text)));
    ui_->间隔时间显示->setText(RefreshIntervalCaption(reloadText));
    站点间隔滑动_->setPosition(noSite ? 5 : NumberFromText(ToGb18030(loaded.siteInterval.text)));
    ui_->站点间隔显示->setText(SiteIntervalCaption(siteText));
}

void MainWindow::SaveSettings() {
    SettingsToSave values;
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        values.siteUris[slot - 1] = TextToSave{网址(slot)->text(), loadedSiteUris_[slot - 1]};
    }
    values.reloadInterval = 间隔时间滑动_->position();
    values.siteInterval = 站点间隔滑动_->position();
    for (int i = 0; i < 签到列表框_.count(); ++i) {
        const QVariant data = 签到列表框_.dataAt(i);
        std::optional<StoredText> loaded;
        if (data.canConvert<StoredText>()) loaded = data.value<StoredText>();
        values.rules.push_back(TextToSave{签到列表框_.textAt(i), loaded});
    }
    const bool saved = SaveSettingsFile(SettingsFilePath(), values);
    状态行_->write(saved ? SavedStatusText() : SaveFailedStatusText());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!pagesPlaced_) {
        PlacePageControls();
        pagesPlaced_ = true;
    }
}

// The window model places the controls of the tab pages relative to the tab control
// itself, as the Windows tab control does; a Qt page starts below the tab bar, so each
// page's controls move up by the page's offset once the tab control has laid out its
// pages (its own show event, which comes before the window's).
void MainWindow::PlacePageControls() {
    for (int i = 0; i < ui_->选择夹->count(); ++i) {
        QWidget* page = ui_->选择夹->widget(i);
        const QPoint offset = page->mapTo(ui_->选择夹, QPoint(0, 0));
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->move(child->pos() - offset);
        }
    }
}

}  // namespace lumtrell
