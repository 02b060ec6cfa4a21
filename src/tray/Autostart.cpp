#include "tray/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <optional>

#include "config/AtomicFile.h"

namespace lumtrell {

namespace {

const QString kEntryName = QStringLiteral("lumtrell.desktop");
const QString kRunKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Lumtrell");

QString CleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The key of our own that names the data folder an entry starts the program with.
const QString kDataDirKey = QStringLiteral("X-Lumtrell-DataDir");

// The string escapes of a desktop entry value: what the file holds for `value`.
QString EscapeDesktopString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += c;
        }
    }
    // A blank at either end would be taken for the space around "=" and trimmed.
    if (out.startsWith(QLatin1Char(' '))) out.replace(0, 1, QStringLiteral("\\s"));
    if (out.endsWith(QLatin1Char(' '))) out.replace(out.size() - 1, 1, QStringLiteral("\\s"));
    return out;
}

QString UnescapeDesktopString(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
            case 's':
                out += QLatin1Char(' ');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            default:
                out += value[i];  // "\\" and anything the string escapes do not name
        }
    }
    return out;
}

// The keys of the entry's [Desktop Entry] group as a desktop reads them: `key=value` with
// blanks around "=", comments and other groups skipped; a localised key (`Name[zh_CN]`)
// is a key of its own. The values are as the file holds them. Nothing when the file has
// no such group.
std::optional<QHash<QString, QString>> ReadMainGroup(const QByteArray& text) {
    std::optional<QHash<QString, QString>> keys;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            if (inMainGroup && !keys) keys.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0) continue;
        keys->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// A path value of the entry (string escapes undone) as an absolute, cleaned path; empty
// when the key is missing or empty.
QString PathValue(const QHash<QString, QString>& keys, const QString& key) {
    const QString value = UnescapeDesktopString(keys.value(key));
    return value.isEmpty() ? QString() : CleanAbsolute(value);
}

QString QuoteWindowsArgument(const QString& argument) {
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only in front of a quote.
        const qsizetype doubled = c == QLatin1Char('"') ? 2 * backslashes + 1 : backslashes;
        out += QString(doubled, QLatin1Char('\\'));
        out += c;
        backslashes = 0;
    }
    out += QString(2 * backslashes, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

// One argument of an Exec value, in double quotes (before the string escapes).
QString QuoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');  // a lone % would start a field code
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QStringList ExpectedArguments(const QString& program, const QString& dataDir) {
    return {CleanAbsolute(program), QStringLiteral("--tray"), QStringLiteral("--data-dir"),
            CleanAbsolute(dataDir)};
}

}  // namespace

QString ConfigHomeFromEnvironment() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base-directory rules ignore a relative path here.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString AutostartEntryPath(const QString& configHome) {
    return QDir(configHome).filePath(QStringLiteral("autostart/") + kEntryName);
}

QString AutostartExecLine(const QString& program, const QString& dataDir) {
    const QStringList arguments = ExpectedArguments(program, dataDir);
    return EscapeDesktopString(QuoteExecArgument(arguments[0]) +
                               QStringLiteral(" --tray --data-dir ") +
                               QuoteExecArgument(arguments[3]));
}

