/*
 * Runs TimeStampText over a table of date-times, separators and format numbers, comparing each
 * result with the expected text and labelling any failure with the case's name.
 */
#include <gtest/gtest.h>

#include "cycle/TimeStampText.h"

namespace lumtrell {
namespace {

// Builds a date-time from plain fields. The year goes in as given, so the cases can use a
// three-digit year and a five-digit year.
QDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(TimeStampTextTest, FormatsSeparatorsAndPadding) {
    const QDateTime morning = At(2024, 3, 5, 7, 8, 9);
    // An omitted separator gives '-' in dates and ':' in times, as the cases show. An empty string
    // instead inserts nothing, as in the "20240305 070809" case.
    const std::optional<QString> omitted;
    struct Case {
        const char* what;
        QDateTime time;
        std::optional<QString> dateSep, timeSep;
        std::optional<int> format;
        QString expected;
    };
    // Formats as the rows use them: 1 is time only, 2 is date only, 3 is date and time joined by a
    // space, and 4 is date and time with nothing between. 0, 5, negative numbers and an invalid
    // date-time all give empty text, and an omitted format acts as 1.
    const Case cases[] = {
        {"date and time", morning, omitted, omitted, 3, "2024-03-05 07:08:09"},
        {"date and time joined", morning, omitted, omitted, 4, "2024-03-0507:08:09"},
        {"date only", morning, omitted, omitted, 2, "2024-03-05"},
        {"time only", morning, omitted, omitted, 1, "07:08:09"},
        {"format omitted is time only", morning, omitted, omitted, std::nullopt, "07:08:09"},
        {"format 0", morning, omitted, omitted, 0, ""},
        {"format 5", morning, omitted, omitted, 5, ""},
        {"negative format", morning, omitted, omitted, -3, ""},
        {"midnight", At(2024, 1, 1, 0, 0, 0), omitted, omitted, 3, "2024-01-01 00:00:00"},
        {"last second of a year", At(2024, 12, 31, 23, 59, 59), omitted, omitted, 3,
         "2024-12-31 23:59:59"},
        {"each separator in its own half", morning, "/", ".", 3, "2024/03/05 07.08.09"},
        {"empty separators insert nothing", morning, "", "", 3, "20240305 070809"},
        {"long separators go in whole", morning, "年", "::", 4, "2024年03年0507::08::09"},
        {"time separator unused by a date", morning, "/", "-", 2, "2024/03/05"},
        {"short year is never lengthened", At(987, 3, 5, 7, 8, 9), omitted, omitted, 2,
         "987-03-05"},
        {"long year keeps its digits", At(12345, 10, 11, 12, 13, 14), omitted, omitted, 3,
         "12345-10-11 12:13:14"},
        {"invalid time", QDateTime(), omitted, omitted, 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeStampText(c.time, c.dateSep, c.timeSep, c.format), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace lumtrell
