// 导出… and 导入… through the main window: the preview lists what an import changes and
// nothing changes before 导入; an import is unsaved until 保存配置; a file that cannot be
// imported is said and changes nothing; an export leaves the token out unless asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "TestText.h"
#include "WindowControls.h"
#include "app/MainWindow.h"
#include "config/SettingsFile.h"
#include "controls/StatusLine.h"
#include "cycle/RunControl.h"
#include "setup/SetupDialogs.h"
#include "setup/SetupFile.h"

namespace lumtrell {
namespace {

using test::Controls;

// Answers the next modal dialog of type T with `answer`, once it is open, for as long as
// the returned watch lives.
template <typename T>
std::unique_ptr<QTimer> AnswerNext(std::function<void(T&)> answer) {
    // The returned pointer owns the timer, so dropping the watch stops the polling. A modal dialog
    // runs its own event loop, so the click that opens it does not return until it closes; the
    // timer's timeouts are delivered inside that loop, which is how the answer reaches the dialog.
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    // The timer is also the connection's context, so the connection goes away with it and the raw
    // `timer` capture cannot outlive its object.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping before answering makes the answer run once, even if another dialog of type
            // T opens later while the watch lives. If no such dialog ever opens, the answer never
            // runs.
            timer->stop();
            answer(*dialog);
        }
    });
    timer->start(10);
    return poll;
}

// findChild searches all descendants by objectName and gives null when no button has that name.
QPushButton* ButtonNamed(const QWidget& parent, const char16_t* name) {
    return parent.findChild<QPushButton*>(QString::fromUtf16(name));
}

// An unreadable file reads as an empty array, so a comparison with `original` fails instead of
// stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SetupWindowTest : public ::testing::Test {
protected:
    // The settings are written before MainWindow is made, and the tests expect its fields to show
    // them, for example site 1 as old.example.
    void SetUp() override {
        QFile file(SettingsPath(dir.path()));
        // An ASSERT in SetUp ends the test before the window is made.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::Gb(
            QStringLiteral("[站点配置]\r\nsiteuri1=http://old.example/\r\n[自动签到]\r\n"
                           "1=G@1#http://old.example/sign.php\r\n[Lumtrell]\r\nnotify=ntfy\r\n"
                           "notify_url=https://ntfy.sh/topic\r\nnotify_token=MYTOKEN\r\n")));
        file.close();
        // `original` is read back from disk, so later checks compare byte for byte with what the
        // window would find.
        original = ReadAll(SettingsPath(dir.path()));
        window = std::make_unique<MainWindow>(dir.path());
    }

    // A setup file made from settings of another machine, with its own token.
    QString writeSetup(const Settings& settings, bool withSecrets) {
        // Every call writes the same setup.json, replacing the last one.
        const QString path = dir.filePath(QStringLiteral("setup.json"));
        // WriteSetupFile returns an empty string on success; any other text is taken as the error.
        EXPECT_EQ(WriteSetupFile(path, SetupOf(settings, withSecrets)), QString());
        return path;
    }

    // Clicks 导入… and picks path as the file dialog would; `preview` answers the preview,
    // should one come.
    void importThroughButton(const QString& path, std::function<void(ImportPreview&)> preview) {
        // The watch is made before the click because the click does not return until the preview
        // closes. When no preview comes (no change, or a broken file), it keeps polling until this
        // call ends and then stops with it.
        const auto previewWatch = AnswerNext<ImportPreview>(preview);
        const ImportFileChooser was = SetImportFileChooser([path](QWidget*) { return path; });
        // The whole import runs inside this call, including the preview's modal loop where the
        // watch answers.
        ButtonNamed(*window, u"导入按钮")->click();
        SetImportFileChooser(was);
    }

    // gtest makes a new fixture for each test, so each test gets a fresh folder. `dir` is declared
    // before `window`, so the window is destroyed first.
    QTemporaryDir dir;
    QByteArray original;
    std::unique_ptr<MainWindow> window;
};

