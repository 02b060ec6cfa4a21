#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QTimer>
#include <QInputDialog>
#include <QToolButton>

#include "config/LumtrellSettings.h"
#include "config/SiteNames.h"
#include <QTabBar>
#include "app/SettingsController.h"
#include "MainWindowFixture.h"
#include "TestText.h"
#include "VirtualClock.h"
#include "app/MainWindow.h"
#include "app/RecordView.h"
#include "signin/RuleWords.h"
#include "cycle/WakeWatch.h"
#include "record/RunRecord.h"
#include "signin/SignInSchedule.h"
#include "tray/TrayMode.h"
#include "signin/SignInList.h"
#include "version/VersionBlock.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

using test::Gb;

class MainWindowTest : public test::WindowInFolder {};

TEST_F(MainWindowTest, ANewUserSeesTheIdleWindowWithDefaults) {
    auto window = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumtrell v") + ReadVersionText());
    EXPECT_EQ(test::Controls(*window).statusLine().text(), MainWindow::IdleStatusText());
    EXPECT_EQ(MainWindow::IdleStatusText(),
              QStringLiteral("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。"));
    for (int slot = 1; slot <= 8; ++slot) EXPECT_TRUE(test::Controls(*window).addressEdit(slot)->text().isEmpty());
    EXPECT_EQ(test::Controls(*window).signInRules().count(), 0);
    EXPECT_EQ(test::Controls(*window).refreshSlider().position(), 10);
    EXPECT_EQ(test::Controls(*window).siteIntervalSlider().position(), 5);
    EXPECT_EQ(test::Controls(*window).refreshCaption()->text(), QStringLiteral("间隔刷新10分钟"));
    EXPECT_EQ(test::Controls(*window).siteIntervalCaption()->text(), QStringLiteral("站点间隔5秒"));
    EXPECT_TRUE(test::Controls(*window).runTimer().isDisabled()) << "no run is active";
    EXPECT_EQ(test::Controls(*window).runTimer().period(), 0);
    EXPECT_EQ(test::Controls(*window).runControl().counters().passCount, 0);
    EXPECT_FALSE(test::Controls(*window).runControl().counters().signInDay.isValid());
    EXPECT_FALSE(QFile::exists(settingsPath())) << "nothing is written at start";
}

TEST_F(MainWindowTest, EveryControlHasItsNameKindPagePlaceAndCaption) {
    auto window = open();
    window->show();
    QTabWidget* tabs = test::Controls(*window).tabs();

    struct Control {
        QString name;
        const char* kind;
        int page;  // 1..9 for the tab pages, 0 for the window's client area
        QRect place;
        QString caption;
    };
    std::vector<Control> controls = {
        {"选择夹", "QTabWidget", 0, {0, 0, 520, 312}, {}},
        {"签到列表框", "QListView", 9, {16, 40, 392, 152}, {}},
        {"添加签到", "QPushButton", 9, {416, 40, 96, 22}, "添加签到"},
        {"复制签到", "QPushButton", 9, {416, 66, 96, 22}, "复制"},
        {"删除签到", "QPushButton", 9, {416, 92, 96, 22}, "删除签到"},
        {"计划", "QPushButton", 9, {416, 144, 96, 22}, "计划"},
        {"立即签到", "QPushButton", 9, {416, 170, 96, 22}, "立即签到"},
        {"标签1", "QLabel", 9, {15, 200, 496, 104}, {}},
        {"间隔时间滑动", "QSlider", 0, {0, 316, 76, 28}, {}},
        {"间隔时间显示", "QLabel", 0, {76, 322, 108, 22}, "间隔刷新10分钟"},
        {"站点间隔滑动", "QSlider", 0, {0, 339, 76, 28}, {}},
        {"站点间隔显示", "QLabel", 0, {76, 344, 108, 22}, "站点间隔5秒"},
        {"保存按钮", "QPushButton", 0, {185, 324, 70, 40}, "保存配置"},
        {"挂机测试", "QPushButton", 0, {264, 324, 70, 40}, "挂机测试"},
        {"关于按钮", "QPushButton", 0, {343, 324, 70, 40}, "关于&&更新"},
        {"托盘挂机", "QPushButton", 0, {425, 324, 88, 40}, "一键托盘挂机"},
        {"状态条", "QStatusBar", 0, {0, 378, 462, 20}, {}},
    };
    for (int n = 1; n <= 8; ++n) {
        // The 独立登录 check box and the 录制签到 button take their room from the address box,
        // between it and the jump button, which keeps its place.
        controls.push_back({QStringLiteral("网址%1").arg(n), "QLineEdit", n, {6, 24, 263, 24}, {}});
        controls.push_back({QStringLiteral("独立登录%1").arg(n), "QCheckBox", n, {277, 24, 73, 24}, {}});
        controls.push_back({QStringLiteral("录制%1").arg(n), "QPushButton", n, {358, 24, 88, 24}, "录制签到(&R)"});
        controls.push_back({QStringLiteral("跳转%1").arg(n), "QPushButton", n, {454, 24, 64, 24}, "跳转"});
        controls.push_back({QStringLiteral("浏览%1").arg(n), "QWidget", n, {7, 55, 507, 256}, {}});
    }

    for (const Control& c : controls) {
        SCOPED_TRACE(c.name.toStdString());
        auto* widget = window->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(c.kind));
        EXPECT_TRUE(widget->isEnabled());
        if (c.page == 0) {
            EXPECT_EQ(widget->parentWidget(), window.get());
            EXPECT_EQ(widget->geometry(), c.place);
        } else {
            EXPECT_EQ(widget->parentWidget(), tabs->widget(c.page - 1));
            // Places on the pages are relative to the tab control, as in the window model.
            EXPECT_EQ(QRect(widget->mapTo(tabs, QPoint(0, 0)), widget->size()), c.place);
        }
        if (!c.caption.isNull()) {
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_EQ(button->text(), c.caption);
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_EQ(label->text(), c.caption);
            }
        }
    }

    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i) pages << tabs->tabText(i);
    EXPECT_EQ(pages, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "自动签到", "运行记录"}));
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(tabs->tabToolTip(slot - 1), QStringLiteral("站点%1").arg(slot)) << "the site named";
    }
    EXPECT_TRUE(test::Controls(*window).trayButton()->isDefault());
    EXPECT_EQ(test::Controls(*window).signInList()->selectionMode(), QAbstractItemView::SingleSelection);
    // The list shows the rules in their order: it has no sorting of its own.
    test::Controls(*window).signInRules().append(QStringLiteral("G@2#http://b.example/"));
    test::Controls(*window).signInRules().append(QStringLiteral("G@1#http://a.example/"));
    EXPECT_EQ(test::Controls(*window).signInList()->model()->index(0, 0).data().toString(),
              QStringLiteral("G@2#http://b.example/"));
    test::Controls(*window).signInRules().removeAt(1);
    test::Controls(*window).signInRules().removeAt(0);

    for (QSlider* slider : {test::Controls(*window).refreshSlider().widget(), test::Controls(*window).siteIntervalSlider().widget()}) {
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->minimum(), 1);
        EXPECT_EQ(slider->maximum(), 10);
        EXPECT_EQ(slider->pageStep(), 5);
        EXPECT_EQ(slider->singleStep(), 1);
        EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(slider->tickInterval(), 1);
    }

    QStringList menu;
    for (QAction* action : test::Controls(*window).trayMenu().actions()) menu << action->text();
    EXPECT_EQ(menu, (QStringList{"显示", "立即签到", "暂停", "关于", "开机自动托盘挂机", "退出"}));
}

