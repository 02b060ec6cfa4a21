/*
 * Converts between the program's settings and a portable JSON setup file, in both directions. On
 * export, SetupOf copies every part from Settings and leaves out the token and the URL's secret
 * unless asked. SetupJson then writes the parts, and WriteSetupFile stores them atomically with
 * owner-only access, only over a missing file or an earlier setup file. On import, ReadSetupFile
 * bounds the size and ReadSetupJson checks the marker, the format and each present part through
 * Reader, which keeps only the first problem. WithSetup lays the parts that were read over the
 * current settings, and SetupChanges lists the differences for the preview; a part the Setup does
 * not hold is neither written nor changed.
 */
#include "setup/SetupFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

#include "config/AtomicFile.h"
#include "config/SiteNames.h"
#include "plan/RunPlan.h"
#include "notify/NotifySettings.h"
#include "signin/RuleCheck.h"
#include "signin/SignInRuleModel.h"
#include "signin/Verdict.h"

namespace lumtrell {

namespace {

// The JSON names of the parts, and of the plan's and the channel's texts in the order of
// PlanTexts and NotifyTexts.
constexpr char kApp[] = "app";
constexpr char kFormat[] = "format";
constexpr char kSecrets[] = "secrets";
constexpr char kSites[] = "sites";
constexpr char kSiteNames[] = "siteNames";
constexpr char kOwnLogin[] = "ownLogin";
constexpr char kRefresh[] = "refreshMinutes";
constexpr char kSiteInterval[] = "siteIntervalSeconds";
constexpr char kRules[] = "rules";
constexpr char kRuleText[] = "rule";
constexpr char kRuleOwn[] = "own";
constexpr char kPlan[] = "plan";
constexpr char kNotify[] = "notify";
// SetupJson, Reader::texts and SetupChanges pair these with PlanFields, NotifyFields, kPlanKeys
// and kNotifyKeys by index, so an entry added here needs its place in all of them.
constexpr const char* kPlanNames[] = {"signInWindow", "quietHours", "refreshVariation",
                                      "siteVariation"};
constexpr const char* kNotifyNames[] = {"channel", "url",  "token", "chat",
                                        "method",  "body", "on",    "digestTime"};

// The largest interval the window's sliders keep.
constexpr qint32 kMaxInterval = 32767;

// Every key is plain ASCII, so Latin-1 conversion gives it unchanged.
QString Name(const char* name) { return QString::fromLatin1(name); }

// Pointers into the caller's struct, so that one loop can read or fill every field; the struct
// must outlive the array.
std::array<QString*, 4> PlanFields(PlanTexts& plan) {
    return {&plan.signInWindow, &plan.quietHours, &plan.refreshVariation, &plan.siteVariation};
}
std::array<QString*, 8> NotifyFields(NotifyTexts& notify) {
    return {&notify.channel, &notify.url,  &notify.token, &notify.chat,
            &notify.method,  &notify.body, &notify.on,    &notify.digestTime};
}
// The settings file's keys of the same texts, which name them to the user.
constexpr const char16_t* kPlanKeys[] = {kSignInWindowKey, kQuietHoursKey, kRefreshVariationKey,
                                         kSiteVariationKey};
// Used to name fields in the change list, and to pick out the token and the URL in NotifyShown.
constexpr const char16_t* kNotifyKeys[] = {kNotifyKey,     kNotifyUrlKey,    kNotifyTokenKey,
                                           kNotifyChatKey, kNotifyMethodKey, kNotifyBodyKey,
                                           kNotifyOnKey,   kDigestTimeKey};

// Reader::text refuses any text holding either character, so every imported text is a single line.
bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Reading a file: the first problem found ends it.
class Reader {
public:
    // Empty while nothing is wrong; ok() is just this test.
    QString problem;

    bool ok() const { return problem.isEmpty(); }
    // Later refusals are dropped, so the message stays the earliest problem even when callers go
    // on reading after it.
    void refuse(const QString& text) {
        if (problem.isEmpty()) problem = text;
    }

