// What a desktop user expects of the main window beyond the window model: Enter in an address
// box, the placeholder, the question about unsaved changes, a window that grows and keeps its
// size and place, captions clear of the buttons, and the message about the browser folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <functional>
#include <memory>

#include "app/SettingsController.h"
#include "TestText.h"
#include "app/WindowPlaceFile.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/SaveQuestion.h"
#include "browser/BrowserBox.h"
#include "browser/BrowserProfile.h"
#include "config/SettingsFile.h"
#include "cycle/Quitting.h"
#include "sites/TimedReminder.h"
#include "tray/TrayMode.h"
#include "WindowControls.h"

// Sizes and places in a failure's message.
static void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << " × " << size.height(); }
// These overloads are found by argument-dependent lookup for Qt's global types. They make a
// failing EXPECT_EQ print coordinates instead of raw bytes.
static void PrintTo(const QPoint& point, std::ostream* os) { *os << '(' << point.x() << ", " << point.y() << ')'; }

namespace lumtrell {
namespace {

// Each test gets its own temporary folder. The reminder and save-question answerers are replaced
// by recorders, so no real dialog ever blocks the run.
class MainWindowDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every reminder is answered Ok and its text recorded. The answerer in place before is
        // kept so it can be put back.
        previousReminders_ = SetReminderAnswerer([this](const ReminderRequest& request) {
            reminders << request.text;
            return ReminderButton::Ok;
        });
        // answer is read when the question comes, not when it is installed, so a test can set it
        // just before closing.
        previousQuestion_ = SetSaveQuestionAnswerer([this] {
            ++questions;
            return answer;
        });
    }
    // The answerers are process-wide and capture this fixture, so they must be restored before the
    // fixture is gone.
    void TearDown() override {
        SetReminderAnswerer(previousReminders_);
        SetSaveQuestionAnswerer(previousQuestion_);
    }

    // Every window of a test uses the same folder, so windows opened one after another share the
    // settings file and the kept-place file.
    std::unique_ptr<MainWindow> open() { return std::make_unique<MainWindow>(dir.path()); }
    QString settingsPath() const { return SettingsPath(dir.path()); }

    QTemporaryDir dir;
    QStringList reminders;
    int questions = 0;
    // With Cancel as the default, an unexpected question leaves the window open instead of writing
    // a file.
    SaveAnswer answer = SaveAnswer::Cancel;

private:
    ReminderAnswerer previousReminders_;
    SaveQuestionAnswerer previousQuestion_;
};

// Slots 1, 5 and 8 cover the first, a middle and the last box. On an empty box, Return and keypad
// Enter each give one reminder, as the jump button does. With an address typed in, no reminder
// comes.
TEST_F(MainWindowDesktopTest, EnterInAnAddressBoxJumpsAsTheButtonDoes) {
    auto window = open();
    window->show();
    for (int slot : {1, 5, 8}) {
        SCOPED_TRACE(slot);
        reminders.clear();
        QTest::keyClick(test::Controls(*window).addressEdit(slot), Qt::Key_Return);
        QTest::keyClick(test::Controls(*window).addressEdit(slot), Qt::Key_Enter);  // the keypad's
        EXPECT_EQ(reminders, (QStringList{"网址未填写", "网址未填写"}));

        test::Controls(*window).addressEdit(slot)->setText(QStringLiteral("http://127.0.0.1:9/"));
        reminders.clear();
        QTest::keyClick(test::Controls(*window).addressEdit(slot), Qt::Key_Return);
        EXPECT_TRUE(reminders.isEmpty()) << "a typed address goes to the box";
    }
}

// The check runs over all kSiteCount boxes, so a box without the example text is caught.
TEST_F(MainWindowDesktopTest, EveryAddressBoxShowsAnExampleWhileEmpty) {
    auto window = open();
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        EXPECT_EQ(test::Controls(*window).addressEdit(slot)->placeholderText(),
                  QStringLiteral("论坛网址，例如 https://bbs.example.com/"))
            << slot;
    }
}

