/*
 * Tests of the about window: the version line, built from a version block written into a file and
 * read back, its fixed geometry, fonts and link, its centred placement, single-window opening with
 * application modality, closing by Esc, and a program that keeps running after it closes. The
 * helpers list open AboutWindows, run pending deferred deletions so closed windows are really
 * gone, and read a label's rich text into its shown caption and link target. TearDown closes and
 * deletes whatever windows a test left, so each test starts with none.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <ostream>

#include "about/AboutWindow.h"
#include "version/VersionBlock.h"

// Declared outside lumtrell, beside QString, so that gtest finds it by argument-dependent lookup
// and prints failing QString values as quoted text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

// Walks every top-level widget, hidden ones included, so a closed window that is not yet deleted
// still counts.
QList<AboutWindow*> AboutWindows() {
    QList<AboutWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<AboutWindow*>(widget)) windows.append(about);
    }
    return windows;
}

// Runs every pending deleteLater, so a window that deletes itself on close is gone, and QPointers
// to it read null, before the next check.
void DeletePendingWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString VersionLine(const AboutWindow& window) {
    // Assumes the label exists; a window without it crashes the test here instead of failing it.
    return window.findChild<QLabel*>(QStringLiteral("版本标签"))->text();
}

// What a link label shows, and where its link goes when the whole caption is one link
// (empty when any shown part is outside it or links elsewhere).
struct ShownLink {
    QString text;
    QString target;
};

// Parses the label's HTML and walks every fragment: the first fragment's href, empty when it is no
// anchor, becomes the target, and any later fragment with another href empties it. For "<a
// href=x>A</a> B", "A" sets x, then " B" has no href, so the target comes back empty while the
// text is still "A B".
ShownLink ReadLink(const QLabel& label) {
    QTextDocument document;
    document.setHtml(label.text());
    ShownLink link{document.toPlainText(), QString()};
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            if (first) link.target = href;
            if (href != link.target) return {link.text, QString()};
            first = false;
        }
    }
    return link;
}

// A point inside the shown caption of a left-aligned, vertically centred label.
QPoint OnTheCaption(const QLabel& label) {
    // Half the shown caption's pixel width, so the click lands on the middle of the text and not
    // in the label's empty right part, outside the anchor.
    const int width = label.fontMetrics().horizontalAdvance(ReadLink(label).text);
    return {width / 2, label.height() / 2};
}

class AboutWindowTest : public ::testing::Test {
protected:
    // Without this, closing the last visible window during a test could make the application ask
    // to quit.
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }
    // Closing first queues any self-deletion and the flush carries it out; windows still listed
    // after that are deleted directly.
    void TearDown() override {
        for (AboutWindow* window : AboutWindows()) window->close();
        DeletePendingWindows();
        for (AboutWindow* window : AboutWindows()) delete window;
    }
};

// ---- the version line ----

TEST_F(AboutWindowTest, VersionLineOfTheProgramsOwnBlock) {
    // With no version source given, the window reads the running test executable's own block, so
    // this passes only when that executable carries a 1.3.x.x FileVersion.
    AboutWindow* window = OpenAboutWindow();
    EXPECT_EQ(VersionLine(*window), QStringLiteral("当前版本 v1.3"));
}

TEST_F(AboutWindowTest, VersionLineFollowsTheVersionBlock) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        VersionBlockLayout layout;
        QString expected;
    } cases[] = {
        {"1.3.0.0", ProgramVersionBlockLayout({1, 3, 0, 0}), QStringLiteral("当前版本 v1.3")},
        {"10.20.30.40", ProgramVersionBlockLayout({10, 20, 30, 40}),
         QStringLiteral("当前版本 v10.20")},
        {"no translation",
         [] {
             VersionBlockLayout layout = ProgramVersionBlockLayout({1, 3, 0, 0});
             // Without Translation the reader gives "", ShortenVersion splits it into [""], drops
             // the empty last part, finds 0 parts instead of 4 and returns "" unchanged, leaving
             // just "当前版本 v".
             layout.translation.reset();
             return layout;
         }(),
         QStringLiteral("当前版本 v")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The 100 zero bytes put the block inside the file as in an executable; the reader finds
        // its signature at 100 + 40 = 140.
        file.write(QByteArray(100, '\0') + BuildVersionBlock(c.layout));
        file.close();
        AboutWindow window([&] { return ShortenVersion(ReadFileVersionString(path)); });
        EXPECT_EQ(VersionLine(window), c.expected);
    }
    // Opening the absent file fails, so the read is empty and the line is the same as with no
    // translation.
    AboutWindow noFile(
        [&] { return ShortenVersion(ReadFileVersionString(dir.filePath("absent"))); });
    EXPECT_EQ(VersionLine(noFile), QStringLiteral("当前版本 v"));
}

TEST_F(AboutWindowTest, EachNewWindowReadsTheVersionAgain) {
    int reads = 0;
    // Each call returns a new text, so two different lines prove the source runs once per window
    // and nothing is kept between windows.
    const auto source = [&] { return QString::number(++reads) + QStringLiteral(".0"); };
    AboutWindow first(source);
    AboutWindow second(source);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(VersionLine(first), QStringLiteral("当前版本 v1.0"));
    EXPECT_EQ(VersionLine(second), QStringLiteral("当前版本 v2.0"));
}

// ---- the window model ----

TEST_F(AboutWindowTest, WindowModel) {
    AboutWindow window([] { return QStringLiteral("1.3"); });
    EXPECT_EQ(window.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(window.size(), QSize(440, 132));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());  // the user cannot resize it
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    const struct {
        const char* name;
        QRect geometry;
    } controls[] = {
        {"图片框1", {16, 16, 120, 100}},     {"标签1", {141, 16, 296, 32}},
        {"版本标签", {148, 56, 148, 24}},    {"标签3", {312, 51, 120, 32}},
        {"超级链接框1", {173, 88, 219, 24}},
    };
    for (const auto& control : controls) {
        const auto* label = window.findChild<QLabel*>(QString::fromUtf8(control.name));
        ASSERT_NE(label, nullptr) << control.name;
        EXPECT_EQ(label->geometry(), control.geometry) << control.name;
    }

    const auto* name = window.findChild<QLabel*>(QStringLiteral("标签1"));
    EXPECT_EQ(name->text(), QStringLiteral("Lumtrell"));
    EXPECT_EQ(name->font().families().value(0), QStringLiteral("微软雅黑"));
    EXPECT_EQ(name->font().pixelSize(), 19);
    EXPECT_EQ(name->font().weight(), QFont::Normal);
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("标签3"))->text().isEmpty());

    const auto* link = window.findChild<QLabel*>(QStringLiteral("超级链接框1"));
    ASSERT_NE(link, nullptr);
    const ShownLink shown = ReadLink(*link);
    EXPECT_EQ(shown.text, QStringLiteral("程序下载 & 使用帮助"));
    EXPECT_EQ(QUrl(shown.target), QUrl(QStringLiteral("https://lumtrell.example.org/")))
        << "the whole caption is the link to the product page";
}

TEST_F(AboutWindowTest, OpensCentredOnTheScreen) {
    AboutWindow* window = OpenAboutWindow();
    const QRect screen = window->screen()->geometry();
    // The expected point uses fixed 446 x 165, not the 440 x 132 checked above; on a 1920 x 1080
    // screen at the origin it is (737, 457), the halves rounded down by integer division.
    EXPECT_EQ(window->pos(), QPoint(screen.left() + (screen.width() - 446) / 2,
                                    screen.top() + (screen.height() - 165) / 2));
}

TEST_F(AboutWindowTest, ShowsTheLogoFittedInThePictureBox) {
    AboutWindow window;
    const QPixmap shown = window.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(100, 100));  // 108 x 108 kept square in 120 x 100

    // Bytes that are no PNG give a null pixmap; the window is still built, with an empty picture
    // box.
    AboutWindow undecodable([] { return QString(); }, DecodePng(QByteArrayView("broken")));
    EXPECT_TRUE(undecodable.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap().isNull());
}

// ---- opening and closing ----

TEST_F(AboutWindowTest, OpeningAgainRaisesTheOpenWindow) {
    QPointer<AboutWindow> first = OpenAboutWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(first->parentWidget(), nullptr);

    first->showMinimized();
    ASSERT_TRUE(first->isMinimized());
    // A second opening returns the same object and brings it back from minimised, rather than
    // making a new window.
    EXPECT_EQ(OpenAboutWindow(), first.data());
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(AboutWindows().size(), 1);

    // Closed, it is gone; the next opening makes a new one.
    first->close();
    DeletePendingWindows();
    EXPECT_FALSE(first);
    AboutWindow* second = OpenAboutWindow();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(AboutWindows().size(), 1);
}

TEST_F(AboutWindowTest, EscClosesIt) {
    QPointer<AboutWindow> window = OpenAboutWindow();
    QTest::keyClick(window.data(), Qt::Key_A);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.data(), Qt::Key_Escape);
    DeletePendingWindows();
    EXPECT_FALSE(window);
}

TEST_F(AboutWindowTest, OtherWindowsTakeNoInputWhileItIsOpen) {
    QWidget main;
    auto* button = new QPushButton(QStringLiteral("保存配置"), &main);
    button->setGeometry(10, 10, 80, 30);
    main.resize(200, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    int ticks = 0;
    QTimer runTimer;
    QObject::connect(&runTimer, &QTimer::timeout, [&] { ++ticks; });
    runTimer.start(5);

    // Clicks arrive through the window system, as the user's would.
    const auto clickButton = [&] {
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    };
    clickButton();
    ASSERT_EQ(clicks, 1);

    QPointer<AboutWindow> about = OpenAboutWindow();
    clickButton();
    // The 50 ms wait lets the 5 ms timer tick while the modal window blocks the click; the main
    // window stays enabled, so the click is lost to modality, not to a disabled widget.
    QTest::qWait(50);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(ticks, 0);  // a run's timer goes on ticking
    EXPECT_TRUE(main.isEnabled());

    about->close();
    DeletePendingWindows();
    clickButton();
    EXPECT_EQ(clicks, 2);
}

TEST_F(AboutWindowTest, ClosingItWithTheMainWindowHiddenKeepsTheProgramRunning) {
    QWidget main;  // stands for the main window, hidden in the tray
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.hide();

    // The program asks to quit with a Quit event; count them and keep this run alive.
    struct QuitWatch : QObject {
        int quits = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // Swallowing Quit keeps exec running even if closing the window asked to quit, so the
            // count shows any request; the exit code 7 shows that the loop ended through the
            // timer's exit at 200 ms, after the open at 0 and the close at 30.
            if (event->type() == QEvent::Quit) {
                ++quits;
                return true;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QPointer<AboutWindow> about;
    QTimer::singleShot(0, [&] { about = OpenAboutWindow(); });
    QTimer::singleShot(30, [&] { about->close(); });
    QTimer::singleShot(200, [&] { QCoreApplication::exit(7); });
    const int code = QApplication::exec();  // the program's own loop, as in a real run
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(code, 7);
    EXPECT_EQ(watch.quits, 0);
    EXPECT_FALSE(about);
    EXPECT_FALSE(main.isVisible());
}

// ---- the link ----

class UrlRecorder : public QObject {
    Q_OBJECT

public slots:
    // Called by name through QDesktopServices::setUrlHandler, which is why it is a slot and the
    // file includes its moc output at the end.
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

TEST_F(AboutWindowTest, LinkOpensTheProductPageAndTheWindowStays) {
    AboutWindow* window = OpenAboutWindow();
    auto* link = window->findChild<QLabel*>(QStringLiteral("超级链接框1"));
    ASSERT_NE(link, nullptr);
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QTest::mouseClick(link, Qt::LeftButton, {}, OnTheCaption(*link));
    // Unset at once, so the handler never outlives the recorder on the stack.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.first(), QUrl(QStringLiteral("https://lumtrell.example.org/")));
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace lumtrell

#include "AboutWindowTest.moc"