    // The first key not in known refuses, naming the key and where it stood; the remaining keys
    // are not checked.
    bool onlyKeys(const QJsonObject& object, const QStringList& known, const QString& where) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.contains(it.key())) {
                //: %1 is the unknown key, %2 where it stands ("the file", "plan").
                refuse(
                    QCoreApplication::translate("lumtrell::SetupFile", "未知的键“%1”（在 %2 中）")
                        .arg(it.key(), where));
                return false;
            }
        }
        return true;
    }

    // A missing key yields an undefined value, which is not a string, so an absent required text
    // such as a rule's "rule" is refused here too.
    std::optional<QString> text(const QJsonValue& value, const QString& where) {
        if (!value.isString()) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 应为文字").arg(where));
            return std::nullopt;
        }
        if (HasLineBreak(value.toString())) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 含有换行").arg(where));
            return std::nullopt;
        }
        return value.toString();
    }

    // An array of at most kSiteCount values, each read by `one`.
    template <typename T, typename Read>
    std::optional<std::array<T, kSiteCount>> perSlot(const QJsonValue& value, const QString& where,
                                                     Read one) {
        // Anything but a JSON array, null included, is refused.
        if (!value.isArray()) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 应为数组").arg(where));
            return std::nullopt;
        }
        const QJsonArray array = value.toArray();
        // The file may hold fewer than kSiteCount entries but never more.
        if (array.size() > kSiteCount) {
            //: %1 names the part, %2 how many entries it has.
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 有 %2 项，最多 8 个站点")
                       .arg(where)
                       .arg(array.size()));
            return std::nullopt;
        }
        // Slots past the array's end keep their default: an empty text or false.
        std::array<T, kSiteCount> read{};
        for (qsizetype i = 0; i < array.size(); ++i) {
            // Entries are named from 1 in messages, e.g. sites[1] for the first.
            const std::optional<T> item =
                one(array.at(i), QStringLiteral("%1[%2]").arg(where).arg(i + 1));
            // The first bad entry ends the whole array; no partly read array is returned.
            if (!item) return std::nullopt;
            read[size_t(i)] = *item;
        }
        return read;
    }

    std::optional<qint32> interval(const QJsonValue& value, const QString& where) {
        // The -1 default only matters for non-numbers, which isDouble refuses anyway. A value must
        // be whole and in 0..32767: 30.0 reads as 30, while 5.5, -1 and 40000 are refused.
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number != std::floor(number) || number < 0 ||
            number > kMaxInterval) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 应为 0 到 32767 的整数")
                       .arg(where));
            return std::nullopt;
        }
        return qint32(number);
    }

    std::optional<SetupRule> rule(const QJsonValue& value, int number) {
        //: A sign-in rule of the file; %1 is its number, from 1.
        const QString where =
            QCoreApplication::translate("lumtrell::SetupFile", "签到规则%1").arg(number);
        if (!value.isObject()) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 应为对象").arg(where));
            return std::nullopt;
        }
        const QJsonObject object = value.toObject();
        if (!onlyKeys(object, {Name(kRuleText), Name(kRuleOwn)}, where)) return std::nullopt;
        SetupRule read;
        const std::optional<QString> text = this->text(object.value(Name(kRuleText)), where);
        if (!text) return std::nullopt;
        read.text = *text;
        // The pass's own parser: a rule it would skip is no rule to import.
        if (const RuleCheck check = CheckSignInRule(read.text); check.sendsNothing) {
            // The rule is refused with the checker's own reason, prefixed with the rule's place.
            refuse(QStringLiteral("%1：%2").arg(where, check.text));
            return std::nullopt;
        }
        const QJsonValue own = object.value(Name(kRuleOwn));
        // A rule without "own" has no settings of its own, and an empty own is returned.
        if (own.isUndefined()) return read;
        if (!own.isObject()) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 的 own 应为对象")
                       .arg(where));
            return std::nullopt;
        }
        // Static, so it is compiled once. It allows 1 to 64 letters, digits or underscores, so a
        // key such as "a.b" or "" is refused.
        static const QRegularExpression keyName(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
        const QJsonObject settings = own.toObject();
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            // The key becomes "<number>.<key>" in the settings file.
            if (!keyName.match(it.key()).hasMatch()) {
                refuse(
                    QCoreApplication::translate("lumtrell::SetupFile",
                                                "%1 的设置名“%2”不可用（只能是字母、数字和下划线）")
                        .arg(where, it.key()));
                return std::nullopt;
            }
            const std::optional<QString> setting =
                this->text(it.value(), QStringLiteral("%1.%2").arg(where, it.key()));
            if (!setting) return std::nullopt;
            // Only the success and failure pattern settings are checked further, by
            // AnswerPatternProblem; other settings are kept as any single-line text.
            const bool pattern = it.key() == QString::fromUtf16(kSuccessPatternKey) ||
                                 it.key() == QString::fromUtf16(kFailurePatternKey);
            if (pattern) {
                if (const std::optional<QString> wrong = AnswerPatternProblem(*setting)) {
                    refuse(QStringLiteral("%1.%2：%3").arg(where, it.key(), *wrong));
                    return std::nullopt;
                }
            }
            read.own.insert(it.key(), *setting);
        }
        return read;
    }

    // An object of texts under the given names; a name left out is empty.
    template <size_t N>
    bool texts(const QJsonValue& value, const QString& where, const char* const (&names)[N],
               const std::array<QString*, N>& into) {
        // A plan or notify part that is not a JSON object is refused as a whole.
        if (!value.isObject()) {
            refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 应为对象").arg(where));
            return false;
        }
        const QJsonObject object = value.toObject();
        QStringList known;
        for (const char* name : names) known << Name(name);
        // An unknown name refuses the part before any field is filled.
        if (!onlyKeys(object, known, where)) return false;
        for (size_t i = 0; i < N; ++i) {
            const QJsonValue field = object.value(Name(names[i]));
            if (field.isUndefined()) continue;
            const std::optional<QString> text =
                this->text(field, QStringLiteral("%1.%2").arg(where, known.at(i)));
            if (!text) return false;
            *into[i] = *text;
        }
        return true;
    }
};

