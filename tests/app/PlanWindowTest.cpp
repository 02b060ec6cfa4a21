// The plan through the window: the 计划 dialog, the day's minute on the sign-in tab, the keys
// in the settings file and the day's sign-in kept in the data folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "cycle/DaySignInFile.h"
#include "app/MainWindow.h"
#include "plan/PlanDialog.h"
#include "tray/TrayIcon.h"
#include "MainWindowFixture.h"
#include "VirtualClock.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

class PlanWindowTest : public test::WindowInFolder {
protected:
    static QPushButton* planButton(const MainWindow& window) { return window.findChild<QPushButton*>(QStringLiteral("计划")); }
    // What the sign-in tab says of the day's minute: the 计划 button's tooltip's first line,
    // empty while no sign-in window is set (the button's text then names no minute).
    static QString dayText(const MainWindow& window) {
        const QPushButton* button = planButton(window);
        if (button->text() == QStringLiteral("计划")) return {};
        return button->toolTip().section(QLatin1Char('\n'), 0, 0);
    }
};

TEST(PlanDialogTest, ChecksAsTypedAndCannotConfirmABadPlan) {
    PlanDialog dialog(PlanTexts{});
    auto* window = dialog.findChild<QLineEdit*>(QStringLiteral("签到时段"));
    auto* quiet = dialog.findChild<QLineEdit*>(QStringLiteral("静默时段"));
    auto* refresh = dialog.findChild<QLineEdit*>(QStringLiteral("刷新间隔浮动"));
    auto* problem = dialog.findChild<QLabel*>(QStringLiteral("planProblemLine"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(window && quiet && refresh && problem && ok);
    EXPECT_EQ(window->placeholderText(), QStringLiteral("08:00-09:00"));
    EXPECT_TRUE(ok->isEnabled()) << "all off is a plan";

    struct Step {
        QLineEdit* field;
        QString text;
        const char* says;  // empty: good
    };
    const Step steps[] = {
        {window, QStringLiteral("23:00-01:00"), "跨过了午夜"},
        {window, QStringLiteral("06:30-07:30"), ""},
        {quiet, QStringLiteral("01:00-07:00"), "落在静默时段"},
        {window, QStringLiteral("08:00-09:00"), ""},
        {refresh, QStringLiteral("60"), "刷新间隔浮动应为 0 到 50"},
        {refresh, QStringLiteral("30"), ""},
    };
    for (const Step& step : steps) {
        step.field->setText(step.text);
        const QString says = QString::fromUtf8(step.says);
        EXPECT_EQ(ok->isEnabled(), says.isEmpty()) << step.text.toStdString();
        EXPECT_EQ(problem->text().isEmpty(), says.isEmpty()) << problem->text().toStdString();
        if (!says.isEmpty()) {
            EXPECT_TRUE(problem->text().contains(says)) << problem->text().toStdString();
        }
    }
    refresh->setText(QStringLiteral("99"));
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "a bad plan is not confirmed by any path";
    refresh->setText(QStringLiteral("30"));
    EXPECT_EQ(dialog.texts(), (PlanTexts{QStringLiteral("08:00-09:00"), QStringLiteral("01:00-07:00"),
                                         QStringLiteral("30"), QString()}));
}

// The 计划 button edits the plan: it takes effect at once, shows the day's minute, counts as
// an unsaved change and is saved in Lumtrell's own section; a file without the keys is
// saved without them.
TEST_F(PlanWindowTest, ThePlanButtonSetsThePlanAndASaveKeepsIt) {
    writeSettings("[站点配置]\r\nsiteuri1=http://a.example/\r\n");
    auto window = open();
    EXPECT_TRUE(dayText(*window).isEmpty()) << "no window, no minute";
    window->SaveSettings();
    EXPECT_FALSE(readSettings().contains("Lumtrell")) << "a plan left off adds nothing";

    QTimer::singleShot(0, window.get(), [] {
        auto* dialog = qobject_cast<PlanDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("签到时段"))->setText(QStringLiteral("08:00-09:00"));
        dialog->findChild<QLineEdit*>(QStringLiteral("站点间隔浮动"))->setText(QStringLiteral("20"));
        dialog->accept();
    });
    window->findChild<QPushButton*>(QStringLiteral("计划"))->click();

    RunControl& run = test::Controls(*window).runControl();
    ASSERT_TRUE(run.plan().signInWindow.has_value());
    EXPECT_EQ(run.plan().siteVariation, 20);
    ASSERT_TRUE(run.today().has_value());
    const QString minute = run.today()->minute.toString(QStringLiteral("HH:mm"));
    EXPECT_EQ(dayText(*window), QStringLiteral("今日签到 ") + minute);
    EXPECT_EQ(planButton(*window)->text(), QStringLiteral("计划 ") + minute);
    EXPECT_TRUE(window->hasUnsavedChanges());
    window->SaveSettings();
    const QByteArray saved = readSettings();
    EXPECT_TRUE(saved.contains("[Lumtrell]")) << saved.constData();
    EXPECT_TRUE(saved.contains("signin_window=08:00-09:00")) << saved.constData();
    EXPECT_TRUE(saved.contains("site_variation=20")) << saved.constData();
    EXPECT_FALSE(saved.contains("quiet_hours")) << saved.constData();
    EXPECT_FALSE(window->hasUnsavedChanges());
}

// The day's minute is drawn once a day: a second start on the same data folder shows the
// same one, read from the data folder, and knows the day's sign-in was made.
TEST_F(PlanWindowTest, ASecondStartOnTheSameDayKeepsTheDaysMinuteAndSignIn) {
    writeSettings("[Lumtrell]\r\nsignin_window=08:00-09:00\r\n");
    QTime minute;
    {
        auto window = open();
        const std::optional<DaySignIn> today = test::Controls(*window).runControl().today();
        ASSERT_TRUE(today.has_value());
        minute = today->minute;
        EXPECT_EQ(dayText(*window), QStringLiteral("今日签到 ") + minute.toString(QStringLiteral("HH:mm")));
        test::Controls(*window).runControl().SignInNow();  // no rules; counts as the day's sign-in
    }
    auto window = open();
    const std::optional<DaySignIn> today = test::Controls(*window).runControl().today();
    ASSERT_TRUE(today.has_value());
    EXPECT_EQ(today->minute, minute);
    EXPECT_TRUE(today->done);
    EXPECT_EQ(dayText(*window), QStringLiteral("今日 %1 已签").arg(minute.toString(QStringLiteral("HH:mm"))));
}

// The tray icon's tooltip keeps only the start of the status line: the times come first.
// Late in the evening, so that a sign-in window an hour or two on ends just before midnight.
TEST_F(PlanWindowTest, TheTrayTooltipHoldsTheNextTimes) {
    test::VirtualClock clock(QDateTime(QDate(2026, 12, 13), QTime(21, 47, 30)));
    const QTime from(21, 47);
    auto window = std::make_unique<MainWindow>(dir.path(), nullptr, clock);
    test::Controls(*window).siteIntervalSlider().setPosition(0);
    RunControl& run = test::Controls(*window).runControl();
    run.setPlan({.signInWindow = DaySpan{from.addSecs(3600), from.addSecs(7200)}});
    test::Controls(*window).testButton()->click();
    const QString tip = TrayTipText(test::Controls(*window).statusLine().text());
    EXPECT_TRUE(tip.startsWith(QStringLiteral("下次刷新 ") + run.planTimes().nextPass.toString(QStringLiteral("HH:mm"))))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("下次签到 ") + run.today()->minute.toString(QStringLiteral("HH:mm"))))
        << tip.toStdString();
    test::Controls(*window).testButton()->click();
    EXPECT_FALSE(test::Controls(*window).statusLine().text().contains(QStringLiteral("下次"))) << "stopped";
}

