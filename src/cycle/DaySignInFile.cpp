/*
 * Reads and writes the day's sign-in record as an INI document with one section holding the ISO
 * date, the drawn minute as HH:mm and a true/false flag. Loading yields a default record with an
 * invalid day when the file cannot be read or its day does not parse. Saving builds a fresh
 * document and replaces the whole file.
 */
#include "cycle/DaySignInFile.h"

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
    // Only "true", in any letter case after trimming, reads as done; a missing or other value
    // reads as false.
    kept.done = doc.value(kSection, kDoneKey).trimmed().toLower() == "true";
    // An unparsable day discards the minute and flag as well, so callers see nothing kept.
    if (!kept.day.isValid()) return {};
    return kept;
}

bool SaveSignInDay(const QString& dataDir, const DaySignIn& day) {
    IniDocument doc;
    doc.setValue(kSection, kDayKey, day.day.toString(Qt::ISODate).toLatin1());
    doc.setValue(kSection, kMinuteKey, day.minute.toString(QStringLiteral("HH:mm")).toLatin1());
    doc.setValue(kSection, kDoneKey, day.done ? "true" : "false");
    return ReplaceOwnFile(SignInDayPath(dataDir), doc.toBytes(), "the day's sign-in is kept until the program ends");
}

}  // namespace lumtrell