// The address with [from, to) taken out.
QString Cut(const QString& text, qsizetype from, qsizetype to) {
    // e.g. Cut("abcdef", 1, 3) keeps "a" and "def", giving "adef".
    return text.left(from) + text.mid(to);
}

QString Shown(const QString& text) {
    // Empty values show as a placeholder, so an added or removed line is never blank.
    return text.isEmpty() ? QCoreApplication::translate("lumtrell::SetupFile", "（空）") : text;
}

QString RuleShown(const RuleSetting& rule) {
    // A rule shows as its text followed by its own settings as key=value pairs in brackets, e.g.
    // "text  [a=1, b=2]", in the map's iteration order.
    QString shown = rule.text.text;
    QStringList own;
    for (auto it = rule.own.cbegin(); it != rule.own.cend(); ++it)
        own << it.key() + QLatin1Char('=') + it.value();
    if (!own.isEmpty())
        shown += QStringLiteral("  [") + own.join(QStringLiteral(", ")) + QLatin1Char(']');
    return shown;
}

// A notification text as it may be shown: never a secret.
QString NotifyShown(const char16_t* key, const QString& text) {
    // An empty value stays empty, so Compare can still tell added from removed.
    if (text.isEmpty()) return text;
    // Any non-empty token shows as the same placeholder, so the token itself never reaches the
    // preview.
    if (QString::fromUtf16(key) == QString::fromUtf16(kNotifyTokenKey))
        return QCoreApplication::translate("lumtrell::SetupFile", "（令牌，不显示）");
    if (QString::fromUtf16(key) == QString::fromUtf16(kNotifyUrlKey)) {
        const QString bare = WithoutSecret(text);
        // A URL that loses nothing to WithoutSecret is shown whole; otherwise its bare form is
        // shown with a note that more was hidden.
        return bare == text ? text
                            : bare + QCoreApplication::translate("lumtrell::SetupFile",
                                                                 "（另有密钥，不显示）");
    }
    return text;
}

void Compare(QList<SetupChange>& changes, const QString& what, const QString& before,
             const QString& after) {
    // Equal texts give no change; otherwise the kind comes from which side is empty.
    if (before == after) return;
    const SetupChange::Kind kind = before.isEmpty()  ? SetupChange::Kind::Added
                                   : after.isEmpty() ? SetupChange::Kind::Removed
                                                     : SetupChange::Kind::Replaced;
    changes << SetupChange{kind, what, before, after};
}

}  // namespace