// Compared with SetUp's file: site 1's address differs, site 3 is new with a name, the one rule
// differs and has its own pair, notify and its URL are equal, and only the token differs.
Settings OtherMachine() {
    Settings settings;
    // Index 0 of siteUris is site 1 and index 2 is site 3, as the expected preview lines show.
    settings.siteUris[0] = SettingText(QStringLiteral("http://new.example/"));
    settings.siteUris[2] = SettingText(QStringLiteral("http://third.example/"));
    settings.rules.push_back({SettingText(QStringLiteral("G@3#http://third.example/sign.php")),
                              {{QStringLiteral("success"), QStringLiteral("已签到")}}});
    settings.own.insert(SiteNameKey(3), SettingText(QStringLiteral("论坛丙")));
    settings.own.insert(QString::fromUtf16(kNotifyKey), SettingText(QStringLiteral("ntfy")));
    settings.own.insert(QString::fromUtf16(kNotifyUrlKey),
                        SettingText(QStringLiteral("https://ntfy.sh/topic")));
    settings.own.insert(QString::fromUtf16(kNotifyTokenKey),
                        SettingText(QStringLiteral("THEIRTOKEN")));
    return settings;
}

TEST_F(SetupWindowTest, ThePreviewListsTheChangesAndTheImportIsUnsavedUntilSaved) {
    // The file is written without secrets, so THEIRTOKEN stays out of it. The preview therefore
    // has no notify line: the other notify settings are equal.
    const QString path = writeSetup(OtherMachine(), false);
    // The four lines are addresses first, then the name, then the rule; the rule's pairs follow in
    // brackets after two spaces.
    const QStringList expected = {
        QStringLiteral("替换 站点1 地址：http://old.example/ → http://new.example/"),
        QStringLiteral("新增 站点3 地址：http://third.example/"),
        QStringLiteral("新增 站点3 名称：论坛丙"),
        QStringLiteral(
            "替换 签到规则1：G@1#http://old.example/sign.php → G@3#http://third.example/sign.php  "
            "[success=已签到]"),
    };

    // 取消: nothing changes.
    QStringList listed;
    // `listed` is filled inside the modal loop, before 导入取消 closes the preview.
    importThroughButton(path, [&listed](ImportPreview& preview) {
        listed = preview.lines();
        ButtonNamed(preview, u"导入取消")->click();
    });
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Controls(*window).addressEdit(1)->text(), QStringLiteral("http://old.example/"));
    EXPECT_FALSE(window->hasUnsavedChanges());

    // 导入: the window shows the import as unsaved changes; the file is still as it was.
    importThroughButton(path,
                        [](ImportPreview& preview) { ButtonNamed(preview, u"导入确定")->click(); });
    EXPECT_EQ(Controls(*window).addressEdit(1)->text(), QStringLiteral("http://new.example/"));
    EXPECT_EQ(Controls(*window).addressEdit(3)->text(), QStringLiteral("http://third.example/"));
    ASSERT_EQ(Controls(*window).signInRules().count(), 1);
    EXPECT_EQ(Controls(*window).signInRules().textAt(0),
              QStringLiteral("G@3#http://third.example/sign.php"));
    // Tab indices start at 0, so tab 2 is site 3, whose tooltip shows the imported name.
    EXPECT_EQ(Controls(*window).tabs()->tabToolTip(2), QStringLiteral("论坛丙"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    // The 4 in the status matches the preview's four lines.
    EXPECT_TRUE(
        Controls(*window).statusLine().text().contains(QStringLiteral("已导入 4 项改动，尚未保存")))
        << Controls(*window).statusLine().text().toStdString();
    // The import changed only the window; the file on disk is untouched.
    EXPECT_EQ(ReadAll(SettingsPath(dir.path())), original);

    // 保存配置 writes it, with this machine's token and the file the user's alone.
    Controls(*window).saveButton()->click();
    EXPECT_FALSE(window->hasUnsavedChanges());
    const Settings saved = LoadSettingsFile(SettingsPath(dir.path()));
    EXPECT_EQ(saved.siteUris[0].text, QStringLiteral("http://new.example/"));
    EXPECT_EQ(saved.rules.at(0).own.value(QStringLiteral("success")), QStringLiteral("已签到"));
    // The token is still this machine's, because the imported file carried none.
    EXPECT_EQ(saved.own.value(QString::fromUtf16(kNotifyTokenKey)).text, QStringLiteral("MYTOKEN"));
    // The saved file is readable and writable only by its owner.
    EXPECT_EQ(test::ModeOf(SettingsPath(dir.path())), "0600");

    // The same file again changes nothing, and says so without a preview.
    importThroughButton(path, [](ImportPreview& preview) {
        // This runs only if a preview opens; reject() closes it so the click returns and the test
        // can go on.
        ADD_FAILURE() << "a preview of no change";
        preview.reject();
    });
    EXPECT_TRUE(Controls(*window).statusLine().text().contains(QStringLiteral("没有改动")));
}

TEST_F(SetupWindowTest, AFileThatCannotBeImportedIsSaidAndChangesNothing) {
    const QString path = dir.filePath(QStringLiteral("broken.json"));
    // The three cases are a rule text that is not a rule, a format number other than 1, and bytes
    // that are not JSON.
    for (const QByteArray& bytes :
         {QByteArray(
              "{\"app\": \"lumtrell-setup\", \"format\": 1, \"rules\": [{\"rule\": \"hello\"}]}"),
          QByteArray("{\"app\": \"lumtrell-setup\", \"format\": 9}"), QByteArray("\x89PNG")}) {
        QFile file(path);
        // Truncate keeps a shorter case from leaving the tail of a longer one in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        importThroughButton(path, [](ImportPreview& preview) {
            ADD_FAILURE() << "a preview of a broken file";
            preview.reject();
        });
        EXPECT_TRUE(Controls(*window).statusLine().text().contains(QStringLiteral("设置未改动")))
            << Controls(*window).statusLine().text().toStdString();
        // The bytes are printed to show which case failed.
        EXPECT_FALSE(window->hasUnsavedChanges()) << bytes.toStdString();
    }
    EXPECT_EQ(ReadAll(SettingsPath(dir.path())), original);
}

