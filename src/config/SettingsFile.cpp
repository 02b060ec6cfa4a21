#include "config/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <map>

#include "config/AtomicFile.h"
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
    if (!SettingsFileProblem(path).isEmpty()) {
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
// order with their numbers; of duplicate keys the first counts.
std::map<qint32, QByteArray> NumberedRulesOf(const IniDocument& doc, const QByteArray& section) {
    std::map<qint32, QByteArray> byNumber;
    for (const IniDocument::Entry& entry : doc.entries(section)) {
        if (const auto number = RuleNumber(entry.key)) {
            byNumber.try_emplace(*number, entry.value);
        }
    }
    return byNumber;
}

// Lumtrell's per-rule settings: "<rule number>.<name>" -> value, grouped by number. Keys of
// another shape are not Lumtrell's and are dropped at the next save.
std::map<qint32, QMap<QString, QString>> OwnRuleSettingsOf(const IniDocument& doc,
                                                          const QByteArray& section) {
    std::map<qint32, QMap<QString, QString>> byNumber;
    for (const IniDocument::Entry& entry : doc.entries(section)) {
        const qsizetype dot = entry.key.indexOf('.');
        if (dot <= 0 || dot + 1 == entry.key.size()) continue;
        const auto number = RuleNumber(entry.key.left(dot));
        if (!number) continue;
        const QString name = doc.decode(entry.key.mid(dot + 1));
        if (!byNumber[*number].contains(name)) byNumber[*number].insert(name, doc.decode(entry.value));
    }
    return byNumber;
}

StoredText Stored(const IniDocument& doc, QByteArray bytes) {
    QString text = doc.decode(bytes);
    return StoredText{std::move(bytes), std::move(text)};
}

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
    if (IsIniBlank(first) || IsIniBlank(last) || quoted) {
        return '"' + value + '"';
    }
    return value;
}

// What a value should read as: the loaded bytes while the text is the loaded one, else the
// text in the file's encoding, without line breaks.
QByteArray BytesToRead(const IniDocument& doc, const SettingText& value) {
    if (value.loaded.has_value() && value.text == value.loaded->text) {
        return value.loaded->bytes;
    }
    QString text = value.text;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return doc.encode(text);
}

QByteArray BytesToWrite(const IniDocument& doc, const SettingText& value) {
    return ReadableAsIs(BytesToRead(doc, value));
}

// A key that already reads as the value keeps its line, spacing and quotes included; any
// other is written (and a missing one added, as the Windows program always writes it).
void WriteUnlessSame(IniDocument& doc, const QByteArray& section, const QByteArray& key,
                     const QByteArray& value) {
    if (doc.hasKey(section, key) && doc.value(section, key) == value) return;
    doc.setValue(section, key, ReadableAsIs(value));
}

// An interval as the window takes it: the number its text gives, the default when empty.
// The number is read from the text's GB18030 bytes, as the Windows program reads its GBK
// file, so that a UTF-8 file's full-width digits count as well.
qint32 IntervalOf(const StoredText& stored, qint32 fallback) {
    if (stored.bytes.isEmpty()) return fallback;
    return NumberFromText(ToGb18030(stored.text));
}

// An interval is written in decimal unless the file's text already gives that number: a
// number the sliders cannot show, or one written otherwise ("7.9", "１５"), stays as it was
// until the user picks another.
void WriteInterval(IniDocument& doc, const QByteArray& section, const QByteArray& key,
                   qint32 number, qint32 fallback) {
    if (doc.hasKey(section, key) &&
        IntervalOf(Stored(doc, doc.value(section, key)), fallback) == number) {
        return;
    }
    doc.setValue(section, key, QByteArray::number(number));
}

bool IsRuleKey(const QByteArray& key) { return RuleNumber(key).has_value(); }

}  // namespace

QString SettingsFileProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    //: Follows "the settings file".
    if (!info.isFile())
        return QCoreApplication::translate("lumtrell::SettingsFile", "不是普通文件");
    //: Follows "the settings file".
    if (info.size() > kMaxSettingsFileBytes)
        return QCoreApplication::translate("lumtrell::SettingsFile", "大于 64 MB");
    return {};
}

QString SettingsPath(const QString& dataDir) {
    const QString name = QStringLiteral("Lumtrek配置文件.ini");
    if (dataDir.endsWith(QLatin1Char('/'))) {
        return dataDir + name;
    }
    return dataDir + QLatin1Char('/') + name;
}