QString WithoutSecret(const QString& url) {
    QString bare = url;
    // The query ends at a fragment; a "?" inside the fragment is no query.
    const qsizetype query = bare.indexOf(QLatin1Char('?'));
    const qsizetype fragment = bare.indexOf(QLatin1Char('#'));
    if (query >= 0 && (fragment < 0 || query < fragment)) bare = bare.left(query);
    // user:password@ in the authority.
    const qsizetype scheme = bare.indexOf(QStringLiteral("://"));
    if (scheme >= 0) {
        const qsizetype start = scheme + 3;
        qsizetype end = bare.size();
        // The authority runs from just after "://" to the first "/", "?" or "#", or to the end.
        for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = bare.indexOf(stop, start);
            if (at >= 0) end = std::min(end, at);
        }
        // Finds the last "@" at or before the authority's end; none (-1) or one before start
        // leaves the address as it is.
        const qsizetype user = bare.lastIndexOf(QLatin1Char('@'), end - 1);
        if (user >= start) bare = Cut(bare, start, user + 1);
    }
    return bare;
}

// Every part is filled, so an export holds the whole setup; only notify is altered, and only
// without secrets.
Setup SetupOf(const Settings& settings, bool withSecrets) {
    Setup setup;
    setup.secrets = withSecrets;
    const LumtrellSettings own = LumtrellSettings::Read(settings.own);
    std::array<QString, kSiteCount> sites;
    // The site list always has kSiteCount entries, empty slots included.
    for (int slot = 1; slot <= kSiteCount; ++slot) sites[size_t(slot - 1)] = settings.siteUris[size_t(slot - 1)].text;
    setup.sites = sites;
    setup.siteNames = own.siteNames;
    setup.ownLogin = own.ownLogins;
    setup.refreshMinutes = settings.refreshMinutes;
    setup.siteIntervalSeconds = settings.siteIntervalSeconds;
    std::vector<SetupRule> rules;
    for (const RuleSetting& rule : settings.rules) rules.push_back({rule.text.text, rule.own});
    setup.rules = rules;
    setup.plan = own.plan;
    NotifyTexts notify = own.notify;
    // The token is emptied and the URL loses its query, fragment and user info; on import,
    // WithSetup can take these back from the importing side's settings when the channel matches.
    if (!withSecrets) {
        notify.token.clear();
        notify.url = WithoutSecret(notify.url);
    }
    setup.notify = notify;
    return setup;
}

