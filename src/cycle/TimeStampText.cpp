/*
 * Builds a time stamp's text from a date and time. Every field but the year is padded to two
 * digits, and the fields are joined with the chosen separators in one of four layouts.
 */
#include "cycle/TimeStampText.h"

namespace lumtrell {

namespace {

// Width 2 is a minimum: 7 gives 07, while a wider value is kept whole.
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString TimeStampText(const QDateTime& time, std::optional<QString> dateSeparator,
                      std::optional<QString> timeSeparator, std::optional<int> format) {
    if (!time.isValid()) return {};
    const QString dateSep = dateSeparator.value_or(QStringLiteral("-"));
    const QString timeSep = timeSeparator.value_or(QStringLiteral(":"));
    const QDate date = time.date();
    const QTime clock = time.time();

    // The year's digits go without a sign, as the stamp has no place for one.
    const QString dateText = QString::number(qAbs(date.year())) + dateSep +
                             TwoDigits(date.month()) + dateSep + TwoDigits(date.day());
    const QString clockText = TwoDigits(clock.hour()) + timeSep + TwoDigits(clock.minute()) +
                              timeSep + TwoDigits(clock.second());

    // Format 3 puts one space between the date and clock texts and format 4 puts none. Any other
    // value falls to default and gives the empty text.
    switch (format.value_or(StampFormat::Time)) {
        case StampFormat::Time:
            return clockText;
        case StampFormat::Date:
            return dateText;
        case StampFormat::DateAndTime:
            return dateText + QLatin1Char(' ') + clockText;
        case StampFormat::DateAndTimeJoined:
            return dateText + clockText;
        default:
            return {};
    }
}

}  // namespace lumtrell
