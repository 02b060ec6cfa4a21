// The sign-in list's add, edit and delete, its marks, and the rule dialog: answered by the
// test, and by keys typed into the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "signin/SignInList.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell::test {
namespace {

// The rule model and the list that shows it, as the main window has them.
struct RuleList {
    // Both members are references: a RuleList owns neither the model nor the view, and every
    // helper below forwards to one of them.
    SignInRuleModel& rules;
    QListView& view;

    int count() const { return rules.count(); }
    QString textAt(int index) const { return rules.textAt(index); }
    void append(const QString& text) { rules.append(text); }
    // A rule as loaded from the settings file, from these bytes.
    void appendLoaded(const QString& text, const QByteArray& bytes) {
        // Copies all current settings, adds one whose text is marked as loaded with the given
        // bytes, and sets the whole vector back. The edit test expects the first rule's bytes to
        // survive the second append's round trip.
        std::vector<RuleSetting> all = rules.ruleSettings();
        all.push_back(RuleSetting{SettingText::Loaded(StoredText{bytes, text}), {}});
        rules.setRules(all);
    }
    // The tests expect an invalid QVariant for a rule that was typed, pasted or copied, and the
    // stored bytes for one added through appendLoaded.
    QVariant loadedBytesAt(int index) const {
        return rules.data(rules.index(index), SignInRuleModel::LoadedBytesRole);
    }
    void replaceAt(int index, const QString& text) { rules.replaceAt(index, text); }
    // An empty vector empties the model, so each case of a loop can rebuild the list from a known
    // start.
    void clear() { rules.setRules({}); }
    // The tests read -1 as nothing selected.
    int selectedIndex() const { return SelectedRule(view); }
    void select(int index) {
        // Clearing first makes select(-1) leave no row selected. With a single-selection view,
        // setCurrentIndex then selects only the requested row.
        view.clearSelection();
        if (index >= 0) view.setCurrentIndex(rules.index(index));
    }
};

// Gathers every rule text in order, so a whole list is compared with one EXPECT_EQ and printed
// whole on failure.
QStringList Items(const RuleList& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.textAt(i);
    return items;
}

class SignInListTest : public ::testing::Test {
protected:
    // The view is bound to the model and allows one selected row. Every test starts from the same
    // three rules, with nothing selected yet.
    SignInListTest() {
        widget.setModel(&model);
        widget.setSelectionMode(QAbstractItemView::SingleSelection);
        for (const char* rule : {"G@1#a", "G@2#b", "P@3#c<d>"}) list.append(rule);
    }

    // The wrappers pass the fixture's window as the dialog's owner, which the add test checks.
    // Delete takes the view and works from its selection, not from an index.
    void AddSignInRule(RuleList& to) { lumtrell::AddSignInRule(to.rules, &window); }
    bool EditSignInRule(RuleList& in, int index) { return lumtrell::EditSignInRule(in.rules, index, &window); }
    void DeleteSignInRule(RuleList& in) { lumtrell::DeleteSignInRule(in.rules, in.view); }
    // Passes an empty asker at the end of each test, so a canned answer set here does not reach a
    // later test that expects the real dialog.
    ~SignInListTest() override { SetSignInRuleAsker({}); }

    // The dialog answers with this; counts the questions.
    void answerWith(std::optional<QString> answer) {
        // Captures the answer by value and the fixture by pointer. Each call records its owner and
        // starting text and returns the same answer, so asked counts questions even when the
        // answer is a cancel.
        SetSignInRuleAsker([this, answer](QWidget* owner, const QString& text) {
            ++asked;
            askedOwner = owner;
            askedText = text;
            return answer;
        });
    }

