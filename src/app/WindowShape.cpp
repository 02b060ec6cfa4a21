#include "app/WindowShape.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "about/Logo.h"
#include "app/TabPages.h"

namespace lumtrell {

namespace {

// The example hosts of the rule help are placeholders that can never be real forums.
// The rule format's letters and the example rules stay as they are in every language.
QString RuleHelpText() {
    const QStringList lines = {
        QCoreApplication::translate("lumtrell::MainWindow", "填写规则：G/P@站点编号#实际网址<POST数据>。如："),
        QCoreApplication::translate("lumtrell::MainWindow", "G@1#http://bbs.example.com/get.php （直接访问即可签到的地址）"),
        QCoreApplication::translate("lumtrell::MainWindow", "G@2#http://forum.example.net/get.php?id=sign&formhash={formhash} （访问且有变量）"),
        QCoreApplication::translate("lumtrell::MainWindow", "P@3#http://club.example.org/post.php<formhash={formhash}>（POST且有变量）"),
        QCoreApplication::translate("lumtrell::MainWindow", "变量以{}包含，如{formhash}：页面上隐藏输入框的名字(name)，签到时填入它的值。"),
        QCoreApplication::translate("lumtrell::MainWindow", "POST提交内容写在<>里，以k=v形式书写，POST方式内容部分依然可以使用一个变量。"),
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

}  // namespace

void ShapeMainWindow(QWidget& window, QSize size, QTabWidget& tabs, QLabel& ruleHelp,
                     std::initializer_list<QLabel*> captions, QStatusBar& statusBar) {
    // A border that resizes from the designed size upward, with minimise and maximise.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    window.setMinimumSize(size);
    window.resize(size);
    window.setWindowIcon(LumtrellIcon());

    // A tab strip as low as the Windows one, so that the page controls keep their places.
    tabs.setStyleSheet(QStringLiteral("QTabBar::tab { height: 19px; padding: 0 6px; }"));
    tabs.tabBar()->setFont(PixelFont({QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                        QStringLiteral("WenQuanYi Micro Hei")},
                                       12));
    // The site tabs carry their numbers (as the rules and the record name the sites) and,
    // after a pass, a small mark of their last outcome: all ten labels show whole at the
    // designed width, with no scroll arrows. The tooltip names the site or its outcome.
    tabs.tabBar()->setIconSize(QSize(10, 10));
    tabs.tabBar()->setElideMode(Qt::ElideNone);
    KeepEveryPageLaidOut(tabs);
    ruleHelp.setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                       QStringLiteral("WenQuanYi Micro Hei")},
                                      12));
    ruleHelp.setText(RuleHelpText());
    // The interval captions in one known font, so that the longest a settings file can
    // give ("间隔刷新32767分钟") ends before the save button.
    for (QLabel* caption : captions) {
        caption->setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                    QStringLiteral("WenQuanYi Micro Hei")},
                                   12));
    }

    // The status line in a font whose line fits the bar's height whole, inside the line's
    // sunken panel.
    for (QLabel* part : statusBar.findChildren<QLabel*>()) {
        part->setFont(PixelFont({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                 QStringLiteral("WenQuanYi Micro Hei")},
                                11));
    }

}

}  // namespace lumtrell
