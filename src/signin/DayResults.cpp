/*
 * Keeps each sign-in rule's progress for the current day in an INI file, so that a restart on the
 * same day picks up where the run left off. DayResultsBytes and ReadDayResults turn a list of kept
 * results into the file's bytes and back, and each result is tied to its rule by a hash of the
 * rule's text. DayResultsKeeper reads the file once when it is built. It then hands kept results
 * to rules whenever the rule model is reset or gains rows, and rewrites the file when rule data
 * changes or rows are removed.
 */
#include "signin/DayResults.h"

#include <QCryptographicHash>
#include <QDir>
#include <algorithm>

#include "config/IniDocument.h"
#include "config/OwnFile.h"
#include "signin/SignInRuleModel.h"

namespace lumtrell {

namespace {

constexpr char kDaySection[] = "day";
constexpr char kDateKey[] = "date";

// The verdicts as the file writes them: words that never change with the language.
constexpr std::pair<Verdict, const char*> kVerdictWords[] = {
    {Verdict::SignedIn, "signed-in"},   {Verdict::AlreadySigned, "already-signed"},
    {Verdict::SignedOut, "signed-out"}, {Verdict::NeedsCheck, "needs-check"},
    {Verdict::NetworkError, "network-error"}, {Verdict::Failed, "failed"},
    {Verdict::Unknown, "unknown"},
};

// A verdict missing from the table gives an empty word, which VerdictOf maps back to nullopt, so
// such a result is dropped on reading.
QByteArray WordOf(Verdict verdict) {
    for (const auto& [v, word] : kVerdictWords)
        if (v == verdict) return word;
    return {};
}

std::optional<Verdict> VerdictOf(const QByteArray& word) {
    for (const auto& [v, w] : kVerdictWords)
        if (word == w) return v;
    return std::nullopt;
}

// An invalid time is written as an empty value, and TimeOf reads that back as an invalid
// QDateTime.
QByteArray TimeBytes(const QDateTime& at) {
    return at.isValid() ? at.toString(Qt::ISODate).toLatin1() : QByteArray();
}

QDateTime TimeOf(const QByteArray& bytes) { return QDateTime::fromString(QString::fromLatin1(bytes), Qt::ISODate); }

// A text on one line of the file, at most `length` characters.
QByteArray OneLine(const IniDocument& doc, const QString& text, int length) {
    return doc.encode(text.simplified().left(length));
}

QByteArray SectionOf(int n) { return "rule" + QByteArray::number(n); }

}  // namespace

// Two rules with the same text get the same key; 24 hex digits keep 96 bits of the SHA-256 hash.
QString RuleResultKey(const QString& ruleText) {
    return QString::fromLatin1(
        QCryptographicHash::hash(ruleText.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QByteArray DayResultsBytes(const std::vector<KeptResult>& results) {
    // UTF-8, said by its byte-order mark, so that the reasons and answers read as written.
    IniDocument doc = IniDocument::fromBytes(QByteArray("\xEF\xBB\xBF"));
    // The date is taken from the first result only, so callers pass results of a single day. With
    // no results the date is empty, and ReadDayResults then never matches today.
    const QDate day = results.empty() ? QDate() : results.front().progress.day;
    doc.setValue(kDaySection, kDateKey, day.toString(Qt::ISODate).toLatin1());
    // Section numbers count only the results that are written, so they run 1, 2, 3 without gaps,
    // which the reading loop relies on.
    int n = 0;
    for (const KeptResult& result : results) {
        const RuleProgress& p = result.progress;
        if (!p.last) continue;
        const QByteArray section = SectionOf(++n);
        doc.setValue(section, "key", result.key.toLatin1());
        doc.setValue(section, "verdict", WordOf(*p.last));
        doc.setValue(section, "reason", OneLine(doc, p.reason, 200));
        doc.setValue(section, "answer", OneLine(doc, p.answer, 200));
        doc.setValue(section, "at", TimeBytes(p.lastAt));
        doc.setValue(section, "tries", QByteArray::number(p.tries));
        doc.setValue(section, "network-errors", QByteArray::number(p.networkErrors));
        doc.setValue(section, "unknowns", QByteArray::number(p.unknowns));
        doc.setValue(section, "next-try", TimeBytes(p.nextTryAt));
        doc.setValue(section, "signed-in-at", TimeBytes(p.signedInAt));
    }
    return doc.toBytes();
}

std::vector<KeptResult> ReadDayResults(const QByteArray& bytes, const QDate& today, const QDateTime& now,
                                       qint64 nowMs) {
    const IniDocument doc = IniDocument::fromBytes(bytes);
    std::vector<KeptResult> results;
    // A file from another day, or one without a date, gives no results at all.
    if (QDate::fromString(QString::fromLatin1(doc.value(kDaySection, kDateKey).trimmed()), Qt::ISODate) != today)
        return results;
    // Reading stops at the first missing section number, so any sections after a gap are ignored.
    for (int n = 1; doc.hasSection(SectionOf(n)); ++n) {
        const QByteArray section = SectionOf(n);
        const auto number = [&](const char* key) {
            // A missing or unreadable number reads as 0, and any value above kMaxTriesPerDay is
            // cut down to it.
            return std::clamp(doc.value(section, key).trimmed().toInt(), 0, kMaxTriesPerDay);
        };
        KeptResult result;
        result.key = QString::fromLatin1(doc.value(section, "key").trimmed());
        RuleProgress& p = result.progress;
        p.last = VerdictOf(doc.value(section, "verdict").trimmed());
        p.lastAt = TimeOf(doc.value(section, "at").trimmed());
        // A result with no key, an unknown verdict, or a last try that was not today is skipped.
        if (result.key.isEmpty() || !p.last || p.lastAt.date() != today) continue;
        p.day = today;
        p.reason = doc.decode(doc.value(section, "reason"));
        p.answer = doc.decode(doc.value(section, "answer"));
        // A try was made, or there would be no verdict.
        p.tries = std::max(number("tries"), 1);
        p.networkErrors = number("network-errors");
        p.unknowns = number("unknowns");
        p.signedInAt = TimeOf(doc.value(section, "signed-in-at").trimmed());
        p.nextTryAt = TimeOf(doc.value(section, "next-try").trimmed());
        // The saved wall-clock time is turned into the run clock's milliseconds. With nowMs 5000
        // and nextTryAt 90 s ahead, nextTryMs is 95000; a time already past gives 5000, so the
        // retry is due at once.
        if (p.nextTryAt.isValid()) p.nextTryMs = nowMs + std::max<qint64>(0, now.msecsTo(p.nextTryAt));
        results.push_back(std::move(result));
    }
    return results;
}

QString DayResultsPath(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("signin-results.ini")); }

DayResultsKeeper::DayResultsKeeper(SignInRuleModel& rules, RunClock& clock, QString path, QObject* parent)
    : QObject(parent), rules_(rules), clock_(clock), path_(std::move(path)) {
    if (!path_.isEmpty()) {
        if (const std::optional<QByteArray> bytes =
                ReadOwnSmallFile(path_, "the day's earlier sign-ins are not known")) {
            kept_ = ReadDayResults(*bytes, clock_.now().date(), clock_.now(), clock_.elapsedMs());
            // Remembering the bytes read means the first Keep does not rewrite a file whose
            // content has not changed.
            written_ = *bytes;
        }
    }
    connect(&rules_, &SignInRuleModel::modelReset, this, &DayResultsKeeper::Apply);
    connect(&rules_, &SignInRuleModel::rowsInserted, this, &DayResultsKeeper::Apply);
    connect(&rules_, &SignInRuleModel::dataChanged, this, &DayResultsKeeper::Keep);
    connect(&rules_, &SignInRuleModel::rowsRemoved, this, &DayResultsKeeper::Keep);
    Apply();
}

void DayResultsKeeper::Apply() {
    const QDate today = clock_.now().date();
    std::vector<bool> used(kept_.size(), false);
    // What the rules tried today in this run hold is theirs; a kept result goes to the first
    // rule with its text that holds none, so that two rules of one text keep one each.
    std::vector<int> open;
    for (int i = 0; i < rules_.count(); ++i) {
        const RuleProgress progress = rules_.progressAt(i);
        const QString key = RuleResultKey(rules_.textAt(i));
        // A rule that already has today's verdict in this run keeps it. The first pass uses up one
        // kept result with its key, so another rule of the same text cannot receive that result as
        // well.
        if (progress.day == today && progress.last) {
            for (size_t k = 0; k < kept_.size(); ++k) {
                if (!used[k] && kept_[k].key == key) {
                    used[k] = true;
                    break;
                }
            }
        } else {
            open.push_back(i);
        }
    }
    // Keep returns while this flag is set, so a Keep called during setProgressAt cannot replace
    // kept_ while this loop is still reading it.
    applying_ = true;
    for (int i : open) {
        const QString key = RuleResultKey(rules_.textAt(i));
        for (size_t k = 0; k < kept_.size(); ++k) {
            if (used[k] || kept_[k].key != key || kept_[k].progress.day != today) continue;
            used[k] = true;
            rules_.setProgressAt(i, kept_[k].progress);
            break;
        }
    }
    applying_ = false;
}

void DayResultsKeeper::Keep() {
    if (applying_) return;
    const QDate today = clock_.now().date();
    std::vector<KeptResult> results;
    for (int i = 0; i < rules_.count(); ++i) {
        const RuleProgress progress = rules_.progressAt(i);
        if (progress.day == today && progress.last) results.push_back({RuleResultKey(rules_.textAt(i)), progress});
    }
    kept_ = results;
    const QByteArray bytes = DayResultsBytes(results);
    // When the bytes are unchanged the file is not written again. When writing fails, written_
    // keeps its old value, so the next Keep tries again.
    if (bytes == written_) return;
    if (!path_.isEmpty() && !ReplaceOwnFile(path_, bytes, "the day's sign-ins are kept until the program ends"))
        return;
    written_ = bytes;
}

}  // namespace lumtrell
