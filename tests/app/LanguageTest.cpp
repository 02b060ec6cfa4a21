/*
 * Checks how the program picks its language and how that choice reaches the texts a user sees.
 * ChooseLanguage's table rules are tested first, then LanguageSettingProblem, then InstallLanguage
 * on the running application, for the window's own English translation and for Qt's own button
 * texts. A final sweep gathers every visible text of an English window, its tray menu and its
 * dialogs, and requires that none of them still holds Chinese. The chain of helpers runs
 * ShownTexts, then ChineseIn, with DialogTexts for modal dialogs. The installed language is
 * process-wide, so each test installs it before building a window and resets it with an empty
 * LanguageChoice at the end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/Language.h"
#include "app/MainWindow.h"
#include "MainWindowFixture.h"
#include "WindowControls.h"
#include "record/RunRecord.h"

namespace lumtrell {
namespace {

// The precedence is option, then setting, then first desktop language. The setting is trimmed and
// case-folded: " ZH " on an en-US desktop gives Chinese and zh_CN. An unknown setting such as "fr"
// or "chinese" counts as no setting, so the next source decides. C, POSIX and an empty desktop
// list give Chinese with an empty qtLocale. Only the first desktop entry counts: en-GB ahead of
// zh-CN gives English.
TEST(LanguageTest, TheCommandLineThenTheSettingThenTheDesktopDecide) {
    const struct {
        const char* name;
        QString option;
        QString setting;
        QStringList desktop;
        Language language;
        // In every English row this is empty. In Chinese rows it is set only when a zh source
        // chose Chinese; zh-TW gives zh_TW.
        QString qtLocale;
    } cases[] = {
        {"a Chinese desktop", "", "", {"zh-CN", "zh-Hans-CN", "zh"}, Language::Chinese, "zh_CN"},
        {"a Traditional Chinese desktop", "", "", {"zh-TW", "zh-Hant-TW"}, Language::Chinese, "zh_TW"},
        {"the C locale of scripts keeps every text as it was", "", "", {"C"}, Language::Chinese, ""},
        {"POSIX too", "", "", {"POSIX"}, Language::Chinese, ""},
        {"no desktop language at all", "", "", {}, Language::Chinese, ""},
        {"an English desktop", "", "", {"en-US", "en-Latn-US", "en"}, Language::English, ""},
        {"any other desktop gets English", "", "", {"de-DE", "de"}, Language::English, ""},
        {"the first of several desktop languages", "", "", {"en-GB", "zh-CN"}, Language::English, ""},
        {"the setting over the desktop", "", "en", {"zh-CN"}, Language::English, ""},
        {"the setting written loosely", "", " ZH ", {"en-US"}, Language::Chinese, "zh_CN"},
        {"the option over the setting", "zh", "en", {"en-US"}, Language::Chinese, "zh_CN"},
        {"the option over the desktop", "en", "", {"zh-CN"}, Language::English, ""},
        {"a bad setting counts as none", "", "fr", {"en-US"}, Language::English, ""},
        {"a bad setting on a C locale", "", "chinese", {"C"}, Language::Chinese, ""},
        {"a bad setting under an option", "zh", "fr", {"en-US"}, Language::Chinese, "zh_CN"},
    };
    // The case name is streamed into each expectation so a failure says which row broke.
    for (const auto& c : cases) {
        const LanguageChoice choice = ChooseLanguage(c.option, c.setting, c.desktop);
        EXPECT_EQ(choice.language, c.language) << c.name;
        EXPECT_EQ(choice.qtLocale, c.qtLocale) << c.name;
    }
}

// A blank value, or a bare code in any case with surrounding spaces, gives an empty problem text.
// Locale forms such as "zh_CN" or "en-US" are rejected here even though ChooseLanguage accepts
// them from the desktop. A rejected value must be quoted in the message.
TEST(LanguageTest, OnlyASettingThatNamesNoLanguageIsAProblem) {
    for (const char* fine : {"", "  ", "zh", "EN", " en "}) {
        EXPECT_TRUE(LanguageSettingProblem(QString::fromLatin1(fine)).isEmpty()) << fine;
    }
    for (const char* bad : {"fr", "chinese", "zh_CN", "en-US"}) {
        EXPECT_TRUE(LanguageSettingProblem(QString::fromLatin1(bad)).contains(QString::fromLatin1(bad)))
            << bad;
    }
}

// The English translation is built into the program and reaches the window's texts; taking
// it away again gives back the Chinese ones.
TEST(LanguageTest, EnglishReachesTheWindowAndChineseComesBack) {
    // An empty folder gives the window default settings and keeps it away from any real settings
    // file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The translator goes onto qApp, so it must be in place before the window is built for the
    // window's captions to come out in English.
    ASSERT_TRUE(InstallLanguage(qApp, LanguageChoice{.language = Language::English}));
    QString english;
    {
        // The scope destroys the English window before a second window is built on the same
        // folder.
        MainWindow window(dir.path());
        english = test::Controls(window).saveButton()->text();
    }
    // The "zh" option wins over the C desktop, and installing the result removes the English
    // translation again.
    ASSERT_TRUE(InstallLanguage(qApp, ChooseLanguage("zh", "", {"C"})));
    MainWindow window(dir.path());
    EXPECT_EQ(test::Controls(window).saveButton()->text(), QStringLiteral("保存配置"));
    EXPECT_NE(english, QStringLiteral("保存配置"));
    EXPECT_FALSE(english.isEmpty());
    // 0x2E80 is where HasChinese's first range starts, so every character of the English caption
    // must lie below the CJK blocks.
    for (const QChar c : english) EXPECT_LT(c.unicode(), 0x2E80) << english.toStdString();
    // This resets to the untranslated default so later tests in the same process start from the
    // Chinese source texts. The result is not checked.
    InstallLanguage(qApp, LanguageChoice{});
}

// Qt's own texts (the standard buttons) follow a Chinese desktop, from Debian's translations;
// the C locale keeps them as they have always been.
TEST(LanguageTest, QtsOwnButtonsFollowAChineseDesktop) {
    // The lookup runs fresh on each call because translate consults whatever translators are
    // installed at that moment. QPlatformTheme is the context Qt's standard buttons use.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // The zh-CN desktop yields qtLocale zh_CN, which is what loads Qt's own catalogues.
    ASSERT_TRUE(InstallLanguage(qApp, ChooseLanguage("", "", {"zh-CN", "zh"})));
    const QString chinese = cancel();
    ASSERT_TRUE(InstallLanguage(qApp, ChooseLanguage("", "", {"C"})));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    // The message points at the package that supplies Qt's Chinese catalogues on the test machine.
    EXPECT_EQ(chinese, QStringLiteral("取消")) << "qt6-translations-l10n is installed by ./run-tests";
    InstallLanguage(qApp, LanguageChoice{});
}

// Chinese characters and full-width punctuation.
bool HasChinese(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x2E80 to 0x9FFF spans the CJK radical, symbol, kana and unified ideograph blocks.
        // 0xFF00 to 0xFFEF is the Unicode halfwidth and fullwidth forms block.
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
    }
    return false;
}

// Every text a user can see on a widget and what it holds: captions, tooltips, place
// holders, tab captions, list and table cells with their tooltips and headers, menu entries.
// Each as "where: text".
QStringList ShownTexts(const QWidget& top) {
    // Empty texts are skipped, so a widget with no caption adds nothing. A button whose object
    // name is "a" and whose text is "Save" adds "a: Save".
    QStringList texts;
    const auto add = [&texts](const QObject* where, const QString& text) {
        if (!text.isEmpty()) texts << where->objectName() + QStringLiteral(": ") + text;
    };
    // Both header texts of each column are read, then each cell's display and tooltip text. Only
    // top-level rows are walked, with no parent index. A view with no model adds nothing.
    const auto addModel = [&](const QObject* where, const QAbstractItemModel* model) {
        if (model == nullptr) return;
        for (int column = 0; column < model->columnCount(); ++column) {
            add(where, model->headerData(column, Qt::Horizontal).toString());
            add(where, model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString());
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                    add(where, model->index(row, column).data(role).toString());
                }
            }
        }
    };
    // The top widget is added by hand because findChildren returns only descendants. The search is
    // recursive and includes hidden widgets, such as pages of tabs that are not current.
    QList<const QWidget*> widgets{&top};
    for (const QWidget* child : top.findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        add(widget, widget->toolTip());
        // Only windows show a title, so child widgets' titles are ignored.
        if (widget->isWindow()) add(widget, widget->windowTitle());
        // These are separate checks rather than an else chain, so a widget that matches several
        // casts contributes each matching text.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) add(button, button->text());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) add(label, label->text());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) add(edit, edit->placeholderText());
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(tabs, tabs->tabText(i));
                add(tabs, tabs->tabToolTip(i));
            }
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) addModel(view, view->model());
        // A menu's entries are actions, not child widgets, so each action's text and tooltip is
        // read here.
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            for (const QAction* action : menu->actions()) {
                add(menu, action->text());
                add(menu, action->toolTip());
            }
        }
    }
    return texts;
}

// The texts with Chinese in them, but for the settings file's own name, which is what it is
// in every language.
QStringList ChineseIn(const QStringList& texts) {
    // The shown string is kept whole for the failure report. Only the text after the first ": " is
    // tested, so the Chinese object names never count. With "a: Lumtrek配置文件.ini saved", the name
    // is removed, leaving " saved", which has no Chinese.
    QStringList chinese;
    for (QString text : texts) {
        const QString shown = text;
        text.remove(QStringLiteral("Lumtrek配置文件.ini"));
        if (HasChinese(text.section(QStringLiteral(": "), 1))) chinese << shown;
    }
    return chinese;
}

// Looks at the modal dialog that `open` brings up, then closes it.
QStringList DialogTexts(const std::function<void()>& open) {
    // The zero-delay timer is queued before open() runs. When open() enters a modal dialog's own
    // event loop, the timer fires inside it, reads the active modal widget, and ends the dialog,
    // which lets open() return.
    QStringList texts;
    bool seen = false;
    QTimer::singleShot(0, qApp, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        seen = true;
        texts = ShownTexts(*dialog);
        // reject() ends a QDialog's exec loop. A modal widget that is not a QDialog can only be
        // closed.
        if (auto* asDialog = qobject_cast<QDialog*>(dialog)) asDialog->reject();
        else dialog->close();
    });
    open();
    // A dialog shown modally without exec returns from open() at once. This call is what lets the
    // timer fire for it.
    QCoreApplication::processEvents();  // a window shown modal without a loop of its own
    EXPECT_TRUE(seen) << "no dialog came up";
    return texts;
}

// Every test of this fixture builds its window in English. The writeSettings and open it uses come
// from test::WindowInFolder.
class EnglishWindowTest : public test::WindowInFolder {
protected:
    void SetUp() override { ASSERT_TRUE(InstallLanguage(qApp, LanguageChoice{.language = Language::English})); }
    void TearDown() override { InstallLanguage(qApp, LanguageChoice{}); }
};

// In English nothing Chinese is left to see: the window with rules and a plan, its status
// line, the record with an event of each kind, the tray menu, and the dialogs of the plan,
// the notifications, a rule, the About window and the unsaved-change question. (Object names stay Chinese;
// they are not seen.)
TEST_F(EnglishWindowTest, NothingChineseIsLeftToSee) {
    // One site, two good rules and a malformed third, a sign-in time window, and language=english,
    // which the setting check above rejects. That makes the status line carry the problem text,
    // which must itself show in English.
    writeSettings(
        "[站点配置]\r\nsiteuri1=http://a.example/\r\n"
        "[自动签到]\r\n1=G@1#http://a.example/sign\r\n2=P@1#http://a.example/p<h={formhash}>\r\n"
        "3=X@9#broken\r\n"
        "[Lumtrell]\r\nsignin_window=08:00-09:00\r\nlanguage=english\r\n");
    auto window = open();
    window->show();
    const test::WindowControls controls(*window);

    // Each event copies the one before and changes only what its kind needs. The result is a load,
    // a sign-in, a failed sign-in, an unsent one and a notice, so every kind of record line is
    // drawn.
    RunEvent load;
    load.time = QDateTime::currentDateTime();
    load.slot = 1;
    load.requested = QStringLiteral("http://a.example/");
    load.elapsedMs = 1200;
    load.title = QStringLiteral("Forum");
    load.signedOut = true;
    RunEvent signIn = load;
    signIn.kind = EventKind::SignIn;
    signIn.rule = 1;
    signIn.method = QStringLiteral("G");
    signIn.ruleSite = 1;
    signIn.verdict = Verdict::SignedOut;
    signIn.variableMissing = true;
    RunEvent failed = signIn;
    failed.result = EventResult::Failed;
    failed.resultText = QStringLiteral("connection refused");
    failed.verdict = Verdict::NetworkError;
    RunEvent notSent = signIn;
    notSent.result = EventResult::NotSent;
    RunEvent notice = load;
    notice.kind = EventKind::Notice;
    notice.result = EventResult::Failed;
    for (const RunEvent& event : {load, signIn, failed, notSent, notice}) {
        controls.runRecord().Add(event);
    }

    // The status line is read directly, and the tray menu is a separate top-level widget, so both
    // are added next to the window's own texts.
    QStringList texts = ShownTexts(*window);
    texts << QStringLiteral("status: ") + controls.statusLine().text();
    texts << ShownTexts(controls.trayMenu());
    // This guards against a sweep that finds nothing and so passes with no Chinese.
    EXPECT_GT(texts.size(), 40) << "the window's texts were not found";
    // The buttons are found by their object names; each one opens a modal dialog whose texts
    // DialogTexts collects and then dismisses.
    for (const char* button : {"计划", "通知按钮", "添加签到", "关于按钮"}) {
        texts << DialogTexts([&] { window->findChild<QPushButton*>(QString::fromUtf8(button))->click(); });
    }
    // An unsaved address makes the close below raise the unsaved-change question, so that dialog
    // is swept too.
    controls.addressEdit(2)->setText(QStringLiteral("http://b.example/"));
    texts << DialogTexts([&] { window->close(); });

    const QStringList chinese = ChineseIn(texts);
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join(QLatin1Char('\n')).toStdString();
    // The problem text must quote the rejected value.
    EXPECT_TRUE(controls.statusLine().text().contains(QStringLiteral("english")))
        << "a language= that names none is said: " << controls.statusLine().text().toStdString();
}

}  // namespace
}  // namespace lumtrell
