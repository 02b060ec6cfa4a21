#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QSignalSpy>
#include <ostream>

#include "text/Gb18030.h"
#include "tray/TrayIcon.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

const QString kIdleText =
    QStringLiteral("空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。");

QString Ascii(int count) { return QString(count, QLatin1Char('a')); }

TEST(TrayTipTextTest, KeepsAtMost62BytesAndNeverSplitsACharacter) {
    const QString emoji = QStringLiteral("\U0001F600");  // 4 bytes, a surrogate pair
    const QString notInGbk = QStringLiteral("\u0100");   // 4 bytes, one UTF-16 unit
    ASSERT_EQ(ToGb18030(kIdleText).size(), 62);
    ASSERT_EQ(ToGb18030(emoji).size(), 4);
    ASSERT_EQ(ToGb18030(notInGbk).size(), 4);

    struct Case {
        QString text, tip;
    };
    const Case cases[] = {
        {QString(), QString()},
        {kIdleText, kIdleText},
        {kIdleText + QStringLiteral("。"), kIdleText},
        {Ascii(62), Ascii(62)},
        {Ascii(62) + QStringLiteral("bc"), Ascii(62)},
        // A two-byte character across the limit is left out whole.
        {Ascii(60) + QStringLiteral("中"), Ascii(60) + QStringLiteral("中")},
        {Ascii(61) + QStringLiteral("中文"), Ascii(61)},
        // So is a four-byte one, whatever its UTF-16 length.
        {Ascii(58) + emoji, Ascii(58) + emoji},
        {Ascii(59) + emoji + QStringLiteral("b"), Ascii(59)},
        {Ascii(60) + emoji, Ascii(60)},
        {Ascii(61) + notInGbk, Ascii(61)},
        {Ascii(57) + notInGbk + QStringLiteral("x"), Ascii(57) + notInGbk + QStringLiteral("x")},
        // 70 bytes of Chinese: 31 characters fill the 62 bytes; with a letter up front, byte
        // 62 falls inside the 31st character, which is left out whole.
        {QString(35, QChar(0x6587)), QString(31, QChar(0x6587))},
        {QStringLiteral("a") + QString(34, QChar(0x6587)) + QStringLiteral("b"),
         QStringLiteral("a") + QString(30, QChar(0x6587))},
        // A long status text: the first 62 bytes.
        {QStringLiteral("正在执行，已累计刷新2147483647次，上次执行时间：2024-03-05 07:08:09"),
         QStringLiteral("正在执行，已累计刷新2147483647次，上次执行时间：2024-03-05 07:")},
    };
    for (const Case& c : cases) {
        const QString tip = TrayTipText(c.text);
        EXPECT_EQ(tip, c.tip) << "text " << c.text.toStdString();
        EXPECT_LE(ToGb18030(tip).size(), kTrayTipMaxBytes);
    }
}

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
    EXPECT_EQ(icon.systemIcon().icon().cacheKey(), blue.cacheKey());

    icon.SetTrayIcon(red);
    EXPECT_EQ(icon.toolTip(), QString()) << "a missing text gives an empty tooltip";
}

TEST_F(TrayIconTest, SetWithoutIconRemovesAndReleasesTheImage) {
    icon.SetTrayIcon(red, QStringLiteral("tip"));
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
    icon.SetTrayTip(QStringLiteral("no icon yet"));
    EXPECT_FALSE(icon.isShown());
    icon.SetTrayIcon(red);
    EXPECT_EQ(icon.toolTip(), QString()) << "a tip given with no icon shown was kept";

    icon.SetTrayTip(kIdleText + QStringLiteral("多余"));
    EXPECT_EQ(icon.toolTip(), kIdleText);
    EXPECT_EQ(icon.systemIcon().icon().cacheKey(), red.cacheKey());

    icon.SetTrayIcon();
    icon.SetTrayTip(QStringLiteral("removed"));
    EXPECT_FALSE(icon.isShown());
    EXPECT_EQ(icon.systemIcon().toolTip(), QString());
}

TEST_F(TrayIconTest, ActivationsOfTheIconBecomeTrayEventsOnTheNextTurn) {
    icon.SetTrayIcon(red);
    QSignalSpy events(&icon, &TrayIcon::trayEvent);
    for (QSystemTrayIcon::ActivationReason reason :
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick,
          QSystemTrayIcon::Unknown, QSystemTrayIcon::Context}) {
        emit icon.systemIcon().activated(reason);
    }
    EXPECT_EQ(events.count(), 0) << "handled inside the icon's own mouse handler";
    QCoreApplication::processEvents();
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
    icon.SetTrayIcon();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.count(), 0);
}

}  // namespace
}  // namespace lumtrell