// Each kind of change the settings file would take, made by the user.
const struct Change {
    // This text labels the change in SCOPED_TRACE. Later tests use entries by index: 0 is the
    // address, 1 the refresh slider, 3 the rule.
    const char* what;
    std::function<void(MainWindow&)> make;
} kChanges[] = {
    {"address", [](MainWindow& w) { test::Controls(w).addressEdit(3)->setText(QStringLiteral("http://bbs.example.com/")); }},
    {"refresh slider",
     [](MainWindow& w) { test::Controls(w).refreshSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
    {"site interval slider",
     [](MainWindow& w) {
         test::Controls(w).siteIntervalSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
     }},
    {"rule", [](MainWindow& w) { test::Controls(w).signInRules().append(QStringLiteral("G@1#http://bbs.example.com/")); }},
};

// Four changes times three answers gives twelve runs. Save closes and writes the file, Discard
// closes without writing, and Cancel keeps the window open with its changes. Each run asks exactly
// once.
TEST_F(MainWindowDesktopTest, ClosingWithChangesAsksAndDoesWhatTheAnswerSays) {
    const struct {
        SaveAnswer answer;
        bool closes;
        bool saved;
    } answers[] = {
        {SaveAnswer::Save, true, true},
        {SaveAnswer::Discard, true, false},
        {SaveAnswer::Cancel, false, false},
    };
    for (const Change& change : kChanges) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(change.what) + " / answer " +
                         std::to_string(static_cast<int>(a.answer)));
            // The file is removed first, so its existence afterwards shows whether this run saved.
            QFile::remove(settingsPath());
            auto window = open();
            window->show();
            // The spy counts closed emissions, which are expected only when the close goes
            // through.
            QSignalSpy closed(window.get(), &MainWindow::closed);
            change.make(*window);
            ASSERT_TRUE(window->hasUnsavedChanges());
            questions = 0;
            answer = a.answer;

            // close() returns false when the window ignores the close event, which is the Cancel
            // case.
            EXPECT_EQ(window->close(), a.closes);
            EXPECT_EQ(questions, 1);
            EXPECT_EQ(closed.count(), a.closes ? 1 : 0);
            EXPECT_EQ(window->isVisible(), !a.closes);
            EXPECT_EQ(QFile::exists(settingsPath()), a.saved);
            // The window object outlives its close, so after Discard it still reports its unsaved
            // changes.
            EXPECT_EQ(window->hasUnsavedChanges(), !a.saved);
        }
    }
}

// The question compares the current state with the last load or save, not with whether any edit
// happened. So in each case here close must not ask.
TEST_F(MainWindowDesktopTest, NoQuestionWhenNothingDiffersFromTheLastLoadOrSave) {
    const struct {
        const char* what;
        std::function<void(MainWindow&)> act;
    } cases[] = {
        {"untouched", [](MainWindow&) {}},
        {"changed and saved",
         [](MainWindow& w) {
             // An address and a rule are changed, then saved, which makes the saved state the new
             // baseline.
             kChanges[0].make(w);
             kChanges[3].make(w);
             test::Controls(w).saveButton()->click();
         }},
        {"changed and changed back",
         [](MainWindow& w) {
             // Typing then clearing, and stepping down then up, end on the loaded values.
             test::Controls(w).addressEdit(2)->setText(QStringLiteral("x"));
             test::Controls(w).addressEdit(2)->clear();
             test::Controls(w).refreshSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepSub);
             test::Controls(w).refreshSlider().widget()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = open();
        window->show();
        QSignalSpy closed(window.get(), &MainWindow::closed);
        c.act(*window);
        questions = 0;
        EXPECT_TRUE(window->close());
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(closed.count(), 1);
    }
}

// mkpath creates the settings file's own path as a folder, with a child inside, so writing the
// file there fails.
TEST_F(MainWindowDesktopTest, ASaveThatFailsKeepsTheWindowOpen) {
    // A folder where the settings file cannot be: a folder in its place.
    auto window = open();
    ASSERT_TRUE(QDir().mkpath(window->settingsFilePath() + QStringLiteral("/x")));
    window->show();
    kChanges[0].make(*window);
    answer = SaveAnswer::Save;
    // With the save failed, the close is refused, the failure text shows on the status line, and
    // the changes stay.
    EXPECT_FALSE(window->close()) << "ending now would lose the changes";
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(test::Controls(*window).statusLine().text(), SettingsController::SaveFailedStatusText());
    EXPECT_TRUE(window->isVisible());
}

// Quitting from the tray goes through the same question. Cancel must leave the program not
// quitting and the window shown with its changes.
TEST_F(MainWindowDesktopTest, TrayQuitAsksTooAndCancelKeepsTheProgramRunning) {
    auto window = open();
    window->show();
    QAction* quit = &test::Controls(*window).trayMode().quitAction();
    ASSERT_EQ(quit->text(), QStringLiteral("退出"));
    kChanges[1].make(*window);
    answer = SaveAnswer::Cancel;
    quit->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(IsQuitting());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->hasUnsavedChanges());
}

