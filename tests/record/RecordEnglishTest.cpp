// The run record in English: the table, its tooltips, the log line, the tray's word on a
// failure and the reasons a rule sent nothing come as whole English sentences, with no
// Chinese word or full-width punctuation left between their values; the site column shows
// its English texts whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QString>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <ostream>

#include "VirtualClock.h"
#include "app/Language.h"
#include "record/RecordModel.h"
#include "record/RecordTab.h"
#include "record/SiteTabMarks.h"
#include "record/RunGatherer.h"
#include "record/RunRecord.h"

// Texts in a failure as they read.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace lumtrell {
namespace {

// The Chinese characters and full-width punctuation in a text (none: empty).
QString ChineseIn(const QString& text) {
    QString found;
    for (const QChar c : text) {
        if (c.unicode() >= 0x2E80) found += c;
    }
    return found;
}

// A text with the sign-in verdict words taken out: they are the verdict's own.
QString WithoutVerdictWords(QString text) {
    for (Verdict verdict :
         {Verdict::SignedIn, Verdict::AlreadySigned, Verdict::SignedOut, Verdict::NeedsCheck,
          Verdict::NetworkError, Verdict::Failed, Verdict::Unknown}) {
        text.remove(VerdictText(verdict));
    }
    return text;
}

QString TipShows(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

class RecordInEnglish : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InstallLanguage(qApp, LanguageChoice{.language = Language::English})); }
    void TearDown() override { InstallLanguage(qApp, LanguageChoice{}); }

    static RunEvent At(EventKind kind, EventResult result) {
        RunEvent event;
        event.time = QDateTime(QDate(2024, 5, 1), QTime(7, 8, 9));
        event.kind = kind;
        event.result = result;
        return event;
    }
};

TEST_F(RecordInEnglish, EveryEventIsToldInEnglishWithItsValuesInPlace) {
    RunEvent loaded = At(EventKind::SiteLoad, EventResult::Loaded);
    loaded.slot = 2;
    loaded.requested = QStringLiteral("http://forum.test/%1");
    loaded.final = QStringLiteral("http://forum.test/login");
    loaded.elapsedMs = 1234;
    loaded.signedOut = true;
    loaded.title = QStringLiteral("Log in %2");
    RunEvent failed = At(EventKind::SiteLoad, EventResult::Failed);
    failed.slot = 3;
    failed.requested = QStringLiteral("http://down.test/");
    failed.resultText = QStringLiteral("Connection refused");
    RunEvent cut = At(EventKind::SiteLoad, EventResult::Unfinished);
    cut.slot = 4;
    cut.requested = QStringLiteral("http://slow.test/");
    RunEvent rule = At(EventKind::SignIn, EventResult::NotSent);
    rule.rule = 2;
    rule.method = QStringLiteral("G");
    rule.ruleSite = 9;
    rule.requested = QStringLiteral("http://forum.test/sign?f={formhash}");
    rule.variableMissing = true;
    rule.resultText = QStringLiteral("why");
    rule.verdict = Verdict::Failed;
    rule.verdictReason = QStringLiteral("no such element");
    rule.answer = QStringLiteral("Please log in");
    RunEvent push = At(EventKind::Notice, EventResult::Failed);
    push.requested = QStringLiteral("Webhook http://127.0.0.1:9/***");
    push.resultText = QStringLiteral("Connection refused");

    const struct {
        const char* name;
        const RunEvent& event;
        QString site, what, result;
    } cases[] = {
        {"a page that loaded elsewhere and looks signed out", loaded, "Site 2",
         "Refresh http://forum.test/%1 → http://forum.test/login",
         "Loaded 1.2 s, looks signed out, title \"Log in %2\""},
        {"a page that failed", failed, "Site 3", "Refresh http://down.test/",
         "Failed: Connection refused"},
        {"a load cut short", cut, "Site 4", "Refresh http://slow.test/", "Not fully loaded"},
        {"a rule that sent nothing", rule, "Site 9",
         "Rule 2 G http://forum.test/sign?f={formhash} (variable not found on the page)",
         "Not sent: why"},
        {"a push that failed", push, "Notify", "Push Webhook http://127.0.0.1:9/***",
         "Notification failed: Connection refused"},
    };
    RunRecord record{QString()};
    RecordModel model(record);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Time", "Site", "Request", "Result", "Verdict"}));
    QSignalSpy turnedBad(&record, &RunRecord::turnedBad);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SiteText(c.event), c.site);
        EXPECT_EQ(WhatText(c.event), c.what);
        EXPECT_EQ(ResultText(c.event), c.result);
        EXPECT_EQ(TurnedBadText(c.event), c.site + ": " + c.what + ", " + c.result);
        record.Add(c.event);
        const int row = model.rowCount() - 1;
        const QString line = LogLine(c.event);
        const QString tip = TipShows(model.data(model.index(row, 0), Qt::ToolTipRole).toString());
        for (const QString& text : {line, tip}) {
            EXPECT_EQ(ChineseIn(WithoutVerdictWords(text)), QString()) << text.toStdString();
        }
        EXPECT_TRUE(
            line.startsWith("2024-05-01 07:08:09\t" + c.site + "\t" + c.what + "\t" + c.result))
            << line.toStdString();
    }
    // A rule's verdict with its reason, and the answer, in the line and in the tooltip.
    const QString verdict = VerdictText(Verdict::Failed) + " (no such element)";
    EXPECT_EQ(VerdictColumnText(rule), verdict);
    EXPECT_TRUE(LogLine(rule).endsWith("\tVerdict: " + verdict + "\tAnswer: Please log in"));
    EXPECT_TRUE(TipShows(model.data(model.index(3, 2), Qt::ToolTipRole).toString())
                    .endsWith("\nVerdict: " + verdict + "\nAnswer: Please log in"));
    EXPECT_GE(turnedBad.count(), 3) << "the signed-out page, the failed page and the rule";
}