// "app", "format" and "secrets" are always written, each optional part only when set, under the
// same names ReadSetupJson reads.
QByteArray SetupJson(const Setup& setup) {
    QJsonObject root;
    root.insert(Name(kApp), Name(kSetupAppMarker));
    root.insert(Name(kFormat), kSetupFormat);
    root.insert(Name(kSecrets), setup.secrets);
    const auto array = [](const auto& values) {
        QJsonArray json;
        for (const auto& value : values) json.append(value);
        return json;
    };
    if (setup.sites) root.insert(Name(kSites), array(*setup.sites));
    if (setup.siteNames) root.insert(Name(kSiteNames), array(*setup.siteNames));
    if (setup.ownLogin) root.insert(Name(kOwnLogin), array(*setup.ownLogin));
    if (setup.refreshMinutes) root.insert(Name(kRefresh), *setup.refreshMinutes);
    if (setup.siteIntervalSeconds) root.insert(Name(kSiteInterval), *setup.siteIntervalSeconds);
    if (setup.rules) {
        QJsonArray rules;
        for (const SetupRule& rule : *setup.rules) {
            // Every rule gets an "own" object, which is empty when the rule has none.
            QJsonObject json{{Name(kRuleText), rule.text}};
            QJsonObject own;
            for (auto it = rule.own.cbegin(); it != rule.own.cend(); ++it)
                own.insert(it.key(), it.value());
            json.insert(Name(kRuleOwn), own);
            rules.append(json);
        }
        root.insert(Name(kRules), rules);
    }
    if (setup.plan) {
        // A copy, because PlanFields takes a non-const struct.
        PlanTexts plan = *setup.plan;
        QJsonObject json;
        const auto fields = PlanFields(plan);
        for (size_t i = 0; i < fields.size(); ++i) json.insert(Name(kPlanNames[i]), *fields[i]);
        root.insert(Name(kPlan), json);
    }
    if (setup.notify) {
        NotifyTexts notify = *setup.notify;
        QJsonObject json;
        const auto fields = NotifyFields(notify);
        for (size_t i = 0; i < fields.size(); ++i) json.insert(Name(kNotifyNames[i]), *fields[i]);
        root.insert(Name(kNotify), json);
    }
    // Indented output keeps the file readable by hand.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

SetupRead ReadSetupJson(const QByteArray& bytes) {
    SetupRead result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse error is reported with Qt's reason and the byte offset where parsing stopped.
    if (error.error != QJsonParseError::NoError) {
        //: %1 is the JSON parser's reason, %2 the byte offset where it stopped.
        result.problem =
            QCoreApplication::translate("lumtrell::SetupFile", "不是 JSON 文件：%1（第 %2 字节）")
                .arg(error.errorString())
                .arg(error.offset);
        return result;
    }
    // The marker is checked first: valid JSON without it is refused as some other file.
    if (!document.isObject() ||
        document.object().value(Name(kApp)).toString() != Name(kSetupAppMarker)) {
        result.problem = QCoreApplication::translate(
            "lumtrell::SetupFile", "不是 Lumtrell 的设置文件（缺少 \"app\": \"lumtrell-setup\"）");
        return result;
    }
    const QJsonObject root = document.object();
    const QJsonValue format = root.value(Name(kFormat));
    const double version = format.toDouble(0);
    // format must be a whole number of at least 1, so "2.5", 0 or a string are refused.
    if (!format.isDouble() || version != std::floor(version) || version < 1) {
        result.problem = QCoreApplication::translate("lumtrell::SetupFile",
                                                     "文件的格式版本（format）缺失或不是正整数");
        return result;
    }
    // A format newer than kSetupFormat is refused with a request to update, rather than read in
    // part.
    if (version > kSetupFormat) {
        //: %1 is the file's format version, %2 the newest this program reads.
        result.problem = QCoreApplication::translate(
                             "lumtrell::SetupFile",
                             "文件是更新的格式 %1，本程序只认识到格式 %2；请先更新 Lumtrell")
                             .arg(qint64(version))
                             .arg(kSetupFormat);
        return result;
    }

    Reader reader;
    //: Where an unknown key stands: the file's top level.
    const QString top = QCoreApplication::translate("lumtrell::SetupFile", "文件");
    // An unknown top-level key sets the problem; has() then answers false for every part, so
    // nothing more is read after a refusal.
    reader.onlyKeys(
        root,
        {Name(kApp), Name(kFormat), Name(kSecrets), Name(kSites), Name(kSiteNames), Name(kOwnLogin),
         Name(kRefresh), Name(kSiteInterval), Name(kRules), Name(kPlan), Name(kNotify)},
        top);
    Setup setup;
    // The same stop applies to every later part: once a part refuses, has() skips all that follow.
    const auto has = [&root, &reader](const char* name) {
        return reader.ok() && root.contains(Name(name));
    };
    if (has(kSecrets)) {
        if (root.value(Name(kSecrets)).isBool()) {
            setup.secrets = root.value(Name(kSecrets)).toBool();
        } else {
            reader.refuse(
                QCoreApplication::translate("lumtrell::SetupFile", "secrets 应为 true 或 false"));
        }
    }
    // Wraps reader.text so that perSlot can call it with just a value and a place.
    const auto text = [&reader](const QJsonValue& value, const QString& where) {
        return reader.text(value, where);
    };
    if (has(kSites))
        setup.sites = reader.perSlot<QString>(root.value(Name(kSites)), Name(kSites), text);
    if (has(kSiteNames))
        setup.siteNames =
            reader.perSlot<QString>(root.value(Name(kSiteNames)), Name(kSiteNames), text);
    // Own-login entries must be JSON booleans; 1 or "true" are refused.
    if (has(kOwnLogin)) {
        setup.ownLogin = reader.perSlot<bool>(
            root.value(Name(kOwnLogin)), Name(kOwnLogin),
            [&reader](const QJsonValue& value, const QString& where) {
                if (value.isBool()) return std::optional<bool>(value.toBool());
                reader.refuse(
                    QCoreApplication::translate("lumtrell::SetupFile", "%1 应为 true 或 false")
                        .arg(where));
                return std::optional<bool>();
            });
    }
    if (has(kRefresh))
        setup.refreshMinutes = reader.interval(root.value(Name(kRefresh)), Name(kRefresh));
    if (has(kSiteInterval))
        setup.siteIntervalSeconds =
            reader.interval(root.value(Name(kSiteInterval)), Name(kSiteInterval));
    if (has(kRules)) {
        if (!root.value(Name(kRules)).isArray()) {
            reader.refuse(QCoreApplication::translate("lumtrell::SetupFile", "%1 应为数组")
                              .arg(Name(kRules)));
        } else {
            std::vector<SetupRule> rules;
            const QJsonArray array = root.value(Name(kRules)).toArray();
            // The loop condition checks ok() again, so the first bad rule ends the reading.
            for (qsizetype i = 0; i < array.size() && reader.ok(); ++i) {
                if (const std::optional<SetupRule> rule = reader.rule(array.at(i), int(i + 1)))
                    rules.push_back(*rule);
            }
            setup.rules = rules;
        }
    }
    if (has(kPlan)) {
        PlanTexts plan;
        if (reader.texts(root.value(Name(kPlan)), Name(kPlan), kPlanNames, PlanFields(plan))) {
            RunPlan read;
            // ReadPlan checks the texts as the settings would; its problem is refused with "plan"
            // in front of it.
            if (const QString wrong = ReadPlan(plan, read); !wrong.isEmpty()) {
                reader.refuse(QStringLiteral("%1：%2").arg(Name(kPlan), wrong));
            }
            setup.plan = plan;
        }
    }
    if (has(kNotify)) {
        NotifyTexts notify;
        if (reader.texts(root.value(Name(kNotify)), Name(kNotify), kNotifyNames,
                         NotifyFields(notify))) {
            // A value the settings would refuse is refused here; a channel that lacks its
            // token is not, since a file without secrets lacks it by design.
            for (const SettingProblem& wrong : ReadNotifySettings(notify).problems) {
                // Only problems that name a key refuse the file; problems with an empty key are
                // passed over.
                if (!wrong.key.isEmpty())
                    reader.refuse(QStringLiteral("%1：%2").arg(Name(kNotify), wrong.text));
            }
            setup.notify = notify;
            // A secret in the file is the file's, whatever "secrets" says.
            if (HoldsNotifySecret(notify)) setup.secrets = true;
        }
    }
    // Any refusal discards the whole setup, and the result holds only the first problem.
    if (!reader.ok()) {
        result.problem = reader.problem;
        return result;
    }
    result.setup = setup;
    return result;
}

SetupRead ReadSetupFile(const QString& path) {
    SetupRead result;
    const QFileInfo info(path);
    // Existence, kind and size are checked before the file is opened, so a folder or an oversized
    // file is never read. Sizes in the message are whole MB, rounded down.
    if (!info.exists()) {
        result.problem = QCoreApplication::translate("lumtrell::SetupFile", "文件不存在");
    } else if (!info.isFile()) {
        result.problem = QCoreApplication::translate("lumtrell::SetupFile", "不是普通文件");
    } else if (info.size() > kMaxSetupFileBytes) {
        //: %1 is the file's size in MB, %2 the largest size read.
        result.problem = QCoreApplication::translate("lumtrell::SetupFile",
                                                     "文件太大（%1 MB），设置文件最多 %2 MB")
                             .arg(info.size() / (1024 * 1024))
                             .arg(kMaxSetupFileBytes / (1024 * 1024));
    }
    if (!result.problem.isEmpty()) return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = QCoreApplication::translate("lumtrell::SetupFile", "无法读取：%1")
                             .arg(file.errorString());
        return result;
    }
    // The size may have grown since it was looked at: never more than the bound is read.
    const QByteArray bytes = file.read(kMaxSetupFileBytes + 1);
    // Reading one byte past the bound tells a file that grew too long from one exactly at the
    // bound.
    if (bytes.size() > kMaxSetupFileBytes) {
        result.problem =
            QCoreApplication::translate("lumtrell::SetupFile", "文件太大，设置文件最多 %1 MB")
                .arg(kMaxSetupFileBytes / (1024 * 1024));
        return result;
    }
    return ReadSetupJson(bytes);
}