    // The parent of the view and the owner handed to every dialog. It is also the window shown and
    // activated by the key and dialog tests.
    QWidget window;
    QListView widget{&window};
    SignInRuleModel model;
    // Declared after model and widget, so both are constructed before its references are bound.
    RuleList list{model, widget};
    int asked = 0;
    QWidget* askedOwner = nullptr;
    QString askedText;
};

TEST_F(SignInListTest, AddAppendsTheConfirmedTextUnchangedAndKeepsTheSelection) {
    list.select(1);
    // Leading and trailing blanks and non-ASCII text: the test expects the text appended exactly
    // as confirmed, without trimming.
    const QString typed = QStringLiteral("  P@1#http://bbs/x<a={formhash}> 中文 ");

    answerWith(typed);
    AddSignInRule(list);

    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>", typed}));
    // Appending at the end must not move the selection set before the question.
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(askedOwner, &window);
    EXPECT_EQ(askedText, QString()) << "a new rule starts from an empty field";
}

TEST_F(SignInListTest, AddThatIsCancelledOrBlankChangesNothing) {
    // Three answers: cancel (nullopt), an empty string, and only blanks and a tab. Each leaves the
    // list as it was, yet asked reaches 3, so the question is put every time.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>(" \t ")}) {
        answerWith(answer);
        AddSignInRule(list);
        EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>"}))
            << (answer ? "[" + answer->toStdString() + "]" : "cancel");
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(list.selectedIndex(), -1);
}

TEST_F(SignInListTest, EditReplacesTheTextAndDropsTheLoadedValueOnlyWhenTheTextChanges) {
    struct Case {
        const char* what;
        std::optional<QString> answer;
        bool changed;
        QString after;
    };
    // A change counts only when the confirmed text differs from the current one. Cancel, the same
    // text, or a blank text returns false and keeps the loaded bytes "22".
    const Case cases[] = {
        {"a new text", QStringLiteral("G@2#http://bbs/new"), true, QStringLiteral("G@2#http://bbs/new")},
        {"cancel", std::nullopt, false, QStringLiteral("G@2#b")},
        {"the same text", QStringLiteral("G@2#b"), false, QStringLiteral("G@2#b")},
        {"a blank text", QStringLiteral("  "), false, QStringLiteral("G@2#b")},
    };
    for (const Case& c : cases) {
        // Each case rebuilds two loaded rules, so a replacement made by an earlier case does not
        // carry over.
        list.clear();
        list.appendLoaded("G@1#a", "11");
        list.appendLoaded("G@2#b", "22");
        answerWith(c.answer);

        EXPECT_EQ(EditSignInRule(list, 1), c.changed) << c.what;

        EXPECT_EQ(askedText, QStringLiteral("G@2#b")) << c.what << ": the dialog starts from the rule";
        EXPECT_EQ(Items(list), (QStringList{"G@1#a", c.after})) << c.what;
        // Only a changed text drops rule 1's LoadedBytesRole to an invalid value. Rule 0's bytes
        // "11" stay in every case.
        EXPECT_EQ(list.loadedBytesAt(1), c.changed ? QVariant() : QVariant(QByteArray("22"))) << c.what;
        EXPECT_EQ(list.loadedBytesAt(0), QVariant(QByteArray("11"))) << c.what;
    }
    // After the loop the list holds two rules. Index 2 is past the end and -1 is before the start;
    // neither call may reach the asker.
    asked = 0;
    EXPECT_FALSE(EditSignInRule(list, 2));
    EXPECT_FALSE(EditSignInRule(list, -1));
    EXPECT_EQ(asked, 0) << "no item there: no question";
}

// Each rule's tooltip says what it does or what is wrong; a rule the pass skips is marked,
// whether it was in the list before, appended later or edited.
TEST_F(SignInListTest, MarksFollowTheRules) {
    struct Case {
        QString rule;
        QString toolTip;
        bool marked;
    };
    // Tooltip and mark are checked separately. The unclosed "<" rule has an error tooltip but no
    // mark, while site numbers 0 and 9 are both marked, bounding the accepted range on each side.
    const Case cases[] = {
        {"G@1#http://bbs.example.com/sign.php", QStringLiteral("站点1：访问 http://bbs.example.com/sign.php"),
         false},
        {"P@4#http://bbs.example.com/p<formhash={formhash}>",
         QStringLiteral("站点4：提交到 http://bbs.example.com/p，变量 formhash"), false},
        {"P@4#http://bbs.example.com/p<a=1", QStringLiteral("有误：“<”缺少“>”"), false},
        {"X@1#", QStringLiteral("不会发送：方式须为 G 或 P"), true},
        {"G@9#http://bbs.example.com/", QStringLiteral("不会发送：站点编号须为 1 到 8"), true},
        {"G@0#http://bbs.example.com/", QStringLiteral("不会发送：站点编号须为 1 到 8"), true},
        {"", QStringLiteral("空规则，不会发送"), true},
    };
    // A row counts as marked when its DecorationRole holds a non-null icon. An ASSERT inside the
    // lambda only leaves the lambda, not the test.
    const auto check = [&](const char* when) {
        ASSERT_EQ(model.rowCount(), int(std::size(cases))) << when;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex item = model.index(i);
            EXPECT_EQ(item.data(Qt::ToolTipRole).toString(), cases[i].toolTip)
                << when << ": " << cases[i].rule.toStdString();
            EXPECT_EQ(!item.data(Qt::DecorationRole).value<QIcon>().isNull(), cases[i].marked)
                << when << ": " << cases[i].rule.toStdString();
        }
    };

    list.clear();
    // The first two rules come in as loaded and the rest as appended, so marks are checked on both
    // paths into the model.
    list.appendLoaded(cases[0].rule, "0");  // the rules already there
    list.appendLoaded(cases[1].rule, "1");
    for (size_t i = 2; i < std::size(cases); ++i) list.append(cases[i].rule);
    check("appended");