TEST_F(MainWindowTest, TheRuleHelpHasSixLinesJoinedByCrLf) {
    auto window = open();
    const QStringList lines = test::Controls(*window).ruleHelpLabel()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("填写规则：G/P@站点编号#实际网址<POST数据>。如："));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("G@1#http://")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("/get.php （直接访问即可签到的地址）")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("G@2#http://")));
    // The variable's example is an address whose query goes on with the variable, and one
    // "&" is shown, as the Windows label shows its "&&".
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/get.php?id=sign&formhash={formhash} （访问且有变量）")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("{formhash}：页面上隐藏输入框的名字(name)，签到时填入它的值")));
    EXPECT_FALSE(test::Controls(*window).ruleHelpLabel()->text().contains(QStringLiteral("&&")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("P@3#http://")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("/post.php<formhash={formhash}>（POST且有变量）")));
    const QString host1 = lines[1].section('/', 2, 2), host2 = lines[2].section('/', 2, 2),
                  host3 = lines[3].section('/', 2, 2);
    EXPECT_TRUE(host1 != host2 && host2 != host3 && host1 != host3) << "a different host on each line";
    EXPECT_FALSE(test::Controls(*window).ruleHelpLabel()->text().endsWith('\n'));
}

TEST_F(MainWindowTest, TheWindowOpensAtItsSmallestSizeWithMaximiseAndEscDoesNotCloseIt) {
    auto window = open();
    window->show();
    EXPECT_EQ(window->size(), QSize(521, 398));
    EXPECT_EQ(window->minimumSize(), QSize(521, 398));
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(test::Controls(*window).addressEdit(1), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, TheWindowCanBeDraggedByItsBackgroundAndLabels) {
    auto window = open();
    window->show();
    // The background right of the status bar, and a label.
    const std::pair<QWidget*, QPoint> grips[] = {{window.get(), QPoint(490, 388)},
                                                 {test::Controls(*window).siteIntervalCaption(), QPoint(5, 5)}};
    for (const auto& [grip, at] : grips) {
        const QPoint before = window->pos();
        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        QTest::mouseMove(grip, at + QPoint(30, 20));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at + QPoint(30, 20));
        EXPECT_EQ(window->pos(), before + QPoint(30, 20)) << grip->objectName().toStdString();
    }
    // A press on a disabled button reaches the window too, but is no press on its background.
    QPushButton* locked = test::Controls(*window).saveButton();
    locked->setEnabled(false);
    const QPoint before = window->pos();
    const QPoint at = locked->geometry().center();
    QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
    QTest::mouseMove(window.get(), at + QPoint(30, 20));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at + QPoint(30, 20));
    EXPECT_EQ(window->pos(), before);
}

TEST_F(MainWindowTest, IntervalLabelsFollowTheUserNotTheProgram) {
    auto window = open();
    test::Controls(*window).refreshSlider().widget()->triggerAction(QAbstractSlider::SliderPageStepSub);  // 10 -> 5
    test::Controls(*window).refreshSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    test::Controls(*window).refreshSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(test::Controls(*window).refreshCaption()->text(), QStringLiteral("间隔刷新3分钟"));
    test::Controls(*window).siteIntervalSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(test::Controls(*window).siteIntervalCaption()->text(), QStringLiteral("站点间隔6秒"));

    test::Controls(*window).refreshSlider().setPosition(8);  // a program write raises no changed event
    EXPECT_EQ(test::Controls(*window).refreshCaption()->text(), QStringLiteral("间隔刷新3分钟"));
}

