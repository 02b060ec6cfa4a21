/*
 * Keeps the day's sign-in in signin-day.ini as one [signin] section with day, minute and done
 * keys. SaveSignInDay writes the whole text at once; LoadSignInDay reads it back through
 * IniDocument. Both must use the same key names, the ISO day and the HH:mm minute.
 */
#include "app/KeptSignInDay.h"

#include <QDir>

#include "config/IniDocument.h"
#include "config/OwnFile.h"

namespace lumtrell {

namespace {
constexpr char kSection[] = "signin";
constexpr char kDayKey[] = "day";
constexpr char kMinuteKey[] = "minute";
constexpr char kDoneKey[] = "done";
}  // namespace

QString SignInDayPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("signin-day.ini"));
}

DaySignIn LoadSignInDay(const QString& dataDir) {
    const std::optional<QByteArray> bytes =
        ReadOwnSmallFile(SignInDayPath(dataDir), "the day's sign-in is not known");
    if (!bytes) return {};
    const IniDocument doc = IniDocument::fromBytes(*bytes);
    DaySignIn kept;
    kept.day = QDate::fromString(QString::fromLatin1(doc.value(kSection, kDayKey).trimmed()), Qt::ISODate);
    kept.minute = QTime::fromString(QString::fromLatin1(doc.value(kSection, kMinuteKey).trimmed()),
                                    QStringLiteral("HH:mm"));
    // Only the text true, in any letter case, counts as done; any other value or a missing key
    // gives false.
    kept.done = doc.value(kSection, kDoneKey).trimmed().toLower() == "true";
    // A day that does not parse discards the whole record, minute and done included. A minute that
    // does not parse alone stays as an invalid QTime.
    if (!kept.day.isValid()) return {};
    return kept;
}

bool SaveSignInDay(const QString& dataDir, const DaySignIn& day) {
    const QByteArray text = QByteArray("[") + kSection + "]\n" + kDayKey + '=' +
                            day.day.toString(Qt::ISODate).toLatin1() + '\n' + kMinuteKey + '=' +
                            day.minute.toString(QStringLiteral("HH:mm")).toLatin1() + '\n' + kDoneKey +
                            '=' + (day.done ? "true" : "false") + '\n';
    return ReplaceOwnFile(SignInDayPath(dataDir), text, "the day's sign-in is kept until the program ends");
}

}  // namespace lumtrell