    // Edited both ways: a good rule turned bad gets the mark, a bad one made good loses it.
    list.clear();
    // Second pass: all rules are appended, then row 0 is replaced by a bad rule and row 3 (the bad
    // "X@1#") by a good one.
    for (const Case& c : cases) list.append(c.rule);
    list.replaceAt(0, "X@1#");
    list.replaceAt(3, cases[0].rule);
    EXPECT_FALSE(model.index(0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("不会发送：方式须为 G 或 P"));
    EXPECT_TRUE(model.index(3).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.index(3).data(Qt::ToolTipRole).toString(), cases[0].toolTip);
}

TEST_F(SignInListTest, DeleteRemovesTheSelectedItemAndLeavesNothingSelected) {
    struct Case {
        int selected;
        QStringList left;
    };
    // Covers first, middle and last row, plus nothing selected.
    const Case cases[] = {
        {1, {"G@1#a", "P@3#c<d>"}},
        {0, {"G@2#b", "P@3#c<d>"}},
        {2, {"G@1#a", "G@2#b"}},
        {-1, {"G@1#a", "G@2#b", "P@3#c<d>"}},  // nothing selected: nothing happens
    };
    for (const Case& c : cases) {
        list.clear();
        // Rebuilt per case, since the previous case deleted a row.
        for (const char* rule : {"G@1#a", "G@2#b", "P@3#c<d>"}) list.append(rule);
        list.select(c.selected);
        // Guards the precondition, so a failure here is not blamed on the delete.
        ASSERT_EQ(list.selectedIndex(), c.selected);

        DeleteSignInRule(list);

        EXPECT_EQ(Items(list), c.left) << c.selected;
        // Checked twice: through SelectedRule and straight through the view's selection model.
        EXPECT_EQ(list.selectedIndex(), -1) << c.selected;
        EXPECT_TRUE(widget.selectionModel()->selectedRows().isEmpty()) << c.selected;
    }
}

TEST_F(SignInListTest, DeleteOnAnEmptyListDoesNothing) {
    // Nothing is selected and there are no rows: the delete must neither crash nor change the
    // count.
    list.clear();
    DeleteSignInRule(list);
    EXPECT_EQ(list.count(), 0);
}

// 复制 puts the selected rule's copy right after it, selected, with the rule's own texts but
// none of its tries; the copy is a rule of its own.
TEST_F(SignInListTest, DuplicateCopiesTheSelectedRuleWithItsOwnSettingsRightAfterIt) {
    // Rule 1 is marked as loaded and given three own texts, including a key besides success and
    // failure, so the copy must carry the whole map.
    std::vector<RuleSetting> loaded = model.ruleSettings();
    loaded[1].text = SettingText::Loaded(StoredText{"G@2#b", QStringLiteral("G@2#b")});
    loaded[1].own = {{QStringLiteral("success"), QStringLiteral("/签到成功|已签/")},
                     {QStringLiteral("failure"), QStringLiteral("请登录")},
                     {QStringLiteral("later"), QStringLiteral("kept")}};
    model.setRules(loaded);
    // Gives rule 1 a finished try. The copy must not inherit it, as the check on its last try
    // shows.
    model.setProgressAt(1, AfterTry({}, Verdict::SignedIn, QDate(2026, 12, 13), QDateTime(QDate(2026, 12, 13), QTime(8, 0)), 0));
    list.select(1);

    // Rule 1 is selected, so the copy is expected at index 2 and selected, pushing the third rule
    // down to index 3.
    DuplicateSignInRule(model, widget);

    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "G@2#b", "P@3#c<d>"}));
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(model.ruleSettings()[2].own, loaded[1].own);
    EXPECT_EQ(model.patternsAt(2), model.patternsAt(1));
    EXPECT_FALSE(model.progressAt(2).last) << "the copy has not been tried";
    EXPECT_FALSE(list.loadedBytesAt(2).isValid()) << "the copy was not loaded from the file";
    EXPECT_TRUE(list.loadedBytesAt(1).isValid());

    // The copy changes alone: its site, and its own texts.
    model.replaceAt(2, QStringLiteral("G@4#b"));
    model.setPatternsAt(2, RulePatterns{QStringLiteral("ok"), QString()});
    EXPECT_EQ(list.textAt(1), QStringLiteral("G@2#b"));
    EXPECT_EQ(model.patternsAt(1).success, QStringLiteral("/签到成功|已签/"));

    // With nothing selected nothing is copied.
    list.select(-1);
    DuplicateSignInRule(model, widget);
    EXPECT_EQ(list.count(), 4);
}

