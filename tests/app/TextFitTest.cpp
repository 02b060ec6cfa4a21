// Every text of the main window shows whole at the window's designed size, with every site
// tab carrying its mark: tab labels (no scroll arrows), button texts, labels and the run
// record's columns, each measured against the room it is drawn in, in Chinese and in English.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/Language.h"
#include "app/MainWindow.h"
#include "record/RunEvent.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

// The text a button or label shows: "&&" is an ampersand, a single "&" marks the shortcut.
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The lines of a plain text as a label draws them.
QStringList Lines(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

// What does not fit in a label, or nothing.
QString LabelOverflow(const QLabel& label) {
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                                     -label.margin());
    const QFontMetrics metrics(label.font());
    if (label.wordWrap() || (label.textFormat() != Qt::PlainText && Qt::mightBeRichText(label.text()))) {
        const int needed = label.heightForWidth(label.width());
        return needed > label.height() ? QStringLiteral("needs %1 px of height, has %2")
                                             .arg(needed).arg(label.height())
                                       : QString();
    }
    const QStringList lines = Lines(label.text());
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line);
        if (width > room.width()) {
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(line).arg(width).arg(room.width());
        }
    }
    // The last line needs its height, the others their spacing.
    const int height = (int(lines.size()) - 1) * metrics.lineSpacing() + metrics.height();
    if (height > room.height()) {
        return QStringLiteral("%1 lines need %2 px of height, has %3")
            .arg(lines.size()).arg(height).arg(room.height());
    }
    return {};
}

// What does not fit in a button, or nothing.
QString ButtonOverflow(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = button.rect();
    const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QFontMetrics metrics(button.font());
    int width = metrics.horizontalAdvance(Shown(button.text()));
    if (!button.icon().isNull()) width += button.iconSize().width() + 4;
    if (width > room.width() || metrics.height() > room.height()) {
        return QStringLiteral("\"%1\" needs %2 x %3 px, has %4 x %5")
            .arg(Shown(button.text())).arg(width).arg(metrics.height()).arg(room.width()).arg(room.height());
    }
    return {};
}

// The window is made in the language of the test; no other test sees a translation.
class TextFitTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        if (GetParam() == Language::English) {
            ASSERT_TRUE(InstallLanguage(qApp, LanguageChoice{.language = Language::English}));
        }
        window = std::make_unique<MainWindow>(dir.path());
        window->resize(MainWindow::kClientSize);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Every site marked, through the record as a pass marks them.
        RunRecord& record = test::Controls(*window).runRecord();
        for (int slot = 1; slot <= kSiteCount; ++slot) {
            RunEvent event;
            event.slot = slot;
            event.time = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58));
            event.requested = QStringLiteral("http://forum.test/%1").arg(slot);
            event.result = slot % 2 == 0 ? EventResult::Failed : EventResult::Loaded;
            event.resultText = QStringLiteral("HTTP 500");
            record.Add(event);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(window->size(), MainWindow::kClientSize);
    }

    void TearDown() override {
        window.reset();
        InstallLanguage(qApp, LanguageChoice{});
    }

    // Shows each page in turn, so that its layout is done, and hands it to check.
    template <typename Check>
    void OnEveryPage(Check check) {
        QTabWidget* tabs = test::Controls(*window).tabs();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            SCOPED_TRACE(tabs->tabText(page).toStdString());
            check(*tabs->widget(page));
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

TEST_P(TextFitTest, EveryTabLabelShowsWholeWithoutScrollArrows) {
    QTabBar* bar = test::Controls(*window).tabs()->tabBar();
    ASSERT_EQ(bar->count(), 10);
    for (int i = 0; i < kSiteCount; ++i) EXPECT_FALSE(bar->tabIcon(i).isNull()) << "site tab " << i + 1 << " unmarked";
    for (QToolButton* arrow : bar->findChildren<QToolButton*>()) {
        EXPECT_FALSE(arrow->isVisible()) << "the tab bar scrolls";
    }
    EXPECT_EQ(bar->elideMode(), Qt::ElideNone) << "a label is never shortened by the bar";
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        EXPECT_GE(tab.left(), 0);
        EXPECT_LE(tab.right(), bar->width() - 1) << "behind the bar's end";
        const int needed = metrics.horizontalAdvance(bar->tabText(i)) +
                           (bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width());
        EXPECT_GE(tab.width(), needed);
        EXPECT_FALSE(bar->tabToolTip(i).isEmpty() && i < kSiteCount) << "the mark's outcome";
    }
}

