#include "config/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>
#include <map>

#include "config/IniDocument.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

const QString kSiteSection = QStringLiteral("站点配置");
const QString kTimeSection = QStringLiteral("时间配置");
const QString kSignInSection = QStringLiteral("自动签到");
constexpr char kReloadIntervalKey[] = "reloadinterval";
constexpr char kSiteIntervalKey[] = "siteinterval";

QByteArray SiteUriKey(int index) { return "siteuri" + QByteArray::number(index + 1); }

// The whole file, an empty text for a file that does not exist, nothing when it exists
// but cannot be read (a save must not then replace what it could not see).
std::optional<QByteArray> ReadWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return QByteArray();
    }
    if (info.isDir()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

IniDocument ReadDocument(const QString& path) {
    return IniDocument::fromBytes(ReadWholeFile(path).value_or(QByteArray()));
}

// A rule key is a positive decimal number below 2^31 in plain ASCII digits, with no sign
// and no leading zero: exactly the keys a save writes.
std::optional<qint32> RuleNumber(const QByteArray& key) {
    if (key.isEmpty() || key.size() > 10 || key.front() == '0') {
        return std::nullopt;
    }
    qint64 number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    if (number > std::numeric_limits<qint32>::max()) {
        return std::nullopt;
    }
    return static_cast<qint32>(number);
}

// The rules of the first section of that name, as the profile reader sees it, in numeric
// order; of duplicate keys the first counts.
std::vector<QByteArray> RulesOf(const IniDocument& doc, const QByteArray& section) {
    std::map<qint32, QByteArray> byNumber;
    for (const IniDocument::Entry& entry : doc.entries(section)) {
        if (const auto number = RuleNumber(entry.key)) {
            byNumber.try_emplace(*number, entry.value);
        }
    }
    std::vector<QByteArray> rules;
    rules.reserve(byNumber.size());
    for (auto& [number, value] : byNumber) {
        rules.push_back(std::move(value));
    }
    return rules;
}

StoredText Stored(const IniDocument& doc, QByteArray bytes) {
    QString text = doc.decode(bytes);
    return StoredText{std::move(bytes), std::move(text)};
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// The reader trims blanks around a value and drops one pair of enclosing quotes. A value
// that would lose something that way is written inside one more pair of double quotes,
// which the reader takes off again, so it reads back exactly as it was.
QByteArray ReadableAsIs(const QByteArray& value) {
    if (value.isEmpty()) {
        return value;
    }
    const char first = value.front();
    const char last = value.back();
    const bool quoted = value.size() >= 2 && (first == '"' || first == '\'') && last == first;
    if (IsBlank(first) || IsBlank(last) || quoted) {
        return '"' + value + '"';
    }
    return value;
}

QByteArray BytesToWrite(const IniDocument& doc, const TextToSave& value) {
    if (value.loaded.has_value() && value.text == value.loaded->text) {
        return ReadableAsIs(value.loaded->bytes);
    }
    QString text = value.text;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return ReadableAsIs(doc.encode(text));
}

}  // namespace

QString SettingsPath(const QString& dataDir) {
    const QString name = QStringLiteral("Lumtrek配置文件.ini");
    if (dataDir.endsWith(QLatin1Char('/'))) {
        return dataDir + name;
    }
    return dataDir + QLatin1Char('/') + name;
}

LoadedSettings LoadSettingsFile(const QString& path) {
    const IniDocument doc = ReadDocument(path);
    const QByteArray site = doc.encode(kSiteSection);
    const QByteArray time = doc.encode(kTimeSection);

    LoadedSettings loaded;
    for (int i = 0; i < int(loaded.siteUris.size()); ++i) {
        loaded.siteUris[i] = Stored(doc, doc.value(site, SiteUriKey(i)));
    }
    loaded.reloadInterval = Stored(doc, doc.value(time, kReloadIntervalKey));
    loaded.siteInterval = Stored(doc, doc.value(time, kSiteIntervalKey));
    std::vector<QByteArray> rules = RulesOf(doc, doc.encode(kSignInSection));
    loaded.rules.reserve(rules.size());
    for (QByteArray& rule : rules) {
        loaded.rules.push_back(Stored(doc, std::move(rule)));
    }
    return loaded;
}

bool SaveSettingsFile(const QString& path, const SettingsToSave& values) {
    const std::optional<QByteArray> existing = ReadWholeFile(path);
    if (!existing.has_value()) {
        return false;
    }
    IniDocument doc = IniDocument::fromBytes(*existing);
    const QByteArray site = doc.encode(kSiteSection);
    const QByteArray time = doc.encode(kTimeSection);
    const QByteArray signIn = doc.encode(kSignInSection);

    for (int i = 0; i < int(values.siteUris.size()); ++i) {
        doc.setValue(site, SiteUriKey(i), BytesToWrite(doc, values.siteUris[i]));
    }
    doc.setValue(time, kReloadIntervalKey, QByteArray::number(values.reloadInterval));
    doc.setValue(time, kSiteIntervalKey, QByteArray::number(values.siteInterval));
    // Every copy of the sign-in section goes, so that no stale rule of a second copy can
    // come back at the next load.
    while (doc.removeSection(signIn)) {
    }
    for (size_t i = 0; i < values.rules.size(); ++i) {
        doc.setValue(signIn, QByteArray::number(qulonglong(i + 1)),
                     BytesToWrite(doc, values.rules[i]));
    }

    const QByteArray bytes = doc.toBytes();
    const bool created = !QFileInfo::exists(path);
    QSaveFile file(path);
    // A folder that cannot take the temporary file still lets a writable file be saved.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The file may hold forum addresses and post data: one the program creates is for the
    // user's eyes only. An existing file keeps the permissions it has (QSaveFile carries
    // them over). A file system without Unix permissions (a FAT stick) refuses the change,
    // and the save goes on all the same.
    if (created) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int CountSectionKeys(const QString& path, const QByteArray& section) {
    const IniDocument doc = ReadDocument(path);
    const QByteArray name =
        doc.encoding() == IniDocument::Encoding::Gb18030 ? section : FromGb18030(section).toUtf8();
    return int(RulesOf(doc, name).size());
}

}  // namespace lumtrell