TEST_F(SignInListTest, CtrlCCopiesTheSelectedRuleAndCtrlVAddsTheClipboardsLines) {
    const std::optional<QString> cancel;
    // Any question asked ends as a cancel; the test still expects none to be asked.
    answerWith(cancel);
    QPushButton add, remove, undo;
    // Wires the view and the three buttons to the model; the fifth entry is left null.
    ConnectRuleList(model, {&widget, &add, &remove, &undo, nullptr}, &window);
    // Key clicks reach the view's shortcuts only once the window is active and the view has focus.
    // The ASSERT stops the test where the platform will not activate the window.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    widget.setFocus();
    list.select(2);

    // Presetting the clipboard proves that Ctrl+C wrote the selected rule to it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("P@3#c<d>"));

    // Two rules, a blank line, blanks around a rule and Windows line ends; the clipboard's
    // own rule comes in as well.
    QApplication::clipboard()->setText(QStringLiteral("G@4#http://forum.test/a\r\n\r\n  P@5#http://forum.test/b<x=1>  \n"));
    QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>", "G@4#http://forum.test/a",
                                        "P@5#http://forum.test/b<x=1>"}));
    EXPECT_EQ(list.selectedIndex(), 4);
    EXPECT_EQ(asked, 0) << "rules without a problem are not asked about";

    // Ctrl+D copies as 复制 does.
    QTest::keyClick(&widget, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list.textAt(5), QStringLiteral("P@5#http://forum.test/b<x=1>"));

    // While a run locks the list nothing comes in.
    add.setEnabled(false);
    QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&widget, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(list.count(), 6);
}

// A pasted line with a problem goes through the rule dialog as a typed rule does: mended,
// it comes in as mended; cancelled, it stays out; the good lines come in either way.
TEST_F(SignInListTest, APastedRuleWithAProblemIsAskedAbout) {
    // Three lines: a site number out of range, a good rule, and a line that is not a rule.
    const QString text = QStringLiteral("G@12#http://forum.test/a\nG@1#http://forum.test/b\nnot a rule");
    // Mends only the G@12 line and cancels the rest. Each asked text is appended with a "|" so the
    // order of questions can be checked.
    SetSignInRuleAsker([this](QWidget*, const QString& asked) -> std::optional<QString> {
        ++this->asked;
        askedText += asked + QLatin1Char('|');
        if (asked.startsWith(QStringLiteral("G@12"))) return QStringLiteral("G@2#http://forum.test/a");
        return std::nullopt;
    });
    // The return value counts rules added: the mended line and the good line give 2. They come in
    // clipboard order, with the mended one first, and the good line is never asked about.
    EXPECT_EQ(PasteSignInRules(model, widget, &window, text), 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(askedText, QStringLiteral("G@12#http://forum.test/a|not a rule|"));
    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>", "G@2#http://forum.test/a",
                                        "G@1#http://forum.test/b"}));
    // Blank and tab-only lines add nothing and return 0.
    EXPECT_EQ(PasteSignInRules(model, widget, &window, QStringLiteral(" \n\t\n")), 0) << "only blank lines";
}

// The real dialog, answered by keys once it is shown.
class SignInDialogTest : public SignInListTest {
protected:
    // Runs act on the modal window of type T once it is up.
    template <typename T>
    void whenShown(std::function<void(T*)> act) {
        // AddSignInRule runs its dialog modally and blocks the test until the dialog closes. A
        // timer parented to the window still fires inside that dialog's event loop, every 20 ms,
        // and finds it.
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
            // Keeps polling until the active modal widget is a visible T. A pending QMessageBox
            // poll therefore waits while only the input dialog is up.
            if (shown == nullptr || !shown->isVisible()) return;
            // Stops and schedules deletion before calling act, so the action runs once even when
            // act opens another modal loop that keeps the timer's events running.
            poll->stop();
            poll->deleteLater();
            act(shown);
        });
        poll->start(20);
    }
    // A lambda cannot deduce T for the template's std::function parameter, so this overload lets
    // the tests pass QInputDialog lambdas without naming the type.
    void whenShown(std::function<void(QInputDialog*)> act) { whenShown<QInputDialog>(std::move(act)); }

    // findChild returns null when no child has that object name. The look test checks for null
    // before it reads the text.
    static QLabel* checkLine(QInputDialog* dialog) {
        return dialog->findChild<QLabel*>(QStringLiteral("ruleCheckLine"));
    }
    static QPushButton* okButton(QInputDialog* dialog) {
        // Dereferences the button box without a check: every dialog these tests use is expected to
        // have one.
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // Answers the question about a rule with a problem with the button captioned answer;
    // keeps its text.
    void answerQuestion(const QString& answer, QString* text) {
        // Must be called before the key that raises the question, because that key click returns
        // only after the box is closed. If no button has the caption, the failure is recorded and
        // the box is rejected so the test cannot hang.
        whenShown<QMessageBox>([answer, text](QMessageBox* box) {
            *text = box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << answer.toStdString();
            box->reject();
        });
    }
};

