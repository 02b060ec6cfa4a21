#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>

#include "controls/KeptSlider.h"
#include "controls/StatusLine.h"
#include "controls/WindowState.h"

namespace lumtrell {
namespace {

class KeptSliderTest : public ::testing::Test {
protected:
    KeptSliderTest() : kept(&slider) {
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(1, 10);
        slider.setValue(10);
        slider.setPageStep(5);
    }
    QSlider slider;
    KeptSlider kept;
};

TEST_F(KeptSliderTest, ProgramWritesKeepTheValueAndDrawTheThumbInRange) {
    struct Case {
        int written, kept, thumb;
    };
    const Case cases[] = {{-5, 0, 1}, {0, 0, 1},       {1, 1, 1},        {7, 7, 7},
                          {10, 10, 10}, {15, 15, 10}, {32767, 32767, 10}, {40000, 32767, 10}};
    QSignalSpy changed(&kept, &KeptSlider::changed);
    for (const Case& c : cases) {
        kept.setPosition(c.written);
        EXPECT_EQ(kept.position(), c.kept) << "written " << c.written;
        EXPECT_EQ(slider.value(), c.thumb) << "written " << c.written;
    }
    EXPECT_EQ(changed.count(), 0) << "a program write raises no changed event";
}

TEST_F(KeptSliderTest, UserMovesSetTheKeptValueAndRaiseChanged) {
    kept.setPosition(15);
    QSignalSpy changed(&kept, &KeptSlider::changed);

    slider.triggerAction(QAbstractSlider::SliderPageStepSub);  // a click on the track
    EXPECT_EQ(kept.position(), 5);
    EXPECT_EQ(changed.count(), 1);

    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(kept.position(), 6);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(KeptSliderTest, DraggingRaisesChangedForEveryIntermediatePosition) {
    QSignalSpy changed(&kept, &KeptSlider::changed);
    QList<int> seen;
    QObject::connect(&kept, &KeptSlider::changed, [&] { seen << kept.position(); });
    slider.setSliderDown(true);
    for (int p = 9; p >= 3; --p) slider.setSliderPosition(p);
    slider.setSliderDown(false);
    EXPECT_EQ(seen, (QList<int>{9, 8, 7, 6, 5, 4, 3}));
}

TEST(StatusLineTest, WriteReplacesTheWholeLineAndLeavesTheCaption) {
    QStatusBar bar;
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    QSignalSpy written(&line, &StatusLine::written);
    EXPECT_TRUE(line.text().isEmpty());
    line.Write(QStringLiteral("first"));
    line.Write(QStringLiteral("second"));
    EXPECT_EQ(line.text(), QStringLiteral("second"));
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(line.captionPart()->text(), QStringLiteral("运行状态："));
    EXPECT_EQ(line.captionPart()->width(), 60);
    EXPECT_EQ(line.linePart()->toolTip(), QStringLiteral("当前运行状态或提示"));
}

// A message is shown as the characters it holds, whatever looks like markup in it (a value
// from the settings file, a page's title): nothing is drawn bold, no image is fetched, no
// entity is replaced.
TEST(StatusLineTest, MarkupInAMessageIsShownAsItsCharacters) {
    QStatusBar bar;
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    bar.resize(1600, 22);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QString messages[] = {
        QStringLiteral("notify=<b><u>BOLD</u></b>"),
        QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\" width=\"1\">站点1"),
        QStringLiteral("a &lt; b &amp;&amp; c"),
    };
    for (const QString& message : messages) {
        SCOPED_TRACE(message.toStdString());
        line.Write(message);
        QLabel* shown = line.linePart();
        EXPECT_EQ(shown->text(), message);
        // Markup drawn as markup is narrower than its characters.
        EXPECT_GE(shown->sizeHint().width(), shown->fontMetrics().horizontalAdvance(message));
    }
}

// The window's additions (the day's tally) stand after every message written, until they
// change; the line's tooltip and a tip that keeps only its start show them too.
TEST(StatusLineTest, AdditionsStayAfterEveryMessage) {
    QStatusBar bar;
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    QSignalSpy written(&line, &StatusLine::written);
    const QString tally = QStringLiteral("今日签到 1/2，站点3 需要登录");
    const QString space(QChar(0x3000));

    line.Write(QStringLiteral("正在执行"));
    line.setAddition(StatusAddition::DayTally, tally);
    EXPECT_EQ(line.text(), QStringLiteral("正在执行") + space + tally);
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(written.last().at(0).toString(), line.text());
    line.setAddition(StatusAddition::DayTally, tally);
    EXPECT_EQ(written.count(), 2) << "the same addition again changes nothing";

    line.Write(QStringLiteral("已停止"));
    EXPECT_EQ(line.text(), QStringLiteral("已停止") + space + tally);
    EXPECT_EQ(line.message(), QStringLiteral("已停止"));
    EXPECT_EQ(line.linePart()->text(), line.text());
    EXPECT_EQ(line.linePart()->toolTip(), QStringLiteral("当前运行状态或提示\n") + tally);
    EXPECT_EQ(line.additionsFirst(), tally + space + QStringLiteral("已停止"));

    line.setAddition(StatusAddition::DayTally, QString());
    EXPECT_EQ(line.text(), QStringLiteral("已停止"));
    EXPECT_EQ(line.additionsFirst(), QStringLiteral("已停止"));
    EXPECT_EQ(line.linePart()->toolTip(), QStringLiteral("当前运行状态或提示"));
    line.Write(QString());
    line.setAddition(StatusAddition::DayTally, tally);
    EXPECT_EQ(line.text(), tally) << "no separator before an addition without a message";
}

// A shown line too narrow for the message and the additions cuts the message short and
// keeps the additions whole; once wide enough, it shows the whole line again. A message
// alone is never cut by the line itself.
TEST(StatusLineTest, ANarrowLineCutsTheMessageAndKeepsTheAdditionsInSight) {
    QStatusBar bar;
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    bar.resize(360, 22);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QString message = QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2026-12-13 08:00:00");
    const QString tally = QStringLiteral("今日签到 5/6，站点3 需要登录");
    line.Write(message);
    EXPECT_EQ(line.linePart()->text(), message) << "without additions the message is shown as it is";
    line.setAddition(StatusAddition::DayTally, tally);
    QCoreApplication::processEvents();
    const QString shown = line.linePart()->text();
    EXPECT_EQ(line.text(), message + QChar(0x3000) + tally);
    EXPECT_TRUE(shown.endsWith(QChar(0x3000) + tally)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("正在执行"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(line.linePart()->fontMetrics().horizontalAdvance(shown), line.linePart()->contentsRect().width());

    bar.resize(1600, 22);
    QCoreApplication::processEvents();
    EXPECT_EQ(line.linePart()->text(), line.text());
}

TEST(WindowStateTest, WritesActOnlyWhileTheWindowIsShown) {
    QWidget window;
    window.resize(200, 100);
    window.move(3, 4);
    WriteWindowState(&window, WindowState::Centred);
    WriteWindowState(&window, WindowState::Minimised);
    EXPECT_EQ(window.pos(), QPoint(3, 4));
    EXPECT_EQ(ReadWindowState(&window), WindowState::Normal);
}

TEST(WindowStateTest, CentredRestoresAndCentresTheFrame) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    WriteWindowState(&window, WindowState::Maximised);
    EXPECT_EQ(ReadWindowState(&window), WindowState::Maximised);
    WriteWindowState(&window, WindowState::Centred);
    EXPECT_EQ(ReadWindowState(&window), WindowState::Normal) << "never reads as centred";
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    EXPECT_EQ(window.pos(), QPoint((screen.width() - outer.width()) / 2,
                                   (screen.height() - outer.height()) / 2));
    WriteWindowState(&window, WindowState::Minimised);
    EXPECT_EQ(ReadWindowState(&window), WindowState::Minimised);
    WriteWindowState(&window, WindowState::Normal);
    EXPECT_EQ(ReadWindowState(&window), WindowState::Normal);
}

}  // namespace
}  // namespace lumtrell