TEST_F(MainWindowTest, IntervalsLoadAsNumbersAndShowAsRead) {
    struct Case {
        QString stored;  // null: the key is absent
        int position;
        QString caption;
    };
    const Case cases[] = {
        {"15", 15, "间隔刷新15分钟"},     {"7.9", 7, "间隔刷新7.9分钟"},
        {"abc", 0, "间隔刷新abc分钟"},    {"-5", 0, "间隔刷新-5分钟"},
        {"", 10, "间隔刷新10分钟"},       {QString(), 10, "间隔刷新10分钟"},
        {"１２", 12, "间隔刷新１２分钟"}, {"99999", 32767, "间隔刷新99999分钟"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        QByteArray file = Gb(QStringLiteral("[时间配置]\r\n"));
        if (!c.stored.isNull()) file += "reloadinterval=" + Gb(c.stored) + "\r\n";
        file += "siteinterval=2\r\n";
        writeSettings(file);
        auto window = open();
        EXPECT_EQ(test::Controls(*window).refreshSlider().position(), c.position);
        EXPECT_EQ(test::Controls(*window).refreshSlider().widget()->value(), std::clamp(c.position, 1, 10));
        EXPECT_EQ(test::Controls(*window).refreshCaption()->text(), c.caption);
        EXPECT_EQ(test::Controls(*window).siteIntervalSlider().position(), 2);
        EXPECT_EQ(test::Controls(*window).siteIntervalCaption()->text(), QStringLiteral("站点间隔2秒"));
    }
}

TEST_F(MainWindowTest, FullWidthDigitsCountInAUtf8FileToo) {
    writeSettings(QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("[时间配置]\r\nreloadinterval=１５\r\nsiteinterval=３\r\n").toUtf8());
    auto window = open();
    EXPECT_EQ(test::Controls(*window).refreshSlider().position(), 15);
    EXPECT_EQ(test::Controls(*window).siteIntervalSlider().position(), 3);
    EXPECT_EQ(test::Controls(*window).refreshCaption()->text(), QStringLiteral("间隔刷新１５分钟"));
}

// What Linux editors and current Notepad write: UTF-8 without a byte-order mark, LF lines.
TEST_F(MainWindowTest, AUtf8FileWithoutAMarkLoadsWholeAndSavesBackAsUtf8WithOneCopyOfEachSection) {
    const QString text = QStringLiteral(
        "[站点配置]\nsiteuri1=http://论坛.example/\nsiteuri2=https://bbs.example.com/\n"
        "[时间配置]\nreloadinterval=15\nsiteinterval=3\n"
        "[自动签到]\n1=G@1#http://论坛.example/签到\n2=P@2#https://bbs.example.com/p<a=中文>\n");
    writeSettings(text.toUtf8());
    auto window = open();
    EXPECT_EQ(test::Controls(*window).addressEdit(1)->text(), QStringLiteral("http://论坛.example/"));
    EXPECT_EQ(test::Controls(*window).addressEdit(2)->text(), QStringLiteral("https://bbs.example.com/"));
    EXPECT_EQ(test::Controls(*window).refreshSlider().position(), 15);
    EXPECT_EQ(test::Controls(*window).siteIntervalSlider().position(), 3);
    ASSERT_EQ(test::Controls(*window).signInRules().count(), 2);
    EXPECT_EQ(test::Controls(*window).signInRules().textAt(1), QStringLiteral("P@2#https://bbs.example.com/p<a=中文>"));

    test::Controls(*window).addressEdit(3)->setText(QStringLiteral("http://新.example/"));
    test::Controls(*window).saveButton()->click();
    const QByteArray saved = readSettings();
    QStringDecoder strict(QStringDecoder::Utf8);
    const QString decoded = strict.decode(saved);
    EXPECT_FALSE(strict.hasError()) << "the file is still valid UTF-8";
    EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF")) << "no mark was added";
    for (const QString& section : {QStringLiteral("[站点配置]"), QStringLiteral("[时间配置]"),
                                   QStringLiteral("[自动签到]")}) {
        EXPECT_EQ(decoded.count(section), 1) << section.toStdString();
    }
    EXPECT_TRUE(decoded.contains(QStringLiteral("siteuri3=http://新.example/")));
    EXPECT_TRUE(decoded.contains(QStringLiteral("1=G@1#http://论坛.example/签到")));

    auto again = open();  // and it reads back the same
    EXPECT_EQ(test::Controls(*again).addressEdit(3)->text(), QStringLiteral("http://新.example/"));
    EXPECT_EQ(test::Controls(*again).signInRules().count(), 2);
}

TEST_F(MainWindowTest, AFirstSaveWritesTheFileAsTheWindowsProgramDoes) {
    auto window = open();
    test::Controls(*window).saveButton()->click();
    QByteArray expected = Gb(QStringLiteral("[站点配置]\r\n"));
    for (int n = 1; n <= 8; ++n) expected += "siteuri" + QByteArray::number(n) + "=\r\n";
    expected += Gb(QStringLiteral("[时间配置]\r\n")) + "reloadinterval=10\r\nsiteinterval=5\r\n";
    EXPECT_EQ(readSettings(), expected);
    EXPECT_EQ(test::Controls(*window).statusLine().text(), QStringLiteral("已保存信息到配置文件"));
}

TEST_F(MainWindowTest, AHandEditedFileLoadsAndSavesBackWithoutLosingAnything) {
    const QByteArray file =
        Gb(QStringLiteral("; 我的配置\r\n[站点配置]\r\nsiteuri1=http://bbs.example.com/\r\n"
                          "siteuri3 = \"forum.example.net\"\r\n[其他]\r\nkeep=me\r\n"
                          "[时间配置]\r\nreloadinterval=15\r\nsiteinterval=3\r\n"
                          "[自动签到]\r\n1=G@1#http://bbs.example.com/get.php\r\n2=\r\n"
                          "3=P@3#http://club.example.org/post.php<a=1;b=[2]>\r\n"));
    writeSettings(file);
    auto window = open();
    EXPECT_EQ(test::Controls(*window).addressEdit(1)->text(), QStringLiteral("http://bbs.example.com/"));
    EXPECT_EQ(test::Controls(*window).addressEdit(3)->text(), QStringLiteral("forum.example.net"));
    EXPECT_EQ(test::Controls(*window).addressEdit(2)->text(), QString());
    ASSERT_EQ(test::Controls(*window).signInRules().count(), 3);
    EXPECT_EQ(test::Controls(*window).signInRules().textAt(1), QString()) << "an empty rule is an item too";
    EXPECT_EQ(test::Controls(*window).signInRules().textAt(2),
              QStringLiteral("P@3#http://club.example.org/post.php<a=1;b=[2]>"));

    test::Controls(*window).signInRules().removeAt(0);
    test::Controls(*window).addressEdit(2)->setText(QStringLiteral("新的.example.com"));
    test::Controls(*window).saveButton()->click();
    const QByteArray saved = readSettings();
    EXPECT_TRUE(saved.startsWith(Gb(QStringLiteral("; 我的配置\r\n[站点配置]\r\n"))));
    EXPECT_TRUE(saved.contains(Gb(QStringLiteral("siteuri2=新的.example.com\r\n"))));
    EXPECT_TRUE(saved.contains(Gb(QStringLiteral("[其他]\r\nkeep=me\r\n"))));
    EXPECT_TRUE(saved.contains("reloadinterval=15\r\n")) << "the kept value, not the thumb";
    EXPECT_TRUE(saved.endsWith(
        Gb(QStringLiteral("[自动签到]\r\n1=\r\n2=P@3#http://club.example.org/post.php<a=1;b=[2]>\r\n"))));

    auto reopened = open();
    EXPECT_EQ(test::Controls(*reopened).signInRules().count(), 2);
    EXPECT_EQ(test::Controls(*reopened).addressEdit(2)->text(), QStringLiteral("新的.example.com"));
}

// What the controls cannot hold as it stands in the file (an address longer than a line
// edit's default 32767 characters, numbers beyond the sliders' 0 to 32767) is saved as it was
// loaded while the user leaves it alone; a slider the user moves saves its own number.
TEST_F(MainWindowTest, ValuesTheUserLeftAloneAreSavedAsLoadedWhateverTheirLengthOrRange) {
    const QByteArray address = "http://bbs.example.com/forum.php?q=" + QByteArray(40000, 'q') + "&end=1";
    QByteArray file = Gb(QStringLiteral("[站点配置]\r\n")) + "siteuri1=" + address + "\r\n";
    for (int n = 2; n <= 8; ++n) file += "siteuri" + QByteArray::number(n) + "=\r\n";
    file += Gb(QStringLiteral("[时间配置]\r\n")) + "reloadinterval=99999\r\nsiteinterval=-5\r\n";
    writeSettings(file);
    auto window = open();
    EXPECT_EQ(test::Controls(*window).addressEdit(1)->text().size(), address.size());
    EXPECT_FALSE(window->hasUnsavedChanges());

    test::Controls(*window).saveButton()->click();
    EXPECT_EQ(test::Controls(*window).statusLine().text(), SettingsController::SavedStatusText());
    EXPECT_EQ(readSettings(), file);

    test::Controls(*window).refreshSlider().widget()->setValue(4);
    EXPECT_TRUE(window->hasUnsavedChanges());
    test::Controls(*window).saveButton()->click();
    file.replace("reloadinterval=99999", "reloadinterval=4");
    EXPECT_EQ(readSettings(), file);
}

TEST_F(MainWindowTest, BytesThatDoNotDecodeAreSavedBackUnchanged) {
    const QByteArray odd = "http://x.example/\x80?\xff\xfe";
    writeSettings(Gb(QStringLiteral("[站点配置]\r\nsiteuri1=")) + odd + "\r\n" +
                  Gb(QStringLiteral("[自动签到]\r\n1=G@1#")) + odd + "\r\n");
    auto window = open();
    test::Controls(*window).saveButton()->click();
    const QByteArray saved = readSettings();
    EXPECT_TRUE(saved.contains("siteuri1=" + odd + "\r\n"));
    EXPECT_TRUE(saved.contains("1=G@1#" + odd + "\r\n"));
}

// Rules from the file are marked for what they do; a double-click edits a rule, and the
// edited rule is saved as its new text, not as the bytes it was loaded from. While a run
// locks the rule buttons a double-click does nothing.
TEST_F(MainWindowTest, RulesAreMarkedAndADoubleClickEditsOneWhenNoRunLocksTheList) {
    const QByteArray odd = "http://x.example/\x80?\xff\xfe";
    writeSettings(Gb(QStringLiteral("[自动签到]\r\n1=G@1#")) + odd + "\r\n" +
                  "2=G@9#http://bbs.example.com/\r\n3=G@2#http://bbs.example.com/keep\r\n");
    auto window = open();
    window->show();
    QListView* list = test::Controls(*window).signInList();
    const auto item = [list](int row) { return list->model()->index(row, 0); };
    const auto marked = [&item](int row) {
        return !item(row).data(Qt::DecorationRole).value<QIcon>().isNull();
    };
    for (QWidget* page = list; page != nullptr; page = page->parentWidget()) {
        if (test::Controls(*window).tabs()->indexOf(page) >= 0) test::Controls(*window).tabs()->setCurrentWidget(page);
    }
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_TRUE(marked(1)) << "site 9: the pass skips it";
    EXPECT_EQ(item(1).data(Qt::ToolTipRole).toString(), QStringLiteral("不会发送：站点编号须为 1 到 8"));
    EXPECT_FALSE(marked(2));
    EXPECT_EQ(item(2).data(Qt::ToolTipRole).toString(), QStringLiteral("站点2：访问 http://bbs.example.com/keep"));

    QStringList asked;
    std::optional<QString> answer = QStringLiteral("G@1#http://new.example/");
    SignInRuleAsker previous = SetSignInRuleAsker([&](QWidget*, const QString& text) {
        asked << text;
        return answer;
    });
    const auto doubleClick = [&](int row) {
        // The view takes a double-click only on the item its press landed on.
        const QPoint at = list->visualRect(item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };

    test::Controls(*window).runControl().StartRun(RunMode::Test);
    doubleClick(1);
    test::Controls(*window).runControl().StopRun();
    EXPECT_TRUE(asked.isEmpty()) << "a run locks the rules";

    doubleClick(0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("G@1#http://x.example/"))) << "the rule to edit";
    EXPECT_EQ(test::Controls(*window).signInRules().textAt(0), QStringLiteral("G@1#http://new.example/"));

    answer = QStringLiteral("G@2#http://bbs.example.com/ok");  // the skipped rule made good
    doubleClick(1);
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(item(1).data(Qt::ToolTipRole).toString(), QStringLiteral("站点2：访问 http://bbs.example.com/ok"));

    answer = std::nullopt;  // cancelled: the kept rule keeps its bytes
    doubleClick(2);
    SetSignInRuleAsker(std::move(previous));
    EXPECT_EQ(asked.size(), 3);

    test::Controls(*window).saveButton()->click();
    const QByteArray saved = readSettings();
    EXPECT_FALSE(saved.contains(odd));
    EXPECT_TRUE(saved.startsWith(Gb(QStringLiteral("[自动签到]\r\n")) +
                                 "1=G@1#http://new.example/\r\n2=G@2#http://bbs.example.com/ok\r\n"
                                 "3=G@2#http://bbs.example.com/keep\r\n["))
        << saved.toStdString();
}

// The rule list from the keyboard: Delete deletes the selected rule as the button does, Enter
// and F2 edit it as a double-click does; a deletion is undone by 撤销删除 or Ctrl+Z, the rule
// back in its place with its own texts, until the next save. A run locks all of them.
TEST_F(MainWindowTest, TheRuleListWorksFromTheKeyboardAndADeletionIsUndoneUntilTheSave) {
    writeSettings(Gb(QStringLiteral("[自动签到]\r\n1=G@1#http://a.example/\r\n"
                                    "2=G@2#http://b.example/\r\n3=G@3#http://c.example/\r\n")));
    auto window = open();
    window->show();
    QListView* list = test::Controls(*window).signInList();
    SignInRuleModel& rules = test::Controls(*window).signInRules();
    test::Controls(*window).tabs()->setCurrentWidget(list->parentWidget());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list->setFocus();
    auto* undoButton = window->findChild<QPushButton*>(QStringLiteral("撤销删除"));
    ASSERT_NE(undoButton, nullptr);
    EXPECT_EQ(undoButton->text(), QStringLiteral("撤销删除"));
    EXPECT_EQ(undoButton->parentWidget(), list->parentWidget());
    EXPECT_FALSE(undoButton->isEnabled()) << "nothing to undo";
    const auto texts = [&rules] {
        QStringList all;
        for (int i = 0; i < rules.count(); ++i) all << rules.textAt(i).section(u'/', 2, 2);
        return all;
    };
    const auto select = [&](int row) { list->setCurrentIndex(rules.index(row)); };
    const RulePatterns own{QStringLiteral("已签到"), QStringLiteral("/失败|错误/")};
    rules.setPatternsAt(1, own);
    test::Controls(*window).saveButton()->click();
    ASSERT_FALSE(window->hasUnsavedChanges());

    select(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(texts(), (QStringList{"a.example", "c.example"}));
    EXPECT_TRUE(undoButton->isEnabled());
    EXPECT_TRUE(window->hasUnsavedChanges());
    select(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(texts(), (QStringList{"c.example"}));
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), (QStringList{"a.example", "c.example"}));
    undoButton->click();
    EXPECT_EQ(texts(), (QStringList{"a.example", "b.example", "c.example"}));
    EXPECT_EQ(rules.patternsAt(1), own);
    EXPECT_EQ(SelectedRule(*list), 1) << "the rule put back is selected";
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_FALSE(window->hasUnsavedChanges()) << "all undone: nothing to save";

    // Enter, the keypad's Enter and F2 edit the selected rule.
    QStringList asked;
    SignInRuleAsker previous = SetSignInRuleAsker([&](QWidget*, const QString& text) {
        asked << text;
        return std::optional<QString>(text + QStringLiteral("x"));
    });
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        select(2);
        QTest::keyClick(list, key);
    }
    EXPECT_EQ(asked, (QStringList{"G@3#http://c.example/", "G@3#http://c.example/x",
                                  "G@3#http://c.example/xx"}));
    EXPECT_EQ(rules.textAt(2), QStringLiteral("G@3#http://c.example/xxx"));

    // A save ends the way back.
    select(0);
    QTest::keyClick(list, Qt::Key_Delete);
    test::Controls(*window).saveButton()->click();
    EXPECT_FALSE(undoButton->isEnabled());
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), (QStringList{"b.example", "c.example"}));

    // A run locks the keys and the button as it locks the other rule buttons.
    select(0);
    QTest::keyClick(list, Qt::Key_Delete);
    test::Controls(*window).runControl().StartRun(RunMode::Test);
    EXPECT_FALSE(undoButton->isEnabled());
    select(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_F2);
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(texts(), (QStringList{"c.example"}));
    EXPECT_EQ(asked.size(), 3);
    test::Controls(*window).runControl().StopRun();
    EXPECT_TRUE(undoButton->isEnabled());
    SetSignInRuleAsker(std::move(previous));
}