TEST_F(SetupWindowTest, TheImportButtonWaitsWhileARunReadsTheSettings) {
    QPushButton* button = ButtonNamed(*window, u"导入按钮");
    EXPECT_TRUE(button->isEnabled());
    // A test run makes the import button wait, since an import changes the settings the run reads.
    Controls(*window).runControl().StartRun(RunMode::Test);
    EXPECT_FALSE(button->isEnabled());
    Controls(*window).runControl().StopRun();
    EXPECT_TRUE(button->isEnabled());
    // An export only reads: it stays.
    EXPECT_TRUE(ButtonNamed(*window, u"导出按钮")->isEnabled());
}

TEST_F(SetupWindowTest, AnExportTakesTheTokenOnlyWhenAskedAndSaysWhereItWent) {
    const QString path = dir.filePath(QStringLiteral("out.json"));
    // Unsaved edits go too: the export is what the window shows.
    Controls(*window).addressEdit(2)->setText(QStringLiteral("http://edited.example/"));
    // Each export's watch lives only for its call, and the click returns once the export dialog is
    // done.
    const auto exportTo = [this](const QString& file, bool secrets) {
        const auto watch = AnswerNext<ExportDialog>([file, secrets](ExportDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("导出密钥"));
            // The box is enabled because SetUp's settings hold MYTOKEN.
            EXPECT_TRUE(box->isEnabled()) << "the settings hold a token";
            box->setChecked(secrets);
            dialog.findChild<QLineEdit*>(QStringLiteral("导出文件"))->setText(file);
            ButtonNamed(dialog, u"导出确定")->click();
        });
        ButtonNamed(*window, u"导出按钮")->click();
    };
    exportTo(path, false);
    EXPECT_TRUE(Controls(*window).statusLine().text().contains(QStringLiteral("已导出设置到")));
    QByteArray written = ReadAll(path);
    EXPECT_TRUE(written.contains("http://edited.example/"));
    EXPECT_FALSE(written.contains("MYTOKEN"));
    // The same path is written over, this time with the token.
    exportTo(path, true);
    EXPECT_TRUE(ReadAll(path).contains("MYTOKEN"));
    // A folder in the file's place.
    exportTo(dir.path(), false);
    EXPECT_TRUE(Controls(*window).statusLine().text().contains(QStringLiteral("导出失败")))
        << Controls(*window).statusLine().text().toStdString();
    // Exporting, even when it fails, never saves, so the edit stays unsaved.
    EXPECT_TRUE(window->hasUnsavedChanges());
}

}  // namespace
}  // namespace lumtrell