QByteArray AutostartDesktopEntry(const QString& program, const QString& dataDir) {
    const QStringList arguments = ExpectedArguments(program, dataDir);
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Lumtrell\n");
    text += QStringLiteral("Comment=Keeps forum sessions alive from login on, in the tray\n");
    text += QStringLiteral("Comment[zh_CN]=开机自动托盘挂机\n");
    text += QStringLiteral("Exec=") + AutostartExecLine(program, dataDir) + QLatin1Char('\n');
    // A program that has gone (uninstalled, moved) makes the desktop skip the entry quietly.
    text += QStringLiteral("TryExec=") + EscapeDesktopString(arguments.first()) + QLatin1Char('\n');
    text += QStringLiteral("Icon=lumtrell\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    text += kDataDirKey + QLatin1Char('=') + EscapeDesktopString(arguments[3]) + QLatin1Char('\n');
    return text.toUtf8();
}

QString WindowsRunCommand(const QString& program, const QString& dataDir) {
    const QStringList arguments = ExpectedArguments(program, dataDir);
    return QuoteWindowsArgument(QDir::toNativeSeparators(arguments[0])) +
           QStringLiteral(" --tray --data-dir ") +
           QuoteWindowsArgument(QDir::toNativeSeparators(arguments[3]));
}

Autostart Autostart::ForCurrentUser() {
#ifdef Q_OS_WIN
    return Autostart(Store::WindowsRun, kRunKey);
#else
    return InConfigHome(ConfigHomeFromEnvironment());
#endif
}

Autostart Autostart::InConfigHome(const QString& configHome) {
    return Autostart(Store::DesktopEntry, AutostartEntryPath(configHome));
}

QString Autostart::location() const {
    if (store_ == Store::WindowsRun) return location_ + QLatin1Char('\\') + kRunValue;
    return location_;
}

bool Autostart::IsSet(const QString& program, const QString& dataDir) const {
    if (store_ == Store::WindowsRun) {
#ifdef Q_OS_WIN
        const QSettings run(location_, QSettings::NativeFormat);
        return run.value(kRunValue).toString().compare(WindowsRunCommand(program, dataDir),
                                                       Qt::CaseInsensitive) == 0;
#else
        return false;
#endif
    }
    QFile file(location_);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto keys = ReadMainGroup(file.readAll());
    if (!keys) return false;
    if (keys->value(QStringLiteral("Hidden")).compare(QLatin1String("true"), Qt::CaseInsensitive) ==
            0 ||
        keys->value(QStringLiteral("X-GNOME-Autostart-enabled"))
                .compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return false;  // switched off by the desktop's session settings
    }
    if (keys->contains(kDataDirKey)) {
        const QString folder = PathValue(*keys, kDataDirKey);
        return !folder.isEmpty() && folder == CleanAbsolute(dataDir) &&
               PathValue(*keys, QStringLiteral("TryExec")) == CleanAbsolute(program);
    }
    // An entry written before the data folder had a key of its own: the Exec line is the
    // one Set() writes for this program and folder, to the byte.
    return keys->value(QStringLiteral("Exec")) == AutostartExecLine(program, dataDir);
}

bool Autostart::Set(const QString& program, const QString& dataDir) {
    error_.clear();
    if (store_ == Store::WindowsRun) {
#ifdef Q_OS_WIN
        QSettings run(location_, QSettings::NativeFormat);
        run.setValue(kRunValue, WindowsRunCommand(program, dataDir));
        run.sync();
        if (run.status() == QSettings::NoError && IsSet(program, dataDir)) return true;
#endif
        error_ = QStringLiteral("cannot write %1").arg(location());
        return false;
    }
    const QString folder = QFileInfo(location_).absolutePath();
    if (!QDir().mkpath(folder)) {
        error_ = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    if (const std::optional<QString> failed = WriteFileAtomically(location_, AutostartDesktopEntry(program, dataDir))) {
        error_ = QStringLiteral("cannot write %1: %2").arg(location_, *failed);
        return false;
    }
    return true;
}

bool Autostart::Remove() {
    error_.clear();
    if (store_ == Store::WindowsRun) {
#ifdef Q_OS_WIN
        QSettings run(location_, QSettings::NativeFormat);
        run.remove(kRunValue);
        run.sync();
        if (run.status() == QSettings::NoError && !run.contains(kRunValue)) return true;
#endif
        error_ = QStringLiteral("cannot remove %1").arg(location());
        return false;
    }
    const QFileInfo entry(location_);
    if (!entry.exists() && !entry.isSymLink()) return true;
    QFile file(location_);
    if (!file.remove()) {
        error_ = QStringLiteral("cannot remove %1: %2").arg(location_, file.errorString());
        return false;
    }
    return true;
}

}  // namespace lumtrell