// kClientSize plus 259 × 162 gives 780 × 560, so the designed size is 521 × 398. The list holds
// the tabs first, then a box, address and jump button for each slot, then save, tray, refresh
// caption and status bar.
TEST_F(MainWindowDesktopTest, GrowingTheWindowGrowsTheBoxesAndMovesTheBottomRowDown) {
    auto window = open();
    window->show();
    const QSize growth(259, 162);  // to 780 × 560, inside the offscreen screen
    struct Before {
        QWidget* control;
        QRect place;
    };
    std::vector<Before> before;
    const auto keep = [&](QWidget* w) { before.push_back({w, w->geometry()}); };
    keep(test::Controls(*window).tabs());
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        keep(test::Controls(*window).browserBox(slot));
        keep(test::Controls(*window).addressEdit(slot));
        keep(test::Controls(*window).jumpButton(slot));
    }
    keep(test::Controls(*window).saveButton());
    keep(test::Controls(*window).trayButton());
    keep(test::Controls(*window).refreshCaption());
    auto* statusBar = window->findChild<QStatusBar*>(QStringLiteral("状态条"));
    keep(statusBar);

    // This is the widget holding box 1, whose growth shows whether the box keeps its margins
    // inside it.
    const QSize pageBefore = test::Controls(*window).browserBox(1)->parentWidget()->size();
    window->resize(MainWindow::kClientSize + growth);
    ASSERT_EQ(window->size(), QSize(780, 560));
    const int dx = growth.width(), dy = growth.height();
    EXPECT_EQ(test::Controls(*window).tabs()->geometry(), before[0].place.adjusted(0, 0, dx, dy));
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        SCOPED_TRACE(slot);
        // This points at the slot's three entries after the tabs at index 0: slot 2 starts at 1 +
        // 3 = 4.
        const Before* b = &before[1 + (slot - 1) * 3];
        EXPECT_EQ(b[0].control->geometry(), b[0].place.adjusted(0, 0, dx, dy)) << "browser box";
        EXPECT_EQ(b[1].control->geometry(), b[1].place.adjusted(0, 0, dx, 0)) << "address box";
        EXPECT_EQ(b[2].control->geometry(), b[2].place.translated(dx, 0)) << "jump button";
    }
    // The shown page grew as much as its box: the box keeps its margins.
    EXPECT_EQ(test::Controls(*window).browserBox(1)->parentWidget()->size(), pageBefore + growth);
    const size_t n = before.size();
    // These are the save button, tray button and refresh caption, from n-4 to n-2, which only move
    // down by dy.
    for (size_t i = n - 4; i < n - 1; ++i) {
        EXPECT_EQ(before[i].control->geometry(), before[i].place.translated(0, dy))
            << before[i].control->objectName().toStdString();
    }
    // The status bar moves down and also widens by dx, and its bottom must stay inside the window.
    EXPECT_EQ(statusBar->geometry(), before[n - 1].place.translated(0, dy).adjusted(0, 0, dx, 0));
    EXPECT_LE(statusBar->geometry().bottom(), window->height() - 1);

    // Back to the smallest size: every control in its designed place.
    window->resize(MainWindow::kClientSize);
    // Shrinking back must restore each exact designed place, so the layout depends only on the
    // size and does not drift over repeated resizes.
    for (const Before& b : before) {
        EXPECT_EQ(b.control->geometry(), b.place) << b.control->objectName().toStdString();
    }
    // 400 × 300 is below the designed size, and the window refuses to go smaller.
    window->resize(400, 300);
    EXPECT_EQ(window->size(), MainWindow::kClientSize) << "no smaller than designed";
}

// The sign-in tab, behind another tab while the window grows and shrinks.
TEST_F(MainWindowDesktopTest, GrowingTheWindowGrowsTheRuleListAndKeepsItsButtonsAtItsEdges) {
    auto window = open();
    window->show();
    // This is the same 259 × 162 growth as the test above.
    const int dx = 259, dy = 162;
    struct Follows {
        const char* name;
        // Each margin is a delta for one edge, passed straight to QRect::adjusted.
        QMargins grown;  // how each edge moves: left, top, right, bottom
    };
    // The list grows both ways. The next two controls move right by dx, the fourth moves right and
    // down, and the last only moves down.
    const Follows follows[] = {
        {"签到列表框", {0, 0, dx, dy}},
        {"添加签到", {dx, 0, dx, 0}},
        {"删除签到", {dx, 0, dx, 0}},
        {"立即签到", {dx, dy, dx, dy}},
        {"标签1", {0, dy, 0, dy}},
    };
    std::vector<std::pair<QWidget*, QRect>> before;
    for (const Follows& f : follows) {
        auto* control = window->findChild<QWidget*>(QString::fromUtf8(f.name));
        ASSERT_NE(control, nullptr) << f.name;
        before.push_back({control, control->geometry()});
    }

    // The sign-in tab is not the current one, yet its controls must still follow the resize.
    window->resize(MainWindow::kClientSize + QSize(dx, dy));
    for (size_t i = 0; i < before.size(); ++i) {
        const QMargins& m = follows[i].grown;
        EXPECT_EQ(before[i].first->geometry(),
                  before[i].second.adjusted(m.left(), m.top(), m.right(), m.bottom()))
            << follows[i].name;
    }
    window->resize(MainWindow::kClientSize);
    for (const auto& [control, place] : before) {
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
    }
}