TEST_F(SignInDialogTest, DialogLooksAsItShould) {
    window.show();
    bool checked = false;
    // Registered before AddSignInRule because that call blocks until the dialog closes. The flag
    // proves the checks actually ran.
    whenShown([&](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("请输入："));
        EXPECT_TRUE(dialog->isModal());
        EXPECT_GE(dialog->width(), 520) << "wide enough for a real rule";
        // The rule's field, a script request's method, then its own success and failure texts.
        const auto edits = dialog->findChildren<QLineEdit*>();
        // Four line edits: the rule's field, the script request's method, and the success and
        // failure texts.
        ASSERT_EQ(edits.size(), 4);
        EXPECT_EQ(edits[0], dialog->findChild<QLineEdit*>()) << "the rule's field comes first";
        for (QLineEdit* edit : edits) EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_NE(dialog->findChild<QLineEdit*>(QStringLiteral("successPatternEdit")), nullptr);
        EXPECT_NE(dialog->findChild<QLineEdit*>(QStringLiteral("failurePatternEdit")), nullptr);
        QStringList shown;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible()) shown << label->text();
        }
        // The label count is printed joined on failure, so an extra or missing label can be seen.
        ASSERT_EQ(shown.size(), 7) << shown.join('|').toStdString();
        // A plain rule at first: the script request's fields are there, turned off.
        for (const char* label : {"请求体：", "方法：", "请求头："}) EXPECT_TRUE(shown.contains(QString::fromUtf8(label)));
        auto* script = dialog->findChild<QCheckBox*>(QStringLiteral("scriptRequestBox"));
        ASSERT_NE(script, nullptr);
        EXPECT_FALSE(script->isChecked());
        // While the script box is unchecked the headers field is visible but disabled.
        EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("headersEdit"))->isEnabled());
        EXPECT_TRUE(shown.contains(QStringLiteral("成功文字：")));
        EXPECT_TRUE(shown.contains(QStringLiteral("失败文字：")));
        EXPECT_TRUE(shown.contains(QStringLiteral(
            "格式：G@站点编号#网址 或 P@站点编号#网址<POST数据>，例如 "
            "P@3#http://bbs.example.com/plugin.php?id=sign<formhash={formhash}>")));
        ASSERT_NE(checkLine(dialog), nullptr);
        EXPECT_EQ(checkLine(dialog)->text(), QStringLiteral("空规则，不添加"));
        QStringList captions;
        QPushButton* defaultButton = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            captions << button->text();
            if (button->isDefault()) defaultButton = button;
        }
        captions.sort();
        // Sorted so the check does not depend on the order of the buttons in the box.
        EXPECT_EQ(captions,
                  (QStringList{QStringLiteral("取消(&C)"), QStringLiteral("确认输入(&O)")}));
        ASSERT_NE(defaultButton, nullptr);
        EXPECT_EQ(defaultButton->text(), QStringLiteral("确认输入(&O)"));
        // With the field empty, the default button cannot confirm.
        EXPECT_FALSE(defaultButton->isEnabled()) << "nothing typed: nothing to confirm";
        checked = true;
        dialog->reject();
    });
    AddSignInRule(list);
    EXPECT_TRUE(checked);
}

TEST_F(SignInDialogTest, TheCheckLineSaysWhatTheTypedRuleDoesOrWhatIsWrong) {
    window.show();
    struct Case {
        QString typed;
        QString line;
        bool confirmable;
    };
    const Case cases[] = {
        {"G@1#http://bbs.example.com/sign.php", QStringLiteral("站点1：访问 http://bbs.example.com/sign.php"),
         true},
        {"P@3#http://bbs.example.com/plugin.php?id=sign<formhash={formhash}>",
         QStringLiteral("站点3：提交到 http://bbs.example.com/plugin.php?id=sign，变量 formhash"), true},
        {"X@1#", QStringLiteral("规则有误：方式须为 G 或 P（不会发送）"), true},
        {"G@0#http://bbs.example.com/", QStringLiteral("规则有误：站点编号须为 1 到 8（不会发送）"), true},
        {"G@9#http://bbs.example.com/", QStringLiteral("规则有误：站点编号须为 1 到 8（不会发送）"), true},
        {"P@4#http://bbs.example.com/p<a=1", QStringLiteral("规则有误：“<”缺少“>”"), true},
        {"G@2#http://bbs.example.com/?h={formhash", QStringLiteral("规则有误：变量缺少“}”（不会发送）"),
         true},
        {"   ", QStringLiteral("空规则，不添加"), false},
    };
    int checked = 0;
    whenShown([&](QInputDialog* dialog) {
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        // Every case runs in one opening of the dialog. The field is cleared each time, and each
        // rule is typed key by key so the check line updates as it would for a user.
        for (const Case& c : cases) {
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            EXPECT_EQ(checkLine(dialog)->text(), c.line) << c.typed.toStdString();
            EXPECT_EQ(okButton(dialog)->isEnabled(), c.confirmable) << c.typed.toStdString();
            ++checked;
        }
        dialog->reject();
    });
    AddSignInRule(list);
    // Proves the action ran for every case, not just that the dialog closed.
    EXPECT_EQ(checked, int(std::size(cases)));
}

