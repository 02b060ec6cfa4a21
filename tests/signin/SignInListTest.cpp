// The sign-in list's add and delete buttons, with the input dialog answered by the test
// and, once, by keys typed into the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "signin/SignInList.h"

namespace lumtrell::test {
namespace {

QStringList Items(const ListBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.textAt(i);
    return items;
}

class SignInListTest : public ::testing::Test {
protected:
    SignInListTest() : list(&widget) {
        widget.setSelectionMode(QAbstractItemView::SingleSelection);
        for (const char* rule : {"G@1#a", "G@2#b", "P@3#c<d>"}) list.append(rule);
    }
    ~SignInListTest() override { SetSignInRuleAsker({}); }

    // The dialog answers with this; counts the questions.
    void answerWith(std::optional<QString> answer) {
        SetSignInRuleAsker([this, answer](QWidget* owner) {
            ++asked;
            askedOwner = owner;
            return answer;
        });
    }

    QWidget window;
    QListWidget widget{&window};
    ListBox list;
    int asked = 0;
    QWidget* askedOwner = nullptr;
};

TEST_F(SignInListTest, AddAppendsTheConfirmedTextUnchangedAndKeepsTheSelection) {
    widget.setCurrentRow(1);
    const QString typed = QStringLiteral("  P@1#http://bbs/x<a={formhash}> 中文 ");

    answerWith(typed);
    AddSignInRule(list);
    answerWith(QString());  // confirmed with nothing typed: an empty item
    AddSignInRule(list);

    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>", typed, ""}));
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(askedOwner, &window);
}

TEST_F(SignInListTest, AddThatIsCancelledChangesNothing) {
    answerWith(std::nullopt);
    AddSignInRule(list);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>"}));
    EXPECT_EQ(list.selectedIndex(), -1);
}

TEST_F(SignInListTest, DeleteRemovesTheSelectedItemAndLeavesNothingSelected) {
    struct Case {
        int selected;
        QStringList left;
    };
    const Case cases[] = {
        {1, {"G@1#a", "P@3#c<d>"}},
        {0, {"G@2#b", "P@3#c<d>"}},
        {2, {"G@1#a", "G@2#b"}},
        {-1, {"G@1#a", "G@2#b", "P@3#c<d>"}},  // nothing selected: nothing happens
    };
    for (const Case& c : cases) {
        widget.clear();
        for (const char* rule : {"G@1#a", "G@2#b", "P@3#c<d>"}) list.append(rule);
        widget.setCurrentRow(c.selected);
        ASSERT_EQ(list.selectedIndex(), c.selected);

        DeleteSignInRule(list);

        EXPECT_EQ(Items(list), c.left) << c.selected;
        EXPECT_EQ(list.selectedIndex(), -1) << c.selected;
        EXPECT_TRUE(widget.selectedItems().isEmpty()) << c.selected;
    }
}

TEST_F(SignInListTest, DeleteOnAnEmptyListDoesNothing) {
    widget.clear();
    DeleteSignInRule(list);
    EXPECT_EQ(list.count(), 0);
}

// The real dialog, answered by keys once it is shown.
class SignInDialogTest : public SignInListTest {
protected:
    // Runs act on the dialog once it is up; the dialog is checked first.
    void whenShown(std::function<void(QInputDialog*)> act) {
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            act(dialog);
        });
        poll->start(20);
    }
};

TEST_F(SignInDialogTest, DialogLooksAsItShould) {
    window.show();
    bool checked = false;
    whenShown([&](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("请输入："));
        EXPECT_TRUE(dialog->isModal());
        const auto edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 1);
        EXPECT_TRUE(edits[0]->text().isEmpty());
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->isVisible()) << "a prompt line: " << label->text().toStdString();
        }
        QStringList captions;
        QPushButton* defaultButton = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            captions << button->text();
            if (button->isDefault()) defaultButton = button;
        }
        captions.sort();
        EXPECT_EQ(captions,
                  (QStringList{QStringLiteral("取消(&C)"), QStringLiteral("确认输入(&O)")}));
        ASSERT_NE(defaultButton, nullptr);
        EXPECT_EQ(defaultButton->text(), QStringLiteral("确认输入(&O)"));
        checked = true;
        dialog->reject();
    });
    AddSignInRule(list);
    EXPECT_TRUE(checked);
}

TEST_F(SignInDialogTest, EnterConfirmsEscapeAndTheCloseBoxCancel) {
    window.show();
    struct Case {
        const char* what;
        std::function<void(QInputDialog*)> act;
        QStringList after;
    };
    const QStringList before{"G@1#a", "G@2#b", "P@3#c<d>"};
    const Case cases[] = {
        {"typed text and Enter",
         [](QInputDialog* dialog) {
             QLineEdit* edit = dialog->findChild<QLineEdit*>();
             QTest::keyClicks(edit, "G@4#http://bbs/x?h={formhash}");
             QTest::keyClick(edit, Qt::Key_Return);
         },
         before + QStringList{"G@4#http://bbs/x?h={formhash}"}},
        {"Enter on the empty field",
         [](QInputDialog* dialog) {
             QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
         },
         before + QStringList{""}},
        {"typed text and Escape",
         [](QInputDialog* dialog) {
             QLineEdit* edit = dialog->findChild<QLineEdit*>();
             QTest::keyClicks(edit, "G@5#x");
             QTest::keyClick(edit, Qt::Key_Escape);
         },
         before},
        {"typed text and the close box",
         [](QInputDialog* dialog) {
             QTest::keyClicks(dialog->findChild<QLineEdit*>(), "G@6#y");
             dialog->close();
         },
         before},
    };
    for (const Case& c : cases) {
        widget.clear();
        for (const QString& rule : before) list.append(rule);
        whenShown(c.act);
        AddSignInRule(list);
        EXPECT_EQ(Items(list), c.after) << c.what;
    }
}

}  // namespace
}  // namespace lumtrell::test