// [Lumtrell] rest_unwatched: the minutes before the page in view rests, 0 never; anything
// else gives the default, and the window's page lifecycle takes the value at load.
TEST_F(MainWindowTest, TheRestTimeComesFromTheOwnSectionWithADefault) {
    const struct {
        const char* value;  // nullptr: no key
        int minutes;
    } cases[] = {
        {nullptr, 5}, {"5", 5}, {"0", 0}, {" 12 ", 12}, {"10080", 10080},
        {"10081", 5}, {"-1", 5}, {"soon", 5}, {"", 5}, {"1.5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
        Settings settings;
        if (c.value != nullptr) {
            settings.own.insert(QString::fromUtf16(kRestUnwatchedKey), SettingText(QString::fromUtf8(c.value)));
        }
        EXPECT_EQ(LumtrellSettings::Read(settings.own).restUnwatchedMinutes, c.minutes);
    }
    writeSettings(QByteArray("[Lumtrell]\r\nrest_unwatched=2\r\n"));
    auto window = open();
    EXPECT_EQ(test::Controls(*window).pageLifecycle().restAfter(), 2 * 60'000);
    test::Controls(*window).saveButton()->click();
    EXPECT_TRUE(readSettings().contains("rest_unwatched=2\r\n")) << "kept as it was";
}

// A /regular expression/ typed into the file that does not compile would match nothing: the
// status line names its rule at load, and the file is left as it is.
TEST_F(MainWindowTest, ABadPatternInTheFileIsSaidAtLoadNamingItsRule) {
    const QByteArray file = QStringLiteral("[自动签到]\r\n1=G@1#http://a.example/\r\n2=G@2#http://b.example/\r\n"
                                           "[Lumtrell签到规则]\r\n1.success=签到成功\r\n2.failure=/([/\r\n")
                                .toUtf8();
    writeSettings(QByteArray("\xEF\xBB\xBF") + file);
    auto window = open();
    const QString status = test::Controls(*window).statusLine().text();
    EXPECT_TRUE(status.contains(QStringLiteral("签到规则2的失败文字有误"))) << status.toStdString();
    EXPECT_FALSE(status.contains(QStringLiteral("签到规则1"))) << status.toStdString();
    EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(MainWindowTest, AFailedSaveSaysSoAndLeavesNoFile) {
    // Root can write anywhere, so make the failure real: a folder stands where the file goes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Lumtrek配置文件.ini")));
    auto window = open();
    test::Controls(*window).saveButton()->click();
    EXPECT_EQ(test::Controls(*window).statusLine().text(), QStringLiteral("保存失败，配置文件无法写入"));
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

// The run buttons follow the run: the button that started it offers to stop it, the other
// one waits; the lock set holds everything a run reads, and leaves the list, the tabs and
// the About button usable.
TEST_F(MainWindowTest, TheRunButtonsAndTheLockFollowTheRun) {
    auto window = open();
    RunControl& run = test::Controls(*window).runControl();
    struct Expected {
        QString testCaption, trayCaption;
        bool testEnabled, trayEnabled;
        test::LockState lock;
    };
    const auto check = [&](const Expected& e, const char* when) {
        EXPECT_EQ(test::Controls(*window).testButton()->text(), e.testCaption) << when;
        EXPECT_EQ(test::Controls(*window).trayButton()->text(), e.trayCaption) << when;
        EXPECT_EQ(test::Controls(*window).testButton()->isEnabled(), e.testEnabled) << when;
        EXPECT_EQ(test::Controls(*window).trayButton()->isEnabled(), e.trayEnabled) << when;
        EXPECT_EQ(test::LockStateOf(*window), e.lock) << when;
        EXPECT_TRUE(test::Controls(*window).signInList()->isEnabled()) << when;
        EXPECT_TRUE(test::Controls(*window).tabs()->isEnabled()) << when;
        EXPECT_TRUE(test::Controls(*window).aboutButton()->isEnabled()) << when;
    };
    const Expected idle{QStringLiteral("挂机测试"), QStringLiteral("一键托盘挂机"), true, true,
                        test::LockState::Unlocked};
    check(idle, "idle");
    run.StartRun(RunMode::Test);
    check({QStringLiteral("停止测试"), QStringLiteral("一键托盘挂机"), true, false,
           test::LockState::Locked},
          "test run");
    run.StopRun();
    check(idle, "after the test run");
    run.StartRun(RunMode::Tray);
    check({QStringLiteral("挂机测试"), QStringLiteral("停止一键挂机"), false, true,
           test::LockState::Locked},
          "tray run");
    run.StopRun();
    check(idle, "after the tray run");
}

// A computer that slept: the wall clock jumps hours ahead of the run's steady clock. The
// window's run starts its next pass within a minute of the wake (the watch looks every
// kLookEveryMs, the pass follows kSettleMs after it saw the wake), without waiting for the
// refresh interval; with no run, a wake starts nothing. The window's watch settles for
// kSettleMs; here it settles for less, which keeps the wake-to-pass path and its bound
// (the watch's own test times the settle itself).
TEST_F(MainWindowTest, AWakeFromSleepStartsTheRunsNextPassWithinAMinute) {
    static_assert(WakeWatch::kLookEveryMs + WakeWatch::kSettleMs < 60'000);
    test::VirtualClock clock(QDateTime(QDate(2026, 12, 13), QTime(0, 30)));
    MainWindow window(dir.path(), nullptr, clock);
    auto* watch = window.findChild<WakeWatch*>();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->settleMs(), WakeWatch::kSettleMs);
    constexpr int kSettleMs = 200;
    watch->setSettleMs(kSettleMs);
    RunControl& run = test::Controls(window).runControl();
    int passes = 0;
    QObject::connect(&run, &RunControl::passStarted, [&] { ++passes; });
    // Eight hours asleep; then the watch's look.
    const auto sleepAndWake = [&] {
        clock.setNow(clock.now().addSecs(8 * 3600));
        watch->Look();
    };

    sleepAndWake();
    test::Pump(kSettleMs + 500);
    EXPECT_EQ(passes, 0) << "no run, no pass";

    test::Controls(window).testButton()->click();  // the run's first pass
    ASSERT_EQ(passes, 1);
    ASSERT_EQ(test::Controls(window).runTimer().period(), 600000) << "the next tick is ten minutes away";
    QElapsedTimer sinceWake;
    sleepAndWake();
    sinceWake.start();
    ASSERT_TRUE(test::WaitUntil([&] { return passes == 2; }, 60'000));
    EXPECT_LE(sinceWake.elapsed(), kSettleMs + 2'000);
    test::Controls(window).testButton()->click();
}

// The tray menu's 立即签到 is the window's button: a click of it, whatever it does.
TEST_F(MainWindowTest, TheTrayMenusSignInNowClicksTheWindowsButton) {
    auto window = open();
    QSignalSpy clicked(test::Controls(*window).signInNowButton(), &QPushButton::clicked);
    test::Controls(*window).trayMode().signInNowAction().trigger();
    EXPECT_EQ(clicked.count(), 1);
}

// While the window is in the tray: a rule that needs the user is said and holds its place
// for a minute against a site that fails meanwhile; a rule that sent nothing (no element of
// its variable's name on the page) goes to the run record only.
TEST_F(MainWindowTest, TheTraySaysWhatNeedsTheUserAndLeavesTechnicalTextsToTheRecord) {
    test::VirtualClock clock(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    MainWindow window(dir.path(), nullptr, clock);
    TrayMode& tray = test::Controls(window).trayMode();
    QStringList said;
    tray.setMessageShower([&](const QString& title, const QString& text) { said << title + '|' + text; });
    tray.icon().SetTrayIcon(window.windowIcon(), QStringLiteral("签到"));
    ASSERT_TRUE(tray.isInTray());
    test::Controls(window).signInRules().append(QStringLiteral("G@1#http://forum.test/sign?formhash={formhash}"));
    RunRecord& record = test::Controls(window).runRecord();
    const auto event = [&](EventKind kind, int slot, EventResult result, const QString& why) {
        RunEvent e;
        e.time = clock.now();
        e.kind = kind;
        e.slot = slot;
        e.rule = kind == EventKind::SignIn ? 1 : 0;
        e.ruleSite = kind == EventKind::SignIn ? slot : 0;
        e.method = QStringLiteral("G");
        e.requested = QStringLiteral("http://forum.test/%1").arg(slot);
        e.result = result;
        e.resultText = why;
        return e;
    };

    record.Add(event(EventKind::SignIn, 1, EventResult::NotSent, QStringLiteral("页面上没有名为formhash的元素")));
    EXPECT_EQ(said, QStringList()) << "a rule that sent nothing is no tray message";
    ASSERT_EQ(record.events().size(), 1u);

    auto* schedule = window.findChild<SignInSchedule*>(QStringLiteral("signInSchedule"));
    ASSERT_NE(schedule, nullptr);
    emit schedule->needsUser(1, Verdict::SignedOut);
    const QString needsUser = QStringLiteral("Lumtrell 签到|") + NeedsUserText(1, 1, Verdict::SignedOut);
    EXPECT_EQ(said, QStringList{needsUser});

    (void)clock.Wait(2'000);
    record.Add(event(EventKind::SiteLoad, 2, EventResult::Failed, QStringLiteral("HTTP 500")));
    EXPECT_EQ(said, QStringList{needsUser}) << "replaced two seconds later";

    (void)clock.Wait(MessageGate::kNeedsUserHoldMs);
    record.Add(event(EventKind::SiteLoad, 3, EventResult::Failed, QStringLiteral("HTTP 502")));
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said.last().startsWith(QStringLiteral("Lumtrell 运行记录|站点3："))) << said.last().toStdString();
    tray.icon().SetTrayIcon();
}

// A site's name (site_name3 in [Lumtrell]) stands on its tab and wherever the window names
// the site; a rename is an unsaved change that 保存 writes; eight long names are cut to fit
// the tab bar, whole in the tooltip.
TEST_F(MainWindowTest, ASitesNameShowsOnItsTabAndInTheRecordAndIsSavedLikeAnyOtherSetting) {
    struct ForgetNames {
        ~ForgetNames() { SetSiteNames({}); }
    } forget;
    writeSettings(QByteArray("[Lumtrell]\r\nsite_name3=水区\r\n"));
    test::VirtualClock clock(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    MainWindow window(dir.path(), nullptr, clock);
    window.show();
    QTabWidget* tabs = test::Controls(window).tabs();
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("水区"));
    EXPECT_EQ(tabs->tabToolTip(2), QStringLiteral("水区"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("1"));
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("站点1"));
    EXPECT_FALSE(window.hasUnsavedChanges());

    // The record, its tray message and the tray's word on a rule name the site by its name.
    TrayMode& tray = test::Controls(window).trayMode();
    QStringList said;
    tray.setMessageShower([&](const QString& title, const QString& text) { said << title + '|' + text; });
    tray.icon().SetTrayIcon(window.windowIcon(), QStringLiteral("签到"));
    RunEvent failed;
    failed.time = clock.now();
    failed.slot = 3;
    failed.requested = QStringLiteral("http://forum.test/3");
    failed.result = EventResult::Failed;
    failed.resultText = QStringLiteral("HTTP 502");
    test::Controls(window).runRecord().Add(failed);
    EXPECT_EQ(SiteText(failed), QStringLiteral("水区"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.last().startsWith(QStringLiteral("Lumtrell 运行记录|水区："))) << said.last().toStdString();
    EXPECT_EQ(NeedsUserText(2, 3, Verdict::SignedOut),
              QStringLiteral("签到规则2（水区）：未登录。请在水区的页面登录，之后自动再试。"));
    EXPECT_EQ(NeedsUserText(2, 4, Verdict::SignedOut),
              QStringLiteral("签到规则2（站点4）：未登录。请在站点4的页面登录，之后自动再试。"));
    tray.icon().SetTrayIcon();

    // A rename shows at once and waits for 保存; clearing the name brings the number back.
    auto* settings = window.findChild<SettingsController*>(QStringLiteral("settingsController"));
    ASSERT_NE(settings, nullptr);
    settings->SetSiteName(5, QStringLiteral(" 二手\n区 "));
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("二手 区"));
    EXPECT_TRUE(window.hasUnsavedChanges());
    EXPECT_EQ(tabs->tabToolTip(4), QStringLiteral("二手 区"));
    settings->SetSiteName(3, QString());
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("3"));
    test::Controls(window).saveButton()->click();
    EXPECT_FALSE(window.hasUnsavedChanges());
    EXPECT_EQ(LumtrellSettings::Read(LoadSettingsFile(settingsPath()).own).siteNames,
              (SiteNameList{QString(), QString(), QString(), QString(), QStringLiteral("二手 区")}));

    // A double-click on a site's tab asks for its name, starting from the one it has.
    QString offered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        poll.stop();
        offered = dialog->textValue();
        dialog->setTextValue(QStringLiteral("  交易区\n"));
        dialog->accept();
    });
    poll.start(20);
    QTabBar* tabBar = tabs->tabBar();
    QTest::mouseDClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(4).center());
    EXPECT_EQ(offered, QStringLiteral("二手 区"));
    EXPECT_EQ(settings->siteName(5), QStringLiteral("交易区"));
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("交易区"));
    EXPECT_TRUE(window.hasUnsavedChanges());
    settings->SetSiteName(5, QStringLiteral("二手 区"));
    EXPECT_FALSE(window.hasUnsavedChanges()) << "the name saved is back";

    // Eight names of twenty characters: every label whole in its tab, no scroll arrows.
    for (int slot = 1; slot <= kSiteCount; ++slot)
        settings->SetSiteName(slot, QStringLiteral("第%1个分论坛的很长很长的名字一二三四五六七").arg(slot));
    QApplication::processEvents();
    QTabBar* bar = tabs->tabBar();
    const QFontMetrics metrics(bar->font());
    for (QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible()) << "the tab bar scrolls";
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        EXPECT_LE(bar->tabRect(i).right(), bar->width() - 1) << "behind the bar's end";
        EXPECT_GE(bar->tabRect(i).width(), metrics.horizontalAdvance(bar->tabText(i)));
    }
    EXPECT_TRUE(bar->tabText(0).endsWith(QChar(0x2026))) << "cut short";
    EXPECT_TRUE(bar->tabText(0).startsWith(QStringLiteral("第1")));
    EXPECT_EQ(bar->tabToolTip(0), SiteLabel(1)) << "whole in the tooltip";
    // A wider window shows more of them, and at last the names whole.
    const qsizetype cut = bar->tabText(0).size();
    window.resize(1200, window.height());
    QApplication::processEvents();
    EXPECT_GT(bar->tabText(0).size(), cut);
    for (int slot = 1; slot <= kSiteCount; ++slot) settings->SetSiteName(slot, QStringLiteral("分论坛%1").arg(slot));
    EXPECT_EQ(bar->tabText(7), QStringLiteral("分论坛8"));
}

// The save's word and the day's tally stand side by side on the status line of the window at
// its designed size, each in its own panel: the save's word whole whatever the tally; a
// short tally whole beside it, a long one cut short after its count, whole in its tooltip.
TEST_F(MainWindowTest, TheSaveResultShowsWholeBesideTheDaysTally) {
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->size(), MainWindow::kClientSize);
    StatusLine& status = test::Controls(*window).statusLine();
    const auto showsWhole = [](const QLabel& label) {
        return label.isVisible() && label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
    };
    const QString shortTally = QStringLiteral("今日签到 2/5，站点1 需要登录");
    const QString longTally = QStringLiteral("今日签到 2/5，站点1 需要登录，站点2 需要验证，站点4 失败，站点5 稍后重试");
    for (const QString& tally : {shortTally, longTally}) {
        status.setAddition(StatusAddition::DayTally, tally);
        for (const QString& result : {SettingsController::SavedStatusText(), SettingsController::SaveFailedStatusText()}) {
            SCOPED_TRACE((result + QStringLiteral(" | ") + tally).toStdString());
            if (result == SettingsController::SavedStatusText()) {
                test::Controls(*window).saveButton()->click();
            } else {
                status.Write(result);
            }
            QCoreApplication::processEvents();
            const QLabel& line = *status.linePart();
            const QLabel& additions = *status.additionsPart();
            EXPECT_EQ(line.text(), result);
            EXPECT_TRUE(showsWhole(line)) << line.width();
            EXPECT_TRUE(showsWhole(additions)) << additions.width();
            EXPECT_EQ(additions.toolTip(), tally);
            if (tally == shortTally) {
                EXPECT_EQ(additions.text(), tally);
            } else {
                EXPECT_TRUE(additions.text().startsWith(QStringLiteral("今日签到 2/5，"))) << additions.text().toStdString();
                EXPECT_TRUE(additions.text().endsWith(QChar(0x2026))) << additions.text().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace lumtrell