// The first window is destroyed at the end of its scope, and that is what writes the place file.
// The settings file must stay absent, since size and place are kept apart from it.
TEST_F(MainWindowDesktopTest, SizeAndPlaceAreKeptForTheNextWindowOutsideTheSettingsFile) {
    {
        auto first = open();
        // There is no place file yet, so nothing is kept.
        EXPECT_FALSE(first->hasKeptPlace());
        first->show();
        first->resize(700, 500);
        first->move(40, 50);
    }
    EXPECT_TRUE(QFile::exists(WindowPlacePath(dir.path())));
    EXPECT_FALSE(QFile::exists(settingsPath())) << "the shared settings file gains nothing";

    auto second = open();
    EXPECT_TRUE(second->hasKeptPlace());
    second->show();
    EXPECT_EQ(second->size(), QSize(700, 500));
    EXPECT_EQ(second->pos(), QPoint(40, 50));
    // 700 × 500 is 179 × 102 above the designed 521 × 398. Box 4 grows by the same amount from 507
    // × 256, which shows the layout took the kept size before the first show.
    EXPECT_EQ(test::Controls(*second).browserBox(4)->size(), QSize(507 + 179, 256 + 102))
        << "the page controls follow a size taken before the first show";
}

// The file is written with QSettings in the format the window reads. A size below the designed one
// is raised, and a position off every screen is dropped.
TEST_F(MainWindowDesktopTest, AKeptPlaceOffEveryScreenIsNotUsedAndATooSmallSizeIsRaised) {
    {
        QSettings file(WindowPlacePath(dir.path()), QSettings::IniFormat);
        file.setValue(QStringLiteral("window/size"), QSize(100, 80));
        file.setValue(QStringLiteral("window/pos"), QPoint(-5000, 9000));
    }
    auto window = open();
    EXPECT_FALSE(window->hasKeptPlace()) << "the start centres it";
    EXPECT_EQ(window->size(), MainWindow::kClientSize);
}