// A rule that sends nothing says why in English: each reason the sign-in pass reports.
TEST_F(RecordInEnglish, ARuleThatSentNothingSaysWhyInEnglish) {
    RunRecord record{QString()};
    test::VirtualClock clock{QDateTime(QDate(2024, 5, 1), QTime(7, 0))};
    RunGatherer gatherer(record, {}, clock);
    const struct {
        SignInReport::Sent sent;
        QString variable;
        QString why;
    } cases[] = {
        {SignInReport::Sent::PageNotReady, "formhash",
         "The page was not ready in time, the variable has no value"},
        {SignInReport::Sent::SiteOutOfRange, "", "The site number is not between 1 and 8"},
        {SignInReport::Sent::OtherMethod, "", "The method is not G or P"},
        {SignInReport::Sent::FieldMissing, "", "The variable name is empty or lacks \"}\""},
        {SignInReport::Sent::FieldMissing, "formhash", "The page has no element named formhash"},
        {SignInReport::Sent::AddressRefused, "",
         "The page gave an address that is not http or https; it was not opened"},
    };
    for (const auto& c : cases) {
        SignInReport report;
        report.number = 1;
        report.method = QStringLiteral("G");
        report.site = 9;  // no box of a slot is asked
        report.address = QStringLiteral("http://forum.test/sign");
        report.variable = c.variable;
        report.sent = c.sent;
        gatherer.SignInReported(report);
        ASSERT_FALSE(record.events().empty());
        EXPECT_EQ(ResultText(record.events().back()), "Not sent: " + c.why);
    }
}

// The site column holds its English header and texts whole; the log's path and the box that
// says where the log's folder is are English; so is a site tab's word on its login.
TEST_F(RecordInEnglish, TheTabShowsItsEnglishTextsWhole) {
    RunRecord record(QStringLiteral("/tmp/lumtrell-english-test/lumtrell-record.log"));
    RecordTab tab(record);
    auto* table = tab.findChild<QTableView*>(QStringLiteral("运行记录表"));
    ASSERT_NE(table, nullptr);
    RunEvent site = At(EventKind::SiteLoad, EventResult::Loaded);
    site.slot = kSiteCount;
    RunEvent push = At(EventKind::Notice, EventResult::Failed);
    // A cell's text has the column less the grid line and its margins, in fractions of a
    // pixel; a header's, the column less its margins.
    const int room =
        table->columnWidth(RecordModel::SiteColumn) - (table->showGrid() ? 1 : 0) -
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (const RunEvent& event : {site, push}) {
        EXPECT_GE(qreal(room), QFontMetricsF(table->font()).horizontalAdvance(SiteText(event)))
            << SiteText(event).toStdString();
    }
    QHeaderView* header = table->horizontalHeader();
    EXPECT_GE(qreal(table->columnWidth(RecordModel::SiteColumn) -
                    2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header)),
              QFontMetricsF(header->font()).horizontalAdvance(QStringLiteral("Site")));

    auto* path = tab.findChild<QLabel*>(QStringLiteral("日志文件路径"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->toolTip(),
              QStringLiteral("Log: /tmp/lumtrell-english-test/lumtrell-record.log"));
    EXPECT_EQ(RecordTab::FolderNotOpenedText(QStringLiteral("/data")),
              QStringLiteral("There is no program to open the folder. The record's log file is in "
                             "this folder:\n/data"));
    const QDateTime at(QDate(2024, 5, 1), QTime(7, 8));
    EXPECT_EQ(SignedInText(true, at),
              QStringLiteral("Looks signed out. Last looked signed in: 05-01 07:08"));
    EXPECT_EQ(SignedInText(false, QDateTime()),
              QStringLiteral("No page has looked signed in during this run yet"));
}

}  // namespace
}  // namespace lumtrell