TEST_F(SignInDialogTest, EnterConfirmsEscapeAndTheCloseBoxCancel) {
    window.show();
    struct Case {
        const char* what;
        std::function<void(QInputDialog*)> act;
        QStringList after;
    };
    const QStringList before{"G@1#a", "G@2#b", "P@3#c<d>"};
    // Only the first case adds. Enter on a blank field, Escape after typing, and the close box all
    // leave the list as it was.
    const Case cases[] = {
        {"typed text and Enter",
         [](QInputDialog* dialog) {
             QLineEdit* edit = dialog->findChild<QLineEdit*>();
             QTest::keyClicks(edit, "G@4#http://bbs/x?h={formhash}");
             QTest::keyClick(edit, Qt::Key_Return);
         },
         before + QStringList{"G@4#http://bbs/x?h={formhash}"}},
        {"Enter on the empty field, then Escape",
         [](QInputDialog* dialog) {
             QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
             // Enter on a blank field must leave the dialog open, so the Escape that follows is
             // what closes it.
             EXPECT_TRUE(dialog->isVisible()) << "a blank rule is not confirmed";
             QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Escape);
         },
         before},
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
    // Each case registers its action, then AddSignInRule blocks until that action closes the
    // dialog.
    for (const Case& c : cases) {
        list.clear();
        for (const QString& rule : before) list.append(rule);
        whenShown(c.act);
        AddSignInRule(list);
        EXPECT_EQ(Items(list), c.after) << c.what;
    }
}

