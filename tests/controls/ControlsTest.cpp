/*
 * Tests three controls: KeptSlider, which wraps a QSlider; StatusLine, which fills a QStatusBar;
 * and the free functions that read and write a window's state. The slider tests check three
 * things: program writes keep a value beyond the slider's range without raising changed, user
 * moves do raise changed, and the thumb stays inside the range. The status-line tests check that
 * messages are shown as plain characters and that additions such as the day's tally follow every
 * message. They also check how the message and the additions share the bar's width when it is too
 * narrow. The window tests check that writes only act on a shown window and that Centred is never
 * read back.
 */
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

// Fixture with a slider whose range is 1 to 10, resting at 10, with a page step of 5, so the page
// step and key tests below have known numbers.
class KeptSliderTest : public ::testing::Test {
protected:
    KeptSliderTest() : kept(&slider) {
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(1, 10);
        slider.setValue(10);
        slider.setPageStep(5);
    }
    // Declared before kept so it is built before kept(&slider) runs and outlives kept on
    // destruction.
    QSlider slider;
    KeptSlider kept;
};

TEST_F(KeptSliderTest, ProgramWritesKeepTheValueAndDrawTheThumbInRange) {
    struct Case {
        int written, kept, thumb;
    };
    // The kept value holds anything from 0 to 32767 while the thumb clamps to 1..10. For example,
    // -5 keeps 0 and draws 1, 15 keeps 15 and draws 10, and 40000 keeps 32767 and draws 10.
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
    // The kept value is now 15, but the thumb sits at 10. A page step down moves the thumb from 10
    // to 5, so the kept value follows the thumb's 5, not 15 - 5.
    kept.setPosition(15);
    QSignalSpy changed(&kept, &KeptSlider::changed);

    slider.triggerAction(QAbstractSlider::SliderPageStepSub);  // a click on the track
    EXPECT_EQ(kept.position(), 5);
    EXPECT_EQ(changed.count(), 1);

    // A single step of 1 moves the thumb from 5 to 6, and the kept value follows.
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(kept.position(), 6);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(KeptSliderTest, DraggingRaisesChangedForEveryIntermediatePosition) {
    QSignalSpy changed(&kept, &KeptSlider::changed);
    QList<int> seen;
    QObject::connect(&kept, &KeptSlider::changed, [&] { seen << kept.position(); });
    // With the slider held down, each setSliderPosition call is a drag step. The test expects one
    // changed per step, in the order 9 down to 3.
    slider.setSliderDown(true);
    for (int p = 9; p >= 3; --p) slider.setSliderPosition(p);
    slider.setSliderDown(false);
    EXPECT_EQ(seen, (QList<int>{9, 8, 7, 6, 5, 4, 3}));
}

TEST(StatusLineTest, WriteReplacesTheWholeLineAndLeavesTheCaption) {
    QStatusBar bar;
    // The two strings are the fixed caption beside the line and the line's tooltip.
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    QSignalSpy written(&line, &StatusLine::written);
    EXPECT_TRUE(line.text().isEmpty());
    line.Write(QStringLiteral("first"));
    line.Write(QStringLiteral("second"));
    EXPECT_EQ(line.text(), QStringLiteral("second"));
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(line.captionPart()->text(), QStringLiteral("运行状态："));
    // The caption keeps a fixed width of 60 px; the width checks below rely on that.
    EXPECT_EQ(line.captionPart()->width(), 60);
    EXPECT_EQ(line.linePart()->toolTip(), QStringLiteral("当前运行状态或提示"));
}

// A message is shown as the characters it holds, whatever looks like markup in it (a value
// from the settings file, a page's title): nothing is drawn bold, no image is fetched, no
// entity is replaced.
TEST(StatusLineTest, MarkupInAMessageIsShownAsItsCharacters) {
    QStatusBar bar;
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    // Shown and exposed so that size hints and font metrics come from a real on-screen label.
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
    // The ideographic space (U+3000) is the separator placed between the message and the
    // additions.
    const QString space(QChar(0x3000));

    line.Write(QStringLiteral("正在执行"));
    line.setAddition(StatusAddition::DayTally, tally);
    EXPECT_EQ(line.text(), QStringLiteral("正在执行") + space + tally);
    // Two writes so far: one from Write and one from setAddition. Each written signal carries the
    // whole joined text.
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(written.last().at(0).toString(), line.text());
    line.setAddition(StatusAddition::DayTally, tally);
    EXPECT_EQ(written.count(), 2) << "the same addition again changes nothing";

    line.Write(QStringLiteral("已停止"));
    EXPECT_EQ(line.text(), QStringLiteral("已停止") + space + tally);
    EXPECT_EQ(line.message(), QStringLiteral("已停止"));
    EXPECT_EQ(line.linePart()->text(), QStringLiteral("已停止"));
    EXPECT_EQ(line.additionsPart()->text(), tally);
    EXPECT_FALSE(line.additionsPart()->isHidden());
    EXPECT_EQ(line.linePart()->toolTip(), QStringLiteral("当前运行状态或提示\n") + tally);
    EXPECT_EQ(line.additionsPart()->toolTip(), tally);
    // additionsFirst joins the same parts in the other order, tally first, with the same
    // separator.
    EXPECT_EQ(line.additionsFirst(), tally + space + QStringLiteral("已停止"));

    line.setAddition(StatusAddition::DayTally, QString());
    EXPECT_EQ(line.text(), QStringLiteral("已停止"));
    EXPECT_EQ(line.additionsFirst(), QStringLiteral("已停止"));
    EXPECT_EQ(line.linePart()->toolTip(), QStringLiteral("当前运行状态或提示"));
    EXPECT_TRUE(line.additionsPart()->isHidden()) << "no additions, no panel";
    // With an empty message, the addition stands alone, with no leading separator.
    line.Write(QString());
    line.setAddition(StatusAddition::DayTally, tally);
    EXPECT_EQ(line.text(), tally) << "no separator before an addition without a message";
}

// Whether a label shows its text whole: the text fits inside its frame.
bool ShowsWhole(const QLabel& label) {
    // A hidden label never counts as whole. contentsRect excludes the frame, so the text must fit
    // inside it.
    return label.isVisible() && label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
}

// The message takes the room it needs first: the additions stand beside it in their own
// panel when there is room, and are cut short with "…" (whole in their tooltip) when there
// is not, down to their count, which a message too wide for the line is cut for. Each
// width, then a wider bar, which shows both whole.
TEST(StatusLineTest, TheAdditionsNeverTakeTheMessagesRoom) {
    QStatusBar bar;
    StatusLine line(&bar, QStringLiteral("运行状态："), QStringLiteral("当前运行状态或提示"));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QString saved = QStringLiteral("已保存信息到配置文件");
    const QString running = QStringLiteral("正在执行，已累计刷新1次，上次执行时间：2026-12-13 08:00:00");
    const QString shortTally = QStringLiteral("今日签到 5/6，站点3 需要登录");
    const QString longTally = QStringLiteral(
        "今日签到 1/8，站点1 需要登录，站点2 需要验证，站点3 失败，站点4 稍后重试，站点5 结果未知，站点6 网络错误");
    // Each width is measured with the font of the part that will show the text, so the bar widths
    // below match what each label needs.
    const int tallyWidth = line.additionsPart()->fontMetrics().horizontalAdvance(longTally);
    const int savedWidth = line.linePart()->fontMetrics().horizontalAdvance(saved);

    struct Case {
        const char* what;
        int barWidth;
        QString message, tally;
        bool tallyWhole;
    };
    // The first case leaves 60 px spare beyond 80 plus both widths. The second case gives only
    // half the tally's width, so the tally must be cut. The last case has no message, and 120 px
    // beyond the tally let it show whole.
    const Case cases[] = {
        {"both fit", 80 + savedWidth + tallyWidth + 60, saved, longTally, true},
        {"a long tally beside a save", 80 + savedWidth + tallyWidth / 2, saved, longTally, false},
        {"a running message beside a short tally", 1600, running, shortTally, true},
        {"no message", 120 + tallyWidth, QString(), longTally, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.resize(c.barWidth, 22);
        line.Write(c.message);
        line.setAddition(StatusAddition::DayTally, c.tally);
        // Lets the pending resize and layout run before the labels are measured.
        QCoreApplication::processEvents();
        const QLabel& message = *line.linePart();
        const QLabel& additions = *line.additionsPart();
        EXPECT_EQ(message.text(), c.message);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(ShowsWhole(message)) << message.width();
        }
        // The line's text keeps the full message and tally even when a label shows them cut.
        EXPECT_EQ(line.text(), JoinStatusParts({c.message, c.tally})) << "the line's text keeps everything";
        EXPECT_EQ(additions.toolTip(), c.tally);
        EXPECT_TRUE(ShowsWhole(additions)) << additions.text().toStdString() << " in " << additions.width();
        if (c.tallyWhole) {
            EXPECT_EQ(additions.text(), c.tally);
        } else {
            EXPECT_TRUE(additions.text().endsWith(QChar(0x2026))) << additions.text().toStdString();
            EXPECT_TRUE(additions.text().startsWith(QStringLiteral("今日签到 1/8"))) << additions.text().toStdString();
        }
        // The additions panel must begin to the right of the message's last pixel.
        EXPECT_GT(additions.geometry().left(), message.geometry().right()) << "after the message";
    }

    // A message as wide as the line leaves the additions only their count: the message is
    // cut short with "…" for it (whole in the line's text), and never below half the line.
    bar.resize(80 + savedWidth + tallyWidth / 2, 22);
    line.Write(running);
    line.setAddition(StatusAddition::DayTally, longTally);
    QCoreApplication::processEvents();
    EXPECT_TRUE(line.linePart()->text().endsWith(QChar(0x2026))) << line.linePart()->text().toStdString();
    // chopped(1) drops the "…", and what is left must be the start of the full message.
    EXPECT_TRUE(running.startsWith(line.linePart()->text().chopped(1))) << line.linePart()->text().toStdString();
    // Take off the caption's 60 px and halve the rest, allowing 4 px. For a 1000 px bar the
    // message must be at least (1000 - 60) / 2 - 4 = 466 px wide.
    EXPECT_GE(line.linePart()->width(), (bar.width() - 60) / 2 - 4);
    EXPECT_TRUE(ShowsWhole(*line.linePart()));
    EXPECT_TRUE(ShowsWhole(*line.additionsPart()));
    EXPECT_TRUE(line.additionsPart()->text().startsWith(QStringLiteral("今日签到 1/8"))) << line.additionsPart()->text().toStdString();
    EXPECT_EQ(line.text(), JoinStatusParts({running, longTally}));
    // And back on a wide bar, both are whole.
    bar.resize(1600, 22);
    QCoreApplication::processEvents();
    EXPECT_EQ(line.additionsPart()->text(), longTally);
    EXPECT_TRUE(ShowsWhole(*line.additionsPart()));
    EXPECT_TRUE(ShowsWhole(*line.linePart()));
}

TEST(WindowStateTest, WritesActOnlyWhileTheWindowIsShown) {
    QWidget window;
    window.resize(200, 100);
    window.move(3, 4);
    // The window is never shown, so both writes are ignored: the position stays at (3, 4) and the
    // state reads Normal.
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
    // Centred is an action, not a state. After it, the window reads as Normal.
    EXPECT_EQ(ReadWindowState(&window), WindowState::Normal) << "never reads as centred";
    // Centring uses the frame's outer size, including decorations, against the screen. For a
    // 1920x1080 screen and a 202x130 frame, the expected position is (859, 475).
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    EXPECT_EQ(window.pos(), QPoint((screen.width() - outer.width()) / 2,
                                   (screen.height() - outer.height()) / 2));
    // Minimised and Normal both read back as written.
    WriteWindowState(&window, WindowState::Minimised);
    EXPECT_EQ(ReadWindowState(&window), WindowState::Minimised);
    WriteWindowState(&window, WindowState::Normal);
    EXPECT_EQ(ReadWindowState(&window), WindowState::Normal);
}

}  // namespace
}  // namespace lumtrell