// A kept size and place are taken only within the screens; outside them the window opens at
// its designed size, or centred, and a close keeps what it showed, never the size it was given.
TEST_F(MainWindowDesktopTest, AKeptSizeAndPlaceAreBoundedByTheScreens) {
    // The cases need room for 700 × 500 on the primary screen, plus a size one pixel over the
    // screen.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_TRUE(room.width() > 700 && room.height() > 500) << "a screen too small for the cases";
    const struct {
        const char* what;
        QSize size;
        QPoint pos;
        QSize opens;  // the size it opens at
        bool placed;
    } cases[] = {
        {"the largest size the file can name", QSize(INT_MAX, INT_MAX), QPoint(40, 50), MainWindow::kClientSize, true},
        {"a size wider than the screen", room + QSize(1, 0), QPoint(0, 0), MainWindow::kClientSize, true},
        {"a size taller than the screen", room + QSize(0, 1), QPoint(0, 0), MainWindow::kClientSize, true},
        {"a negative size", QSize(-700, -500), QPoint(40, 50), MainWindow::kClientSize, false},
        {"a place off every screen", QSize(700, 500), QPoint(-5000, 9000), QSize(700, 500), false},
        {"a place far off", QSize(700, 500), QPoint(INT_MAX, INT_MIN), QSize(700, 500), false},
        {"a good one", QSize(700, 500), QPoint(40, 50), QSize(700, 500), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(WindowPlacePath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is written by hand so that values QSettings would not produce, such as INT_MAX
        // or negative sizes, reach the reader as @Size and @Point text. Truncate replaces the
        // previous case.
        file.write(QStringLiteral("[window]\nsize=@Size(%1 %2)\npos=@Point(%3 %4)\n")
                       .arg(c.size.width()).arg(c.size.height()).arg(c.pos.x()).arg(c.pos.y())
                       .toLatin1());
        file.close();
        {
            auto window = open();
            EXPECT_EQ(window->hasKeptPlace(), c.placed);
            EXPECT_EQ(window->size(), c.opens);
            window->show();
            // Unplaced windows are centred, so only placed ones have a fixed position to check.
            if (c.placed) {
                EXPECT_EQ(window->pos(), c.pos);
            }
        }
        const std::optional<WindowPlace> kept = LoadWindowPlace(dir.path());
        ASSERT_TRUE(kept.has_value());
        // A close keeps the size the window opened at, never the oversized or negative one it was
        // given.
        EXPECT_EQ(kept->size, c.opens) << "kept on closing";
    }
}

// 32767 in both intervals gives the widest captions the test checks. The file is written through
// test::Gb with CRLF line ends.
TEST_F(MainWindowDesktopTest, TheLongestIntervalCaptionsEndBeforeTheSaveButton) {
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::Gb(QStringLiteral("[时间配置]\r\nreloadinterval=32767\r\nsiteinterval=32767\r\n")));
    file.close();
    // In Chinese and in English; no other test sees the translation.
    for (const Language language : {Language::Chinese, Language::English}) {
        SCOPED_TRACE(LanguageCode(language).toStdString());
        // Chinese needs no install; it relies on every earlier test having reset to the
        // untranslated default.
        if (language == Language::English) {
            ASSERT_TRUE(InstallLanguage(qApp, LanguageChoice{.language = Language::English}));
        }
        auto window = open();
        window->show();
        if (language == Language::Chinese) {
            // The Chinese caption is pinned exactly. The English one is checked only for the
            // number.
            ASSERT_EQ(test::Controls(*window).refreshCaption()->text(), QStringLiteral("间隔刷新32767分钟"));
        } else {
            EXPECT_TRUE(test::Controls(*window).refreshCaption()->text().contains(QStringLiteral("32767")));
        }
        for (QLabel* caption : {test::Controls(*window).refreshCaption(), test::Controls(*window).siteIntervalCaption()}) {
            SCOPED_TRACE(caption->text().toStdString());
            // The pixel width of the caption text in its own font must fit the label and end
            // before the save button. The label's inclusive right edge must also lie left of the
            // button, hence the -1.
            const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
            EXPECT_LE(textWidth, caption->contentsRect().width()) << "cut off inside its label";
            EXPECT_LE(caption->x() + textWidth, test::Controls(*window).saveButton()->x());
            EXPECT_LE(caption->geometry().right(), test::Controls(*window).saveButton()->x() - 1);
        }
        // The window is destroyed before the language is reset, and the reset runs in each
        // iteration so later tests see the untranslated texts.
        window.reset();
        InstallLanguage(qApp, LanguageChoice{});
    }
}

// Each case sets up the browser storage path and returns false when that is impossible for this
// user, and then the case is skipped. The profile keeps logins only when the folder is writable.
// Otherwise the status line shows the not-kept text instead of the idle one.
TEST_F(MainWindowDesktopTest, ABrowserFolderThatCannotBeWrittenIsSaidOnTheStatusLine) {
    const struct {
        const char* what;
        std::function<bool(const QString& browser)> make;  // false: not possible for this user
    } cases[] = {
        {"writable", [](const QString&) { return true; }},
        // Any user, root too: a file where the folder should be.
        {"a file in its place",
         [](const QString& browser) {
             QFile file(browser);
             return file.open(QIODevice::WriteOnly);
         }},
        // Root may write anyway.
        {"a folder that takes no file",
         [](const QString& browser) {
             // Root ignores permission bits, so the case is skipped for euid 0. Otherwise the
             // folder gets only owner read and execute.
             return ::geteuid() != 0 && QDir().mkdir(browser) &&
                    QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir data;
        // This is where the profile keeps its data under the given data folder; each case makes a
        // fresh one.
        const QString browser = BrowserProfile::StoragePathFor(data.path());
        if (!c.make(browser)) continue;
        const bool writable = std::string(c.what) == "writable";
        {
            // The window takes a pointer to the profile, so the profile is built first and
            // outlives it. The scope ends both before the permissions are restored.
            BrowserProfile profile(data.path());
            MainWindow window(data.path(), &profile);
            EXPECT_EQ(profile.keepsLogins(), writable);
            EXPECT_EQ(test::Controls(window).statusLine().text(), writable ? MainWindow::IdleStatusText()
                                                           : MainWindow::BrowserDataNotKeptStatusText());
        }
        // Write permission is restored so QTemporaryDir can remove the folder.
        QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
    }
    // The Chinese wording of the message is pinned as well.
    EXPECT_EQ(MainWindow::BrowserDataNotKeptStatusText(),
              QStringLiteral("浏览器数据目录无法写入，登录只保留到本次退出"));
}

}  // namespace
}  // namespace lumtrell