namespace {

// Whether the file at path is a setup file, however broken: one an export may replace.
bool IsSetupFile(const QString& path) {
    QFile file(path);
    // A file too big to check, or one that cannot be opened, counts as no setup file and so is not
    // replaced.
    if (QFileInfo(path).size() > kMaxSetupFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxSetupFileBytes));
    // Only the marker is checked; invalid JSON yields a null document whose object is empty, so it
    // has no marker.
    return document.object().value(Name(kApp)).toString() == Name(kSetupAppMarker);
}

}  // namespace

QString WriteSetupFile(const QString& path, const Setup& setup) {
    const QFileInfo info(path);
    // A folder gets its own message before the check below, which would refuse it too.
    if (info.isDir()) return QCoreApplication::translate("lumtrell::SetupFile", "这是一个文件夹");
    // An export replaces an earlier export only: a slip of the path must not cost the
    // settings file, or any other file, its content.
    if (info.exists() && (!info.isFile() || !IsSetupFile(path)))
        return QCoreApplication::translate("lumtrell::SetupFile",
                                           "已有同名文件，且不是 Lumtrell 设置文件，不会覆盖它");
    // Like the settings file, it holds forum addresses and post data: the user's alone.
    const std::optional<QString> failed = WriteFileAtomically(
        path, SetupJson(setup), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An empty string means the file was written; otherwise it is WriteFileAtomically's message.
    return failed.value_or(QString());
}

// Starts from a copy of the current settings and changes only the parts the setup holds.
Settings WithSetup(const Settings& settings, const Setup& setup) {
    Settings result = settings;
    if (setup.sites) {
        for (size_t i = 0; i < size_t(kSiteCount); ++i)
            result.siteUris[i] = settings.siteUris[i].edited((*setup.sites)[i]);
    }
    // A number that changes is no longer the text it was read from.
    if (setup.refreshMinutes && *setup.refreshMinutes != result.refreshMinutes) {
        result.refreshMinutes = *setup.refreshMinutes;
        result.refreshText.clear();
    }
    if (setup.siteIntervalSeconds && *setup.siteIntervalSeconds != result.siteIntervalSeconds) {
        result.siteIntervalSeconds = *setup.siteIntervalSeconds;
        result.siteIntervalText.clear();
    }
    if (setup.rules) {
        // The rule list is replaced as a whole, by position: rule i of the file takes the place of
        // rule i here, and current rules beyond the file's count are dropped.
        result.rules.clear();
        for (size_t i = 0; i < setup.rules->size(); ++i) {
            const SetupRule& rule = (*setup.rules)[i];
            RuleSetting setting;
            // A rule in the place of one of the same text keeps that one's bytes.
            setting.text = i < settings.rules.size() ? settings.rules[i].text.edited(rule.text)
                                                     : SettingText(rule.text);
            setting.own = rule.own;
            result.rules.push_back(setting);
        }
    }
    // Read from the original settings' own part, changed below, then written into result.own.
    LumtrellSettings own = LumtrellSettings::Read(settings.own);
    if (setup.siteNames) {
        for (size_t i = 0; i < size_t(kSiteCount); ++i)
            own.siteNames[i] = CleanSiteName((*setup.siteNames)[i]);
    }
    if (setup.plan) own.plan = *setup.plan;
    if (setup.notify) {
        const NotifyTexts was = own.notify;
        NotifyTexts notify = *setup.notify;
        if (!setup.secrets) {
            const auto channel = [](const QString& text) {
                // A blank channel counts as "off", so an empty channel and "off" match.
                return ChannelOfKeyword(text.trimmed().isEmpty() ? QStringLiteral("off") : text);
            };
            if (channel(notify.channel) == channel(was.channel)) {
                notify.token = was.token;
                // Both sides are trimmed, so surrounding spaces do not stop the match.
                if (WithoutSecret(was.url.trimmed()) == notify.url.trimmed()) notify.url = was.url;
            }
        }
        own.notify = notify;
    }
    if (setup.ownLogin) own.ownLogins = *setup.ownLogin;
    own.WriteTo(result.own);
    return result;
}

// Compares two whole settings rather than the file, so the preview shows what WithSetup actually
// does, tokens kept from this side included.
QList<SetupChange> SetupChanges(const Settings& before, const Settings& after) {
    QList<SetupChange> changes;
    const LumtrellSettings was = LumtrellSettings::Read(before.own);
    const LumtrellSettings is = LumtrellSettings::Read(after.own);
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        const size_t i = size_t(slot - 1);
        //: %1 is "站点N".
        Compare(changes,
                QCoreApplication::translate("lumtrell::SetupFile", "%1 地址")
                    .arg(NumberedSiteLabel(slot)),
                before.siteUris[i].text, after.siteUris[i].text);
        Compare(changes,
                QCoreApplication::translate("lumtrell::SetupFile", "%1 名称")
                    .arg(NumberedSiteLabel(slot)),
                was.siteNames[i], is.siteNames[i]);
        const bool ownBefore = was.ownLogins[i];
        const bool ownAfter = is.ownLogins[i];
        // A change of this flag is always shown as Replaced, from one yes/no text to the other.
        if (ownBefore != ownAfter) {
            changes << SetupChange{
                SetupChange::Kind::Replaced,
                QCoreApplication::translate("lumtrell::SetupFile", "%1 独立登录")
                    .arg(NumberedSiteLabel(slot)),
                ownBefore ? QCoreApplication::translate("lumtrell::SetupFile", "是")
                          : QCoreApplication::translate("lumtrell::SetupFile", "否"),
                ownAfter ? QCoreApplication::translate("lumtrell::SetupFile", "是")
                         : QCoreApplication::translate("lumtrell::SetupFile", "否")};
        }
    }
    if (before.refreshMinutes != after.refreshMinutes) {
        changes << SetupChange{
            SetupChange::Kind::Replaced,
            QCoreApplication::translate("lumtrell::SetupFile", "刷新间隔（分钟）"),
            QString::number(before.refreshMinutes), QString::number(after.refreshMinutes)};
    }
    if (before.siteIntervalSeconds != after.siteIntervalSeconds) {
        changes << SetupChange{SetupChange::Kind::Replaced,
                               QCoreApplication::translate("lumtrell::SetupFile", "站点间隔（秒）"),
                               QString::number(before.siteIntervalSeconds),
                               QString::number(after.siteIntervalSeconds)};
    }
    // Rules are compared by position up to the longer list; a rule present on only one side shows
    // as added or removed.
    const size_t rules = std::max(before.rules.size(), after.rules.size());
    for (size_t i = 0; i < rules; ++i) {
        const QString shownBefore =
            i < before.rules.size() ? RuleShown(before.rules[i]) : QString();
        const QString shownAfter = i < after.rules.size() ? RuleShown(after.rules[i]) : QString();
        Compare(changes,
                QCoreApplication::translate("lumtrell::SetupFile", "签到规则%1").arg(i + 1),
                shownBefore, shownAfter);
    }
    PlanTexts planBefore = was.plan;
    PlanTexts planAfter = is.plan;
    // 4 and 8 are the sizes of the PlanFields and NotifyFields arrays.
    for (size_t i = 0; i < 4; ++i) {
        Compare(changes,
                QCoreApplication::translate("lumtrell::SetupFile", "计划：%1")
                    .arg(QString::fromUtf16(kPlanKeys[i])),
                *PlanFields(planBefore)[i], *PlanFields(planAfter)[i]);
    }
    NotifyTexts notifyBefore = was.notify;
    NotifyTexts notifyAfter = is.notify;
    for (size_t i = 0; i < 8; ++i) {
        const QString& textBefore = *NotifyFields(notifyBefore)[i];
        const QString& textAfter = *NotifyFields(notifyAfter)[i];
        // Compared on the real texts, so a hidden secret that changed still counts as a change.
        if (textBefore == textAfter) continue;
        const QString what = QCoreApplication::translate("lumtrell::SetupFile", "通知：%1")
                                 .arg(QString::fromUtf16(kNotifyKeys[i]));
        QString shownBefore = NotifyShown(kNotifyKeys[i], textBefore);
        QString shownAfter = NotifyShown(kNotifyKeys[i], textAfter);
        // Two secrets that differ read the same when hidden.
        if (shownBefore == shownAfter)
            shownAfter += QCoreApplication::translate("lumtrell::SetupFile", "（已更换）");
        Compare(changes, what, shownBefore, shownAfter);
    }
    return changes;
}

QString SetupChangeText(const SetupChange& change) {
    switch (change.kind) {
        case SetupChange::Kind::Added:
            //: One change of an import: what, and its new value.
            return QCoreApplication::translate("lumtrell::SetupFile", "新增 %1：%2")
                .arg(change.what, Shown(change.after));
        case SetupChange::Kind::Removed:
            return QCoreApplication::translate("lumtrell::SetupFile", "删除 %1：%2")
                .arg(change.what, Shown(change.before));
        case SetupChange::Kind::Replaced:
            // Replaced falls through to the shared line below, which also serves any kind not
            // listed here.
            break;
    }
    return QCoreApplication::translate("lumtrell::SetupFile", "替换 %1：%2 → %3")
        .arg(change.what, Shown(change.before), Shown(change.after));
}

// Only the notify part of the own settings is looked at.
bool SettingsHoldSecret(const Settings& settings) {
    return HoldsNotifySecret(LumtrellSettings::Read(settings.own).notify);
}

}  // namespace lumtrell
