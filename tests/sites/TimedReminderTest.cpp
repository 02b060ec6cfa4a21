// The program's reminder box: defaults, the owner search, the real box and its time-out.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "sites/TimedReminder.h"

namespace lumtrell {
namespace {

// Puts an answerer in place for one test and the real box back afterwards.
class ScopedAnswerer {
public:
    explicit ScopedAnswerer(ReminderAnswerer answerer)
        : previous_(SetReminderAnswerer(std::move(answerer))) {}
    ~ScopedAnswerer() { SetReminderAnswerer(std::move(previous_)); }

private:
    ReminderAnswerer previous_;
};

std::unique_ptr<QWidget> ShownWindow(const QString& title) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    window->resize(300, 200);
    window->show();
    return window;
}

// Acts on the reminder box once it is up: calls act with it (from inside its loop).
void WhenBoxShows(std::function<void(QMessageBox*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(box);
    });
    poll->start(10);
}

QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

TEST(ShowTimedReminder, TextAloneGetsTheDefaultsAndTheVisibleWindowAsOwner) {
    auto hidden = std::make_unique<QWidget>();  // hidden windows are passed over
    auto window = ShownWindow(QStringLiteral("main"));
    ReminderRequest seen;
    ScopedAnswerer answerer([&](const ReminderRequest& request) {
        seen = request;
        return ReminderButton::Ok;
    });

    EXPECT_EQ(ShowTimedReminder(QStringLiteral("网址未填写")), 0);
    EXPECT_EQ(seen.text, QStringLiteral("网址未填写"));
    EXPECT_EQ(seen.caption, QStringLiteral("友情提醒"));
    EXPECT_EQ(seen.style, 0);
    EXPECT_EQ(seen.owner, window.get());
    EXPECT_EQ(seen.timeoutMs, 0);
}

TEST(ShowTimedReminder, GivenArgumentsAreUsedUnchanged) {
    auto window = ShownWindow(QStringLiteral("main"));
    QWidget otherOwner;  // not even shown: a given owner is not checked
    ReminderRequest seen;
    ScopedAnswerer answerer([&](const ReminderRequest& request) {
        seen = request;
        return ReminderButton::No;
    });

    const int style = ReminderStyle::YesNo | ReminderStyle::IconQuestion;
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("继续？"), style, QStringLiteral("标题"),
                                &otherOwner, 5000),
              6);
    EXPECT_EQ(seen.caption, QStringLiteral("标题"));
    EXPECT_EQ(seen.style, style);
    EXPECT_EQ(seen.owner, &otherOwner);
    EXPECT_EQ(seen.timeoutMs, 5000);

    // No owner, given as such, is no owner: the visible window is not looked for.
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("x"), std::nullopt, std::nullopt, nullptr), 6);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_EQ(seen.caption, QStringLiteral("友情提醒"));
}

TEST(ShowTimedReminder, PreAnsweredResultIsTheButtonCodeMinusOne) {
    auto window = ShownWindow(QStringLiteral("main"));
    const struct {
        int code;
        int result;
    } cases[] = {{ReminderButton::Ok, 0},     {ReminderButton::Cancel, 1},
                 {ReminderButton::Abort, 2},  {ReminderButton::Retry, 3},
                 {ReminderButton::Ignore, 4}, {ReminderButton::Yes, 5},
                 {ReminderButton::No, 6},     {ReminderButton::TimedOut, 31999}};
    for (const auto& c : cases) {
        ScopedAnswerer answerer([&](const ReminderRequest&) { return c.code; });
        EXPECT_EQ(ShowTimedReminder(QStringLiteral("x")), c.result) << c.code;
    }
}

TEST(ShowTimedReminder, RealBoxHasCaptionTextOneOkButtonNoIconAndIsOwned) {
    auto window = ShownWindow(QStringLiteral("main"));
    bool checked = false;
    WhenBoxShows([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("友情提醒"));
        EXPECT_EQ(box->text(), QStringLiteral("网址未填写"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("确定"));
        EXPECT_EQ(box->parentWidget(), window.get());
        EXPECT_TRUE(box->isModal());
        checked = true;
        box->buttons().front()->click();
    });
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("网址未填写")), 0);
    EXPECT_TRUE(checked);
}

TEST(ShowTimedReminder, RealBoxClosedByItsTimeOutGives31999) {
    auto window = ShownWindow(QStringLiteral("main"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("稍后关闭"), std::nullopt, std::nullopt,
                                std::nullopt, 150),
              31999);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ShowTimedReminder, RealBoxAnsweredBeforeItsTimeOutGivesTheButton) {
    auto window = ShownWindow(QStringLiteral("main"));
    WhenBoxShows([](QMessageBox* box) { box->buttons().front()->click(); });
    EXPECT_EQ(
        ShowTimedReminder(QStringLiteral("x"), std::nullopt, std::nullopt, std::nullopt, 60000), 0);
}

