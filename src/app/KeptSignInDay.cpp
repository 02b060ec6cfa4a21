#include "app/KeptSignInDay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "config/IniDocument.h"
#include "config/OwnFile.h"
#include "config/SettingsFile.h"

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
    const QString path = SignInDayPath(dataDir);
    if (!QFile::exists(path) && !QFileInfo(path).isSymLink()) return {};
    QFile file;
    QString problem;
    if (!OpenOwnFile(file, path, OwnFileAccess::Read, &problem)) {
        qWarning("%s: %s; the day's sign-in is not known", qPrintable(path), qPrintable(problem));
        return {};
    }
    if (file.size() > kMaxSettingsFileBytes) return {};
    const IniDocument doc = IniDocument::fromBytes(file.readAll());
    DaySignIn kept;
    kept.day = QDate::fromString(QString::fromLatin1(doc.value(kSection, kDayKey).trimmed()), Qt::ISODate);
    kept.minute = QTime::fromString(QString::fromLatin1(doc.value(kSection, kMinuteKey).trimmed()),
                                    QStringLiteral("HH:mm"));
    kept.done = doc.value(kSection, kDoneKey).trimmed().toLower() == "true";
    if (!kept.day.isValid()) return {};
    return kept;
}

bool SaveSignInDay(const QString& dataDir, const DaySignIn& day) {
    const QString path = SignInDayPath(dataDir);
    QString problem = OwnFileProblem(path);
    if (problem.isEmpty()) problem = SettingsFileProblem(path);
    if (!problem.isEmpty()) {
        qWarning("%s: %s; the day's sign-in is kept until the program ends", qPrintable(path),
                 qPrintable(problem));
        return false;
    }
    const QByteArray text = QByteArray("[") + kSection + "]\n" + kDayKey + '=' +
                            day.day.toString(Qt::ISODate).toLatin1() + '\n' + kMinuteKey + '=' +
                            day.minute.toString(QStringLiteral("HH:mm")).toLatin1() + '\n' + kDoneKey +
                            '=' + (day.done ? "true" : "false") + '\n';
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.setPermissions(kOwnFilePermissions);
    const bool written = file.isOpen() && file.write(text) == text.size() && file.flush() && file.commit();
    if (!written) {
        qWarning("%s: %s; the day's sign-in is kept until the program ends", qPrintable(path),
                 qPrintable(file.errorString()));
        file.cancelWriting();
    }
    return written;
}

}  // namespace lumtrell
