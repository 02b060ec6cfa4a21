// The program's reminder box: what it shows, its owner, the real box and its time-out.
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
    // Installs the answerer at once and keeps the one it replaced for the destructor.
    explicit ScopedAnswerer(ReminderAnswerer answerer)
        : previous_(SetReminderAnswerer(std::move(answerer))) {}
    ~ScopedAnswerer() { SetReminderAnswerer(std::move(previous_)); }

private:
    ReminderAnswerer previous_;
};

// A top-level window that is shown, so ShowTimedReminder has a visible window to take as owner.
std::unique_ptr<QWidget> ShownWindow(const QString& title) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    window->resize(300, 200);
    window->show();
    return window;
}

// Acts on the reminder box once it is up: calls act with it (from inside its loop).
void WhenBoxShows(std::function<void(QMessageBox*)> act) {
    // ShowTimedReminder blocks inside the box's own event loop, so a 10 ms timer that lives past
    // this call keeps checking for the box from within that loop. It stops before act runs so that
    // act is called once, and it is freed with deleteLater because it is deleted from inside its
    // own timeout.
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

TEST(ShowTimedReminder, AsksWithTheCaptionAndTheVisibleWindowAsOwner) {
    // Never shown, so it must not be chosen as owner over the shown window.
    auto hidden = std::make_unique<QWidget>();  // hidden windows are passed over
    auto window = ShownWindow(QStringLiteral("main"));
    ReminderRequest seen;
    ScopedAnswerer answerer([&](const ReminderRequest& request) {
        seen = request;
        return ReminderButton::Ok;
    });

    // An Ok answer gives 0. Without a time-out argument the request carries a timeoutMs of 0.
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("网址未填写")), 0);
    EXPECT_EQ(seen.text, QStringLiteral("网址未填写"));
    EXPECT_EQ(seen.caption, QStringLiteral("友情提醒"));
    EXPECT_EQ(seen.owner, window.get());
    EXPECT_EQ(seen.timeoutMs, 0);

    // An explicit time-out reaches the answerer unchanged.
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("x"), 5000), 0);
    EXPECT_EQ(seen.timeoutMs, 5000);
}

TEST(ShowTimedReminder, WithoutAVisibleWindowTheBoxHasNoOwner) {
    QWidget hidden;
    ReminderRequest seen;
    ScopedAnswerer answerer([&](const ReminderRequest& request) {
        seen = request;
        return ReminderButton::Ok;
    });
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("x")), 0);
    // No top-level widget is shown, so the request carries no owner.
    EXPECT_EQ(seen.owner, nullptr);
}

TEST(ShowTimedReminder, ATimedOutAnswerGives31999) {
    // The answerer reports a time-out without waiting, and ShowTimedReminder turns that into
    // 31999.
    ScopedAnswerer answerer([](const ReminderRequest&) { return ReminderButton::TimedOut; });
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("x"), 100), 31999);
}

// No answerer is installed here, so the real QMessageBox opens. The checks run from the poll while
// it is up, and the click closes it so that ShowTimedReminder can return.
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

TEST(ShowTimedReminder, RealBoxClosedWithEscGivesZero) {
    auto window = ShownWindow(QStringLiteral("main"));
    // Escape closes the box as well, and this also gives 0.
    WhenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("x")), 0);
}

// Nobody answers, so only the box's own 150 ms time-out can close it. The elapsed time must be at
// least 150 ms, and afterwards no modal widget may remain.
TEST(ShowTimedReminder, RealBoxClosedByItsTimeOutGives31999) {
    auto window = ShownWindow(QStringLiteral("main"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("稍后关闭"), 150), 31999);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ShowTimedReminder, RealBoxAnsweredBeforeItsTimeOutGivesTheButton) {
    auto window = ShownWindow(QStringLiteral("main"));
    WhenBoxShows([](QMessageBox* box) { box->buttons().front()->click(); });
    // The click comes long before the 60000 ms time-out, so the button's answer, 0, is returned.
    EXPECT_EQ(ShowTimedReminder(QStringLiteral("x"), 60000), 0);
}

}  // namespace
}  // namespace lumtrell