TEST_F(PlanWindowTest, APlanTheFileGivesWithAProblemIsOffAndSaysWhy) {
    writeSettings("[Lumtrell]\r\nsignin_window=23:00-01:00\r\nrefresh_variation=30\r\n");
    auto window = open();
    EXPECT_TRUE(test::Controls(*window).runControl().plan().isOff());
    EXPECT_TRUE(test::Controls(*window).statusLine().text().startsWith(QStringLiteral("计划设置有误：")))
        << test::Controls(*window).statusLine().text().toStdString();
    EXPECT_TRUE(test::Controls(*window).statusLine().text().contains(QStringLiteral("跨过了午夜")));
    EXPECT_FALSE(window->hasUnsavedChanges()) << "the texts stay as the file has them";
}

TEST_F(PlanWindowTest, TheKeptDayReadsBackAndAnythingElseIsNoDay) {
    const DaySignIn day{QDate(2026, 12, 13), QTime(8, 47), true};
    ASSERT_TRUE(SaveSignInDay(dir.path(), day));
    EXPECT_EQ(LoadSignInDay(dir.path()), day);
    EXPECT_EQ(QFile(SignInDayPath(dir.path())).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());

    for (const QByteArray& text : {QByteArray(), QByteArray("[signin]\nday=yesterday\n"), QByteArray("\x00\xff", 2)}) {
        QFile file(SignInDayPath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_FALSE(LoadSignInDay(dir.path()).day.isValid()) << text.constData();
    }
    QFile::remove(SignInDayPath(dir.path()));
    ASSERT_TRUE(QFile::link(settingsPath(), SignInDayPath(dir.path())));
    EXPECT_FALSE(SaveSignInDay(dir.path(), day)) << "a link in its place is not written through";
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

}  // namespace
}  // namespace lumtrell
