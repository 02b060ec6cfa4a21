// The jump of a site tab, with a recording browser box and a pre-answered reminder.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <vector>

#include "FakeBrowserBox.h"
#include "sites/SiteJump.h"
#include "sites/TimedReminder.h"

namespace lumtrell {
namespace {

class SiteJumpTest : public ::testing::Test {
protected:
    // The shown address field is the visible window the reminder takes as owner, and the installed
    // answerer records each request and answers Ok, so no real box appears during these tests.
    SiteJumpTest() {
        // The reminder looks for the program's visible window to own it.
        address.show();
        // SetReminderAnswerer hands back the answerer it replaces; it is kept so the destructor
        // can put it back.
        previous = SetReminderAnswerer([this](const ReminderRequest& request) {
            reminders.push_back(request);
            return ReminderButton::Ok;
        });
    }
    // Puts the earlier answerer back so that later tests in the run are not answered by this
    // fixture's lambda.
    ~SiteJumpTest() override { SetReminderAnswerer(std::move(previous)); }

    ReminderAnswerer previous;
    // Every reminder request made during the test, in the order made.
    std::vector<ReminderRequest> reminders;
    QLineEdit address;
    test::FakeBrowserBox box;
};

TEST_F(SiteJumpTest, TheAddressAsTypedGoesToTheBoxEveryTime) {
    address.setText(QStringLiteral("bbs.example.com/forum.php?mod=1"));
    JumpToSite(address, box);
    // A second jump with the same text is not skipped, so two identical entries are expected.
    JumpToSite(address, box);
    EXPECT_EQ(box.navigations, (std::vector<QString>{QStringLiteral("bbs.example.com/forum.php?mod=1"),
                                                     QStringLiteral("bbs.example.com/forum.php?mod=1")}));
    EXPECT_TRUE(reminders.empty());
}

TEST_F(SiteJumpTest, AnAddressOfBlanksIsHandedOnUnchangedWithoutAReminder) {
    address.setText(QStringLiteral("   "));
    std::vector<QString> asked;
    // FakeBrowserBox::Navigate drops blank addresses before recording them, so this subclass logs
    // the argument first to show that JumpToSite passed "   " on unchanged.
    struct Recording : test::FakeBrowserBox {
        std::vector<QString>* asked;
        void Navigate(const QString& a) override {
            asked->push_back(a);
            FakeBrowserBox::Navigate(a);
        }
    } recording;
    recording.asked = &asked;
    JumpToSite(address, recording);
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("   ")}));
    EXPECT_TRUE(reminders.empty());
}

TEST_F(SiteJumpTest, AnEmptyAddressShowsTheReminderAndLeavesTheBoxAlone) {
    address.setText(QStringLiteral("a.example"));
    // The first jump records one navigation, so the check below can show that the empty jump added
    // none.
    JumpToSite(address, box);
    address.clear();
    JumpToSite(address, box);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].text, QStringLiteral("网址未填写"));
    EXPECT_EQ(reminders[0].caption, QStringLiteral("友情提醒"));
    EXPECT_EQ(reminders[0].timeoutMs, 0);
    // The address field is the only shown top-level widget, so it is the owner the reminder finds.
    EXPECT_EQ(reminders[0].owner, &address);
    EXPECT_EQ(box.navigations.size(), 1u) << "the page shown stays as it was";
}

}  // namespace
}  // namespace lumtrell