TEST_P(TextFitTest, EveryButtonAndLabelShowsItsTextWhole) {
    int buttons = 0;
    int labels = 0;
    const auto checkAll = [&](QWidget& within) {
        for (QPushButton* button : within.findChildren<QPushButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            ++buttons;
            EXPECT_EQ(ButtonOverflow(*button).toStdString(), "") << button->objectName().toStdString();
        }
        for (QLabel* label : within.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            ++labels;
            EXPECT_EQ(LabelOverflow(*label).toStdString(), "") << label->objectName().toStdString();
        }
    };
    OnEveryPage(checkAll);
    // The controls below the pages, once.
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget == test::Controls(*window).tabs() || !widget->isVisible()) continue;
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            ++buttons;
            EXPECT_EQ(ButtonOverflow(*button).toStdString(), "") << button->objectName().toStdString();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            ++labels;
            EXPECT_EQ(LabelOverflow(*label).toStdString(), "") << label->objectName().toStdString();
        } else {
            checkAll(*widget);
        }
    }
    // 跳转 on each site page; the rule buttons; the record's button; the run buttons.
    EXPECT_GE(buttons, 8 + 4 + 1 + 4);
    EXPECT_GE(labels, 4);
}

TEST_P(TextFitTest, TheRecordsHeadersAndTimesShowWhole) {
    test::Controls(*window).tabs()->setCurrentWidget(&test::Controls(*window).recordTab());
    QCoreApplication::processEvents();
    auto* table = test::Controls(*window).recordTab().findChild<QTableView*>(QStringLiteral("运行记录表"));
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics headerMetrics(header->font());
    // A header's text and its sort-free margins (the style's header margin on either side).
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int columnsWidth = 0;
    for (int column = 0; column < header->count(); ++column) {
        const QString text = table->model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(text.toStdString());
        EXPECT_GE(header->sectionSize(column), headerMetrics.horizontalAdvance(text) + margin);
        columnsWidth += header->sectionSize(column);
    }
    EXPECT_LE(columnsWidth, table->viewport()->width()) << "the table scrolls sideways";
    // The cells of the time and site columns, the widest their texts come.
    const QFontMetrics cellMetrics(table->font());
    const int cellMargin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int column : {0, 1}) {
            const QString text = table->model()->index(row, column).data().toString();
            EXPECT_GE(header->sectionSize(column), cellMetrics.horizontalAdvance(text) + cellMargin)
                << text.toStdString();
        }
    }
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("23:59:58"));
    // A longer item keeps its start and its note at the end; a result keeps its start.
    QStyleOptionViewItem option;
    option.textElideMode = Qt::ElideRight;
    const auto elideOf = [&](int column) {
        QStyleOptionViewItem cell = option;
        auto* delegate = qobject_cast<QStyledItemDelegate*>(table->itemDelegateForIndex(table->model()->index(0, column)));
        if (delegate == nullptr) return table->textElideMode();
        struct Open : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        };
        static_cast<Open*>(delegate)->initStyleOption(&cell, table->model()->index(0, column));
        return cell.textElideMode;
    };
    EXPECT_EQ(elideOf(2), Qt::ElideMiddle);
    EXPECT_EQ(elideOf(3), Qt::ElideRight);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values(Language::Chinese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return info.param == Language::English ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace lumtrell