Settings LoadSettingsFile(const QString& path) {
    const IniDocument doc = ReadDocument(path);
    const QByteArray site = doc.encode(kSiteSection);
    const QByteArray time = doc.encode(kTimeSection);

    Settings loaded;
    for (int i = 0; i < int(loaded.siteUris.size()); ++i) {
        loaded.siteUris[i] = SettingText::Loaded(Stored(doc, doc.value(site, SiteUriKey(i))));
    }
    const StoredText refresh = Stored(doc, doc.value(time, kReloadIntervalKey));
    const StoredText siteInterval = Stored(doc, doc.value(time, kSiteIntervalKey));
    loaded.refreshMinutes = IntervalOf(refresh, kDefaultRefreshMinutes);
    loaded.refreshText = refresh.text;
    loaded.siteIntervalSeconds = IntervalOf(siteInterval, kDefaultSiteIntervalSeconds);
    loaded.siteIntervalText = siteInterval.text;

    std::map<qint32, QMap<QString, QString>> ruleOwn =
        OwnRuleSettingsOf(doc, doc.encode(QString::fromUtf16(kOwnRuleSection)));
    for (auto& [number, bytes] : NumberedRulesOf(doc, doc.encode(kSignInSection))) {
        RuleSetting rule;
        rule.text = SettingText::Loaded(Stored(doc, std::move(bytes)));
        if (const auto own = ruleOwn.find(number); own != ruleOwn.end()) rule.own = own->second;
        loaded.rules.push_back(std::move(rule));
    }
    for (const IniDocument::Entry& entry : doc.entries(doc.encode(QString::fromUtf16(kOwnSection)))) {
        const QString key = doc.decode(entry.key);
        if (!loaded.own.contains(key)) loaded.own.insert(key, SettingText::Loaded(Stored(doc, entry.value)));
    }
    return loaded;
}

bool SaveSettingsFile(const QString& path, const Settings& values, bool ownerOnly) {
    const std::optional<QByteArray> existing = ReadWholeFile(path);
    if (!existing.has_value()) {
        return false;
    }
    IniDocument doc = IniDocument::fromBytes(*existing);
    const QByteArray site = doc.encode(kSiteSection);
    const QByteArray time = doc.encode(kTimeSection);
    const QByteArray signIn = doc.encode(kSignInSection);
    const QByteArray own = doc.encode(QString::fromUtf16(kOwnSection));
    const QByteArray ownRules = doc.encode(QString::fromUtf16(kOwnRuleSection));

    for (int i = 0; i < int(values.siteUris.size()); ++i) {
        WriteUnlessSame(doc, site, SiteUriKey(i), BytesToRead(doc, values.siteUris[i]));
    }
    WriteInterval(doc, time, kReloadIntervalKey, values.refreshMinutes, kDefaultRefreshMinutes);
    WriteInterval(doc, time, kSiteIntervalKey, values.siteIntervalSeconds, kDefaultSiteIntervalSeconds);
    // The rules are keys 1..n of the first sign-in section, rewritten where they stand: the
    // section's comments and other keys stay, a rule that reads as before keeps its line,
    // and no stale rule is left in a later copy of the section to come back at a load. The
    // per-rule settings follow the new numbers; that section is Lumtrell's, so every key
    // in it is its own.
    QList<IniDocument::Entry> ruleKeys;
    QList<IniDocument::Entry> ruleSettingKeys;
    for (size_t i = 0; i < values.rules.size(); ++i) {
        const QByteArray number = QByteArray::number(qulonglong(i + 1));
        ruleKeys.append({number, BytesToWrite(doc, values.rules[i].text)});
        const QMap<QString, QString>& settings = values.rules[i].own;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            ruleSettingKeys.append(
                {number + '.' + doc.encode(it.key()), BytesToWrite(doc, SettingText(it.value()))});
        }
    }
    doc.RewriteKeys(signIn, IsRuleKey, ruleKeys);
    doc.RewriteKeys(ownRules, [](const QByteArray&) { return true; }, ruleSettingKeys);
    // A key the user did not change keeps its line as it is.
    for (auto it = values.own.cbegin(); it != values.own.cend(); ++it) {
        const SettingText& value = it.value();
        if (value.loaded && value.loaded->text == value.text) continue;
        doc.setValue(own, doc.encode(it.key()), BytesToWrite(doc, value));
    }

    const QByteArray bytes = doc.toBytes();
    const bool created = !QFileInfo::exists(path);
    // The file may hold forum addresses and post data: one the program creates is for the
    // user's eyes only, and so is one that holds a secret. Any other existing file keeps the
    // permissions it has.
    const std::optional<QString> failed = WriteFileAtomically(
        path, bytes,
        created || ownerOnly ? std::optional(QFileDevice::ReadOwner | QFileDevice::WriteOwner) : std::nullopt);
    if (failed) {
        qWarning("cannot save %s: %s (a file is saved only through a new file beside it, so "
                 "that a failed save leaves the old one whole)",
                 qPrintable(path), qPrintable(*failed));
    }
    return !failed;
}

bool ReadableByOthers(const QString& path) {
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    return info.exists() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
#else
    Q_UNUSED(path);
    return false;
#endif
}

int CountSectionKeys(const QString& path, const QByteArray& section) {
    const IniDocument doc = ReadDocument(path);
    const QByteArray name =
        doc.encoding() == IniDocument::Encoding::Gb18030 ? section : FromGb18030(section).toUtf8();
    return int(NumberedRulesOf(doc, name).size());
}

}  // namespace lumtrell