// A rule with a problem is asked about: "返回修改" goes back to the field as typed,
// "添加" adds the rule as it is.
TEST_F(SignInDialogTest, AWrongRuleIsAskedAboutAndCanBeTakenBackOrAdded) {
    window.show();
    QString firstQuestion, secondQuestion, textAfterBack;
    bool openAfterBack = false;
    whenShown([&](QInputDialog* dialog) {
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(edit, "G@9#http://bbs.example.com/");
        // Return raises the question modally, and the key click returns only after the box
        // answers. The dialog's state is therefore read after "返回修改" has closed it.
        answerQuestion(QStringLiteral("返回修改"), &firstQuestion);
        QTest::keyClick(edit, Qt::Key_Return);
        openAfterBack = dialog->isVisible();
        textAfterBack = edit->text();

        edit->clear();
        // Second attempt in the same dialog: a rule with an unclosed "<", which is added as it
        // stands after "添加".
        QTest::keyClicks(edit, "P@4#http://bbs.example.com/p<a=1");
        answerQuestion(QStringLiteral("添加"), &secondQuestion);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    AddSignInRule(list);

    EXPECT_TRUE(openAfterBack);
    EXPECT_EQ(textAfterBack, QStringLiteral("G@9#http://bbs.example.com/"));
    EXPECT_TRUE(firstQuestion.startsWith(QStringLiteral("规则有误：站点编号须为 1 到 8\n")))
        << firstQuestion.toStdString();
    EXPECT_TRUE(firstQuestion.endsWith(QStringLiteral("仍要添加吗？"))) << firstQuestion.toStdString();
    EXPECT_TRUE(secondQuestion.startsWith(QStringLiteral("规则有误：“<”缺少“>”\n")))
        << secondQuestion.toStdString();
    // Only the second rule is added; the first was taken back and replaced.
    EXPECT_EQ(Items(list),
              (QStringList{"G@1#a", "G@2#b", "P@3#c<d>", "P@4#http://bbs.example.com/p<a=1"}));
}

// A pasted line with a problem opens the dialog on it, which asks about it as about a rule
// typed to be added.
TEST_F(SignInDialogTest, APastedRuleWithAProblemIsAskedAboutAsOneToAdd) {
    window.show();
    QString shownText, question;
    whenShown([&](QInputDialog* dialog) {
        // textValue is read before anything is typed, so it is the pasted line as handed to the
        // dialog.
        shownText = dialog->textValue();
        answerQuestion(QStringLiteral("添加"), &question);
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    // One line, asked about and confirmed with "添加", gives a return of 1 and a fourth rule.
    EXPECT_EQ(PasteSignInRules(model, widget, &window, QStringLiteral("G@9#http://bbs.example.com/")), 1);
    EXPECT_EQ(shownText, QStringLiteral("G@9#http://bbs.example.com/"));
    EXPECT_TRUE(question.endsWith(QStringLiteral("仍要添加吗？"))) << question.toStdString();
    EXPECT_EQ(list.textAt(3), QStringLiteral("G@9#http://bbs.example.com/"));
}

// A line edit cuts at 32767 characters by default; a rule of the settings file may be
// longer, and the dialog shows, checks and gives back the whole of it.
TEST_F(SignInDialogTest, ARuleOfAnyLengthIsEditedWhole) {
    window.show();
    const QString tail = QStringLiteral("<formhash={formhash}&end=1>");
    // 40000 q's take the rule past the line edit's default limit. The tail after them shows that
    // the end of the rule is also kept and checked.
    const QString rule = QStringLiteral("P@1#http://bbs.example.com/p?") + QString(40000, QLatin1Char('q')) + tail;
    // Added as loaded, so the edit path starts from a rule read from the settings file.
    list.appendLoaded(rule, rule.toLatin1());
    const int index = list.count() - 1;
    ASSERT_EQ(model.checkAt(index).kind, RuleCheck::Kind::Ok);
    QString prefilled;
    QString line;
    QString question;
    // Registered before the edit. The test expects no question, so question must stay empty and
    // this poll never finds a box.
    answerQuestion(QStringLiteral("修改"), &question);  // asked only about a rule cut short
    whenShown([&](QInputDialog* dialog) {
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        prefilled = edit->text();
        line = checkLine(dialog)->text();
        // Deletes the "1" of "P@1" and types "2", so the result is "P@2" followed by the rest of
        // the rule unchanged.
        edit->setCursorPosition(2);
        edit->del();
        QTest::keyClicks(edit, "2");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(EditSignInRule(list, index));
    EXPECT_EQ(prefilled, rule);
    EXPECT_FALSE(line.startsWith(QStringLiteral("规则有误"))) << line.left(80).toStdString();
    EXPECT_TRUE(question.isEmpty()) << question.toStdString();
    EXPECT_EQ(list.textAt(index), QStringLiteral("P@2") + rule.mid(3));
}

// The rule's own success and failure texts are edited in the same dialog, beside its last
// answer; a regular expression that does not compile cannot be confirmed.
TEST_F(SignInDialogTest, TheRulesOwnTextsAreEditedBesideItsLastAnswer) {
    window.show();
    const QDateTime at(QDate(2026, 12, 13), QTime(8, 5));
    // A try with an unknown verdict, given an answer text. The dialog is expected to show the
    // verdict's words before that text.
    RuleProgress progress = AfterTry({}, Verdict::Unknown, at.date(), at, 0);
    progress.answer = QStringLiteral("今日福利已到账 +5 金币");
    model.setProgressAt(1, progress);
    QString answerShown;
    bool okWithBadPattern = true;
    whenShown([&](QInputDialog* dialog) {
        auto* success = dialog->findChild<QLineEdit*>(QStringLiteral("successPatternEdit"));
        auto* answer = dialog->findChild<QLabel*>(QStringLiteral("lastAnswerLine"));
        ASSERT_NE(success, nullptr);
        ASSERT_NE(answer, nullptr);
        answerShown = answer->text();
        // A pattern between slashes with an unclosed bracket, which the test expects not to
        // compile: OK is disabled and Return is refused.
        success->setText(QStringLiteral("/+5 ([/"));
        okWithBadPattern = okButton(dialog)->isEnabled();
        QTest::keyClick(success, Qt::Key_Return);  // refused: the dialog stays
        EXPECT_TRUE(dialog->isVisible());
        success->setText(QStringLiteral("福利已到账"));
        QTest::keyClick(success, Qt::Key_Return);
    });
    EXPECT_TRUE(EditSignInRule(list, 1));
    EXPECT_EQ(answerShown, QStringLiteral("结果未知 今日福利已到账 +5 金币"));
    EXPECT_FALSE(okWithBadPattern);
    // The success text is replaced and the failure text stays an empty QString.
    EXPECT_EQ(model.patternsAt(1), (RulePatterns{QStringLiteral("福利已到账"), QString()}));
    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#b", "P@3#c<d>"})) << "the rule's text stays";
    // The rule's text did not change, so the one try in the progress set above must still stand.
    EXPECT_EQ(model.progressAt(1).tries, 1) << "the same rule: its tries stand";
}

TEST_F(SignInDialogTest, EditingStartsFromTheRuleAndReplacesIt) {
    window.show();
    QString prefilled;
    whenShown([&](QInputDialog* dialog) {
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        prefilled = edit->text();
        // Selects the whole field so the typed keys replace the prefilled rule.
        edit->selectAll();
        QTest::keyClicks(edit, "G@2#http://bbs.example.com/b");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(EditSignInRule(list, 1));
    EXPECT_EQ(prefilled, QStringLiteral("G@2#b"));
    EXPECT_EQ(Items(list), (QStringList{"G@1#a", "G@2#http://bbs.example.com/b", "P@3#c<d>"}));
}

// A script request is made in the dialog: turned on, the body kind and the headers set; the
// check line reads it as one, and the rule joins the list with its keys.
TEST_F(SignInDialogTest, AScriptRequestIsTypedWithItsBodyKindAndHeaders) {
    window.show();
    QString line;
    whenShown([&](QInputDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("scriptRequestBox"))->setChecked(true);
        // Index 1 of the body kind box is expected to give BodyKind::Json.
        dialog->findChild<QComboBox*>(QStringLiteral("bodyKindBox"))->setCurrentIndex(1);
        auto* headers = dialog->findChild<QPlainTextEdit*>(QStringLiteral("headersEdit"));
        // Two header lines while the check line is read, then only one before Enter. The stored
        // script must hold only the header that was there at confirm time.
        headers->setPlainText(QStringLiteral("X-CSRF-Token: {csrf-token}\nCookie: no"));
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(edit, QStringLiteral(R"(P@2#http://bbs/api<{"h":"{formhash}"}>)"));
        line = checkLine(dialog)->text();
        headers->setPlainText(QStringLiteral("X-CSRF-Token: {csrf-token}"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    AddSignInRule(list);
    EXPECT_TRUE(line.contains(QStringLiteral("Cookie: no"))) << line.toStdString();
    ASSERT_EQ(model.count(), 4);
    EXPECT_EQ(model.textAt(3), QStringLiteral(R"(P@2#http://bbs/api<{"h":"{formhash}"}>)"));
    EXPECT_EQ(model.scriptAt(3), (ScriptRule{BodyKind::Json, {}, {"X-CSRF-Token: {csrf-token}"}}));
    EXPECT_EQ(model.checkAt(3).kind, RuleCheck::Kind::Ok);
    EXPECT_TRUE(model.checkAt(3).text.contains(QStringLiteral("csrf-token")));
}

// The rules proposed from one click: the likely sign-in chosen and filled in, another one
// that makes no rule says why and cannot be confirmed, Enter takes the chosen one.
TEST_F(SignInDialogTest, ARecordedClickFillsTheRuleAndListsItsRequests) {
    window.show();
    Recording recording;
    // The page carries a formhash value that also appears in the sign request's body.
    recording.page = {{"formhash", "abcd1234"}};
    // A beacon to another host, which the dialog lists but cannot turn into a rule.
    SeenRequest beacon;
    beacon.kind = SeenRequest::Kind::Beacon;
    beacon.method = "POST";
    beacon.address = "http://stats.other.net/hit";
    SeenRequest sign;
    sign.kind = SeenRequest::Kind::Fetch;
    sign.method = "POST";
    sign.address = "http://bbs.example.com/api/sign";
    sign.hasBody = true;
    sign.body = R"({"formhash":"abcd1234"})";
    sign.contentType = "application/json";
    // A password field name, which the note is expected to say was not recorded.
    sign.passwordFields = {"pw"};
    recording.requests = {beacon, sign};
    QString note;
    QString preview;
    bool refused = false;
    whenShown([&](QInputDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("录制的签到规则"));
        auto* requests = dialog->findChild<QListWidget*>(QStringLiteral("recordedRequests"));
        EXPECT_EQ(requests->count(), 2);
        EXPECT_EQ(requests->currentRow(), 1);
        // The chosen request, row 1, fills the field. Its body's formhash value is replaced by the
        // {formhash} variable.
        EXPECT_EQ(dialog->textValue(), QStringLiteral(R"(P@1#http://bbs.example.com/api/sign<{"formhash":"{formhash}"}>)"));
        note = dialog->findChild<QLabel*>(QStringLiteral("recordNoteLine"))->text();
        preview = dialog->findChild<QLabel*>(QStringLiteral("rulePreview"))->text();
        // Choosing the beacon disables OK and names its host in the note. Row 1 is chosen again
        // before Enter.
        requests->setCurrentRow(0);
        refused = !okButton(dialog)->isEnabled() &&
                  dialog->findChild<QLabel*>(QStringLiteral("recordNoteLine"))->text().contains("stats.other.net");
        requests->setCurrentRow(1);
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    // An empty returned string means the rule was added.
    EXPECT_EQ(AddRecordedRule(model, &window, recording, 1, QUrl("http://bbs.example.com/")), QString());
    EXPECT_TRUE(note.contains(QStringLiteral("密码字段未记录"))) << note.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("Content-Type: application/json"))) << preview.toStdString();
    EXPECT_TRUE(refused);
    ASSERT_EQ(model.count(), 4);
    EXPECT_EQ(model.scriptAt(3), (ScriptRule{BodyKind::Json, {}, {}}));

    // A click that made no request, or only one that makes no rule, adds nothing.
    EXPECT_FALSE(AddRecordedRule(model, &window, Recording{}, 1, QUrl("http://bbs.example.com/")).isEmpty());
    Recording away;
    away.requests = {beacon};
    EXPECT_TRUE(AddRecordedRule(model, &window, away, 1, QUrl("http://bbs.example.com/")).contains("stats.other.net"));
    EXPECT_EQ(model.count(), 4);
}

}  // namespace
}  // namespace lumtrell::test