struct StyleCase {
    const char* name;
    int style;
    QMessageBox::Icon icon;
    const char* buttons;        // the captions, in order, joined by '|'
    const char* defaultButton;  // caption
    const char* press;          // caption, or "Esc"
    int result;
};

class RealBoxStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(RealBoxStyle, ShowsTheButtonSetIconAndDefaultAndReportsThePressedButton) {
    const StyleCase& c = GetParam();
    auto window = ShownWindow(QStringLiteral("main"));
    bool checked = false;
    WhenBoxShows([&](QMessageBox* box) {
        QStringList captions;
        for (QAbstractButton* button : box->buttons()) captions << button->text();
        captions.sort();
        QStringList expected = QString::fromUtf8(c.buttons).split(u'|');
        expected.sort();
        EXPECT_EQ(captions, expected);
        EXPECT_EQ(box->icon(), c.icon);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.defaultButton));
        checked = true;
        if (QString::fromUtf8(c.press) == QStringLiteral("Esc")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QAbstractButton* button = ButtonWithText(box, QString::fromUtf8(c.press));
            ASSERT_NE(button, nullptr);
            button->click();
        }
    });
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("?"), c.style, QStringLiteral("c"), window.get()),
              c.result);
    EXPECT_TRUE(checked);
}

using namespace ReminderStyle;
INSTANTIATE_TEST_SUITE_P(
    Styles, RealBoxStyle,
    ::testing::Values(
        StyleCase{"OkEscape", Ok, QMessageBox::NoIcon, "确定", "确定", "Esc", 0},
        StyleCase{"OkCancelPressCancel", OkCancel, QMessageBox::NoIcon, "确定|取消", "确定", "取消",
                  1},
        StyleCase{"OkCancelDefaultCancelEscape", OkCancel | DefaultButton2, QMessageBox::NoIcon,
                  "确定|取消", "取消", "Esc", 1},
        StyleCase{"AbortRetryIgnorePressIgnore", AbortRetryIgnore | IconStop, QMessageBox::Critical,
                  "中止(&A)|重试(&R)|忽略(&I)", "中止(&A)", "忽略(&I)", 4},
        StyleCase{"YesNoCancelPressYes", YesNoCancel | IconExclamation | DefaultButton3,
                  QMessageBox::Warning, "是(&Y)|否(&N)|取消", "取消", "是(&Y)", 5},
        StyleCase{"YesNoPressNo", YesNo | IconQuestion | DefaultButton2, QMessageBox::Question,
                  "是(&Y)|否(&N)", "否(&N)", "否(&N)", 6},
        StyleCase{"RetryCancelPressRetry", RetryCancel | IconInformation, QMessageBox::Information,
                  "重试(&R)|取消", "重试(&R)", "重试(&R)", 3},
        StyleCase{"CancelTryContinuePressContinue", CancelTryContinue | DefaultButton4,
                  QMessageBox::NoIcon, "取消|重试(&T)|继续(&C)", "取消", "继续(&C)", 10}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST(FindOwnVisibleWindow, FindsTheVisibleWindowAndPassesOverHiddenOnes) {
    QWidget hidden;
    auto window = ShownWindow(QStringLiteral("main"));
    EXPECT_EQ(FindOwnVisibleWindow(QCoreApplication::applicationPid()), window.get());
    EXPECT_EQ(FindOwnVisibleWindow(QCoreApplication::applicationPid(), -1), window.get());
    EXPECT_EQ(FindOwnVisibleWindow(QCoreApplication::applicationPid(), 100), window.get());
}

TEST(FindOwnVisibleWindow, GivesNothingWhenTheLimitRunsOut) {
    QWidget hidden;
    auto visible = ShownWindow(QStringLiteral("main"));
    const struct {
        const char* what;
        qint64 processId;
        qint64 limitMs;
        bool hideAll;
    } cases[] = {
        {"limit 0", QCoreApplication::applicationPid(), 0, false},
        {"only hidden windows", QCoreApplication::applicationPid(), 200, true},
        {"another process", QCoreApplication::applicationPid() + 1, 200, false},
    };
    for (const auto& c : cases) {
        visible->setVisible(!c.hideAll);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(FindOwnVisibleWindow(c.processId, c.limitMs), nullptr) << c.what;
        EXPECT_GE(clock.elapsed(), c.limitMs) << c.what;
        EXPECT_LT(clock.elapsed(), c.limitMs + 2000) << c.what;
    }
}

TEST(FindOwnVisibleWindow, KeepsTheProgramRunningWhileItSearches) {
    QWidget later;
    bool tick = false;
    QTimer::singleShot(50, [&] { tick = true; });
    QTimer::singleShot(150, [&] { later.show(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FindOwnVisibleWindow(QCoreApplication::applicationPid(), 10000), &later);
    EXPECT_TRUE(tick);
    EXPECT_GE(clock.elapsed(), 140);
}

}  // namespace
}  // namespace lumtrell
