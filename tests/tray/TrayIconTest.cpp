/*
 * Tests the tray tooltip cutter TrayTipText, the mapping TrayEventFor from activation reasons to
 * event codes, and the TrayIcon wrapper. SetTrayIcon shows, replaces or removes the icon, and
 * SetTrayTip only changes the tooltip of an icon already shown. Activations are turned into
 * trayEvent signals one event-loop turn later, and they are dropped if the icon was removed before
 * that turn.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QSignalSpy>
#include <ostream>

#include "tray/TrayIcon.h"

// Google Test finds this overload when it prints QString values in failed expectations; the quotes
// make empty tips and trailing spaces visible.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

const QString kIdleText =
    QStringLiteral("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");

// Ascii(n) is a single word of n units with no separator, so it can only be cut inside the word.
QString Ascii(int count) { return QString(count, QLatin1Char('a')); }
// Words(n) is n five-unit words, so Words(30) is 150 units with spaces at 4, 9, …, 149.
QString Words(int count) { return QStringLiteral("abcd ").repeated(count); }
// The ellipsis is one UTF-16 unit, so a cut tip keeps at most 126 units of the text.
const QChar kEllipsis(0x2026);

// A tip is cut after the last whole word that fits with its "…" in the platform's 127
// UTF-16 units; a text that fits is never touched.
TEST(TrayTipTextTest, ALongTipIsCutAfterAWholeWordWithinTheLimit) {
    // The emoji is two UTF-16 units. At 125 its pair would take units 125 and 126 and cross the
    // 126-unit room, so it is dropped. At 124 it ends at unit 125 and is kept.
    const QString emoji = QStringLiteral("\U0001F600");  // a surrogate pair
    const QString tally = QStringLiteral(
        "今日签到 0/8，站点1 需要登录，站点2 需要验证，站点3 失败，站点4 稍后重试，站点5 结果未知，"
        "站点6 网络错误，站点7 需要登录，站点8 需要验证");
    const QString running = QStringLiteral(
        "下次刷新 10:20，下次签到 08:47；正在执行，已累计刷新12次，上次执行时间：2024-03-05 07:08:09");

    struct Case {
        const char* what;
        QString text, tip;
    };
    // "exactly the limit" is 125 + 2 = 127 units, equal to kTrayTipMaxLength, so it is returned
    // unchanged.
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"short", kIdleText, kIdleText},
        {"exactly the limit", Ascii(125) + QStringLiteral(" b"), Ascii(125) + QStringLiteral(" b")},
        // 150 characters of five-letter words: the last space that leaves room for the "…"
        // is at 124.
        {"words", Words(30), Words(25).chopped(1) + kEllipsis},
        // A space right at the room's end keeps the whole room.
        {"a space at the end of the room", Ascii(126) + QStringLiteral(" bbbb"), Ascii(126) + kEllipsis},
        {"a word one past the room", Ascii(120) + QStringLiteral(" bbbbbbbbb"), Ascii(120) + kEllipsis},
        // The separators before the cut go with it, whichever they are.
        {"separators in a row", Ascii(100) + QStringLiteral("，　；") + Ascii(30), Ascii(100) + kEllipsis},
        {"Chinese punctuation", QString(100, QChar(0x6587)) + QStringLiteral("、") + QString(30, QChar(0x5B57)),
         QString(100, QChar(0x6587)) + kEllipsis},
        // The day's tally first, then the plan and the run: the cut falls before the date
        // rather than inside it.
        {"the status line", tally + QChar(0x3000) + running,
         tally + QChar(0x3000) + running.left(running.indexOf(QStringLiteral("：2024"))) + kEllipsis},
        // A time's colon and a date's dashes part nothing.
        {"a date and time", Ascii(110) + QStringLiteral(" 2024-03-05T07:08:09.123456"),
         Ascii(110) + kEllipsis},
        // Only one word long: cut inside it, never inside a character.
        {"one word", Ascii(200), Ascii(126) + kEllipsis},
        {"one word, a pair across the cut", Ascii(125) + emoji + Ascii(10), Ascii(125) + kEllipsis},
        {"one word, a pair before the cut", Ascii(124) + emoji + Ascii(10), Ascii(124) + emoji + kEllipsis},
        {"a separator only at the start", QStringLiteral(" ") + Ascii(200), QStringLiteral(" ") + Ascii(125) + kEllipsis},
    };
    // SCOPED_TRACE names the failing case. The length bound is checked for every case as well as
    // the exact tip.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tip = TrayTipText(c.text);
        EXPECT_EQ(tip, c.tip);
        EXPECT_LE(tip.size(), kTrayTipMaxLength);
    }
}

// Only Trigger, DoubleClick and Context have codes (1, 2, 3); any other reason gives no event.
TEST(TrayEventForTest, ActivationsGiveTheTrayEventCodes) {
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        std::optional<int> code;
    };
    const Case cases[] = {
        {QSystemTrayIcon::Trigger, 1},
        {QSystemTrayIcon::DoubleClick, 2},
        {QSystemTrayIcon::Context, 3},
        {QSystemTrayIcon::MiddleClick, std::nullopt},
        {QSystemTrayIcon::Unknown, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TrayEventFor(c.reason), c.code) << "reason " << c.reason;
}

// Each filled pixmap gives a QIcon with its own cacheKey, which the tests compare to see which
// image the tray icon holds.
QIcon Filled(Qt::GlobalColor colour) {
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class TrayIconTest : public ::testing::Test {
protected:
    TrayIcon icon;
    const QIcon red = Filled(Qt::red);
    const QIcon blue = Filled(Qt::blue);
};

TEST_F(TrayIconTest, SecondSetKeepsOneIconWithTheNewImageAndTooltip) {
    icon.SetTrayIcon(red, QStringLiteral("first"));
    ASSERT_TRUE(icon.isShown());
    EXPECT_EQ(icon.toolTip(), QStringLiteral("first"));

    icon.SetTrayIcon(blue, QStringLiteral("second"));
    EXPECT_TRUE(icon.isShown());
    EXPECT_EQ(icon.toolTip(), QStringLiteral("second"));
    // Comparing cacheKeys shows that the second call replaced the image rather than keeping red.
    EXPECT_EQ(icon.systemIcon().icon().cacheKey(), blue.cacheKey());

    // Leaving out the text clears the tooltip instead of keeping "second".
    icon.SetTrayIcon(red);
    EXPECT_EQ(icon.toolTip(), QString()) << "a missing text gives an empty tooltip";
}

TEST_F(TrayIconTest, SetWithoutIconRemovesAndReleasesTheImage) {
    icon.SetTrayIcon(red, QStringLiteral("tip"));
    // With no arguments the call removes the icon and also clears its image and tooltip.
    icon.SetTrayIcon();
    EXPECT_FALSE(icon.isShown());
    EXPECT_TRUE(icon.systemIcon().icon().isNull());
    EXPECT_EQ(icon.toolTip(), QString());

    icon.SetTrayIcon();  // none shown: nothing
    EXPECT_FALSE(icon.isShown());

    icon.SetTrayIcon(blue, QStringLiteral("again"));
    EXPECT_TRUE(icon.isShown()) << "an icon can be added again after its removal";
    EXPECT_EQ(icon.toolTip(), QStringLiteral("again"));
}

TEST_F(TrayIconTest, TipChangesOnlyTheShownIconsTooltip) {
    // A tip given with no icon shown is not stored for a later SetTrayIcon.
    icon.SetTrayTip(QStringLiteral("no icon yet"));
    EXPECT_FALSE(icon.isShown());
    icon.SetTrayIcon(red);
    EXPECT_EQ(icon.toolTip(), QString()) << "a tip given with no icon shown was kept";

    icon.SetTrayTip(Words(30));
    EXPECT_EQ(icon.toolTip(), TrayTipText(Words(30))) << "the tip is cut as TrayTipText cuts it";
    EXPECT_EQ(icon.systemIcon().icon().cacheKey(), red.cacheKey());

    icon.SetTrayIcon();
    icon.SetTrayTip(QStringLiteral("removed"));
    EXPECT_FALSE(icon.isShown());
    // The underlying QSystemTrayIcon is read directly to show that the tip never reached it while
    // the icon was removed.
    EXPECT_EQ(icon.systemIcon().toolTip(), QString());
}

TEST_F(TrayIconTest, ActivationsOfTheIconBecomeTrayEventsOnTheNextTurn) {
    icon.SetTrayIcon(red);
    QSignalSpy events(&icon, &TrayIcon::trayEvent);
    for (QSystemTrayIcon::ActivationReason reason :
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick,
          QSystemTrayIcon::Unknown, QSystemTrayIcon::Context}) {
        // Emitting activated by hand stands for the platform's report of a click on the icon.
        emit icon.systemIcon().activated(reason);
    }
    // Nothing arrives until the queued calls run on the next turn of the event loop.
    EXPECT_EQ(events.count(), 0) << "handled inside the icon's own mouse handler";
    QCoreApplication::processEvents();
    // MiddleClick and Unknown give no code, so the five activations produce three events, in the
    // order they were emitted.
    ASSERT_EQ(events.count(), 3);
    EXPECT_EQ(events.at(0).at(0).toInt(), 1);
    EXPECT_EQ(events.at(1).at(0).toInt(), 2);
    EXPECT_EQ(events.at(2).at(0).toInt(), 3);
}

TEST_F(TrayIconTest, ActivationOfAnIconRemovedSinceIsDropped) {
    icon.SetTrayIcon(red);
    QSignalSpy events(&icon, &TrayIcon::trayEvent);
    emit icon.systemIcon().activated(QSystemTrayIcon::Trigger);
    emit icon.systemIcon().activated(QSystemTrayIcon::DoubleClick);
    // The removal comes before the queued activations run, so processEvents must deliver none of
    // them.
    icon.SetTrayIcon();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.count(), 0);
}

}  // namespace
}  // namespace lumtrell
