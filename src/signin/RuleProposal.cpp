/*
 * Turns one recorded request into a proposed sign-in rule: a rule line, an optional script request
 * and a preview. Each request value that equals a named page value is replaced with a {name}
 * placeholder. ProposeRule first refuses requests to another host, multipart uploads and oversized
 * bodies. It then rewrites the address query and the body, either urlencoded pairs or JSON
 * strings, through the placeholder helpers, which share one names list in first-seen order.
 * LikelySignIn reuses the same helpers only to tell whether a request carries any page value, and
 * scores each request to pick one.
 */
#include "signin/RuleProposal.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QUrlQuery>

namespace lumtrell {

namespace {

// The page element whose value this is: one of the field's own name first, else the first.
std::optional<QString> PageNameOf(const QString& value, const QString& fieldName, const QList<PageValue>& page) {
    // Values shorter than kShortestPageValue never match. Among matches, an element named like the
    // field wins at once. Example: with page elements token=abcd and csrf=abcd, the field "csrf"
    // gets "csrf", while the field "x" gets "token", the first match.
    if (value.size() < kShortestPageValue) return std::nullopt;
    std::optional<QString> found;
    for (const PageValue& element : page) {
        // Elements whose names could not be written as a placeholder are skipped, so every name
        // returned passes IsPlaceholderName.
        if (element.value != value || !IsPlaceholderName(element.name)) continue;
        if (element.name == fieldName) return element.name;
        if (!found) found = element.name;
    }
    return found;
}

// Turns '+' into a space before percent-decoding, so "a+b%2B" gives "a b+". Decoding first would
// turn %2B into a '+' that then became a space.
QString Decoded(const QString& text) {
    QString plus = text;
    plus.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(plus.toUtf8());
}

// "a=1&b=2" with each value that is a page's replaced by its placeholder; the rest as sent.
QString WithPlaceholders(const QString& pairs, const QList<PageValue>& page, QStringList& names) {
    QStringList out;
    // Pairs without '=' and pairs whose value matches no page element are copied byte for byte.
    // Matching uses the decoded key and value, but the key is written back in its original
    // encoding.
    for (const QString& pair : pairs.split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0) {
            out << pair;
            continue;
        }
        const QString field = Decoded(pair.left(equals));
        const std::optional<QString> name = PageNameOf(Decoded(pair.mid(equals + 1)), field, page);
        if (!name) {
            out << pair;
            continue;
        }
        // names is shared with the other rewriters, so one ordered list without duplicates covers
        // the address, the body and the headers.
        if (!names.contains(*name)) names << *name;
        out << pair.left(equals + 1) + QLatin1Char('{') + *name + QLatin1Char('}');
    }
    return out.join(QLatin1Char('&'));
}

// The address with its query values that are the page's replaced.
QString AddressWithPlaceholders(const QString& address, const QList<PageValue>& page, QStringList& names) {
    // Only the query between '?' and an optional '#' is rewritten. Example: "/s?u=abcd#x" with the
    // page value u=abcd becomes "/s?u={u}#x".
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    if (question < 0) return address;
    const qsizetype hash = address.indexOf(QLatin1Char('#'), question);
    const QString query = address.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
    return address.left(question + 1) + WithPlaceholders(query, page, names) +
           (hash < 0 ? QString() : address.mid(hash));
}

bool IsJson(const SeenRequest& request) {
    // A declared type containing "json" decides at once. Otherwise a trimmed body starting with
    // '{' or '[' counts only if it parses, so a form body that merely begins with a brace stays a
    // form.
    if (request.contentType.contains(QStringLiteral("json"), Qt::CaseInsensitive)) return true;
    const QString text = request.body.trimmed();
    if (!text.startsWith(QLatin1Char('{')) && !text.startsWith(QLatin1Char('['))) return false;
    QJsonParseError error{};
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

// The JSON text with every string that is a page's value replaced by its placeholder.
QString JsonWithPlaceholders(const QString& json, const QList<PageValue>& page, QStringList& names) {
    // Works on the raw text rather than a parsed tree, so formatting and key order are kept; every
    // occurrence of a matching quoted string is replaced.
    QString out = json;
    for (const PageValue& element : page) {
        if (element.value.size() < kShortestPageValue || !IsPlaceholderName(element.name)) continue;
        // quoted is the value in this code's own escaping; plain below is the same string after a
        // round trip through QJsonDocument. The brackets make a one-element array so the string
        // parses as a document.
        const QString quoted = QLatin1Char('"') + JsonStringEscaped(element.value) + QLatin1Char('"');
        // The escape of "<" and ">" is the rule line's; a page sends them as they are.
        QString plain = QString::fromUtf8(QJsonDocument::fromJson(
            (QStringLiteral("[") + quoted + QStringLiteral("]")).toUtf8()).toJson(QJsonDocument::Compact));
        // Strips the array brackets again, e.g. ["a<b"] leaves "a<b" in quotes.
        plain = plain.mid(1, plain.size() - 2);
        // A name is recorded only when its form was actually found. When both forms are equal, the
        // second pass finds nothing left to replace.
        for (const QString& form : {quoted, plain}) {
            if (!out.contains(form)) continue;
            out.replace(form, QStringLiteral("\"{") + element.name + QStringLiteral("}\""));
            if (!names.contains(element.name)) names << element.name;
        }
    }
    return out;
}

bool SameSite(const QUrl& a, const QUrl& b) {
    // Hosts compare case-insensitively; scheme and port are ignored. An address with no host never
    // counts as the same site.
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && !a.host().isEmpty();
}

QString KindWord(SeenRequest::Kind kind) {
    switch (kind) {
        case SeenRequest::Kind::Form: return QCoreApplication::translate("lumtrell::RuleProposal", "表单");
        case SeenRequest::Kind::Fetch: return QStringLiteral("fetch");
        case SeenRequest::Kind::Xhr: return QStringLiteral("XHR");
        case SeenRequest::Kind::Beacon: return QStringLiteral("beacon");
    }
    // Reached only for a value outside the four enumerators, since each listed kind returns in the
    // switch.
    return QString();
}

}  // namespace

RuleProposal ProposeRule(const SeenRequest& request, const QList<PageValue>& page, int site,
                         const QUrl& siteUrl) {
    RuleProposal proposal;
    // Set before any refusal, so the left-out password fields are reported even when no rule is
    // made.
    proposal.leftOut = request.passwordFields;
    const QUrl url(request.address);
    // The refusals run in this order, so a multipart upload to another host reports the host.
    if (!SameSite(url, siteUrl)) {
        proposal.why = QCoreApplication::translate("lumtrell::RuleProposal", "请求发往其他网站（%1），未生成规则").arg(url.host());
        return proposal;
    }
    if (request.multipart) {
        proposal.why = QCoreApplication::translate("lumtrell::RuleProposal", "请求是文件上传（multipart），无法录制为规则");
        return proposal;
    }
    if (request.bodyBytes > kLargestRecordedBody) {
        proposal.why = QCoreApplication::translate("lumtrell::RuleProposal", "请求体超过 8 KB，未生成规则");
        return proposal;
    }
    QStringList names;
    // The address is rewritten before the body and the headers, so query placeholders come first
    // in proposal.placeholders.
    const QString address = AddressWithPlaceholders(request.address, page, names);
    const bool get = request.method == QLatin1String("GET");
    const bool json = request.hasBody && IsJson(request);
    // A request without a body yields an empty body. A JSON body has < and > escaped for the rule
    // line only after its placeholders are in.
    const QString body = !request.hasBody ? QString()
                         : json          ? JsonForRuleLine(JsonWithPlaceholders(request.body, page, names))
                                         : WithPlaceholders(request.body, page, names);
    ScriptRule script;
    bool scripted = request.kind != SeenRequest::Kind::Form;
    // A navigation rule has one variable: a form that needs more goes as a script request.
    if (!scripted && names.size() > 1) scripted = true;
    if (scripted) {
        // The method is kept only when it is neither GET nor POST, since BuildScriptRequest
        // derives those from the line's G or P.
        script.body = json ? BodyKind::Json : BodyKind::Form;
        if (request.method != QLatin1String("GET") && request.method != QLatin1String("POST"))
            script.method = request.method;
        // A Content-Type matching the body kind the script sets itself is dropped, as is any
        // Content-Type on a bodyless request. Headers that ParseHeaderLine refuses, such as
        // Cookie, are skipped. A value equal to a page value is matched by value alone and becomes
        // a placeholder.
        for (const auto& [name, value] : request.headers) {
            if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
                const bool usual = json ? value.contains(QStringLiteral("json"), Qt::CaseInsensitive)
                                        : value.contains(QStringLiteral("urlencoded"), Qt::CaseInsensitive);
                if (usual || !request.hasBody) continue;
            }
            const QString line = name + QStringLiteral(": ") + value;
            if (!ParseHeaderLine(line)) continue;
            const std::optional<QString> from = PageNameOf(value, QString(), page);
            if (from && !names.contains(*from)) names << *from;
            script.headers << (from ? name + QStringLiteral(": {") + *from + QLatin1Char('}') : line);
        }
        proposal.script = script;
    }
    // Any non-GET request with a body gets a P line, and so does a bodyless non-GET form. A
    // bodyless non-GET script request gets a G line and carries its verb in script.method.
    // Example: a DELETE fetch with no body gives "G@3#addr" with method DELETE.
    const bool postLine = !get && (request.hasBody || !scripted);
    // The address and body go in through one multi-argument arg call, so percent escapes such as
    // "%3D" in the address are not taken as markers for the body.
    proposal.ruleText = postLine ? QStringLiteral("P@%1#%2<%3>").arg(site).arg(address, body)
                                 : QStringLiteral("G@%1#%2").arg(site).arg(address);
    proposal.placeholders = names;
    proposal.made = true;

    // Laid out like an HTTP request: request line, script headers, the Content-Type that
    // BuildScriptRequest would add, then a blank line and the body. A GET's body is never shown,
    // matching the G line.
    QStringList preview;
    preview << request.method + QLatin1Char(' ') + address;
    if (scripted) {
        for (const QString& line : script.headers) preview << line;
        if (request.hasBody && !get) {
            preview << QStringLiteral("Content-Type: ") +
                           (json ? QStringLiteral("application/json")
                                 : QStringLiteral("application/x-www-form-urlencoded"));
        }
    }
    if (!body.isEmpty() && !get) preview << QString() << body;
    proposal.preview = preview.join(QLatin1Char('\n'));
    return proposal;
}

// Each request starts at 1, gains 4 for the same host and 2 for any method but GET, loses 3 as a
// beacon, and gains 3 if any page value appears anywhere in it. Example: a same-site POST carrying
// a token scores 10; a same-site GET beacon with no page value scores 2.
int LikelySignIn(const QList<SeenRequest>& requests, const QList<PageValue>& page, const QUrl& siteUrl) {
    int best = -1;
    int bestScore = 0;
    for (int i = 0; i < requests.size(); ++i) {
        const SeenRequest& request = requests[i];
        int score = 1;
        if (SameSite(QUrl(request.address), siteUrl)) score += 4;
        if (request.kind == SeenRequest::Kind::Beacon) score -= 3;
        if (request.method != QLatin1String("GET")) score += 2;
        QStringList names;
        AddressWithPlaceholders(request.address, page, names);
        if (request.hasBody) {
            if (IsJson(request)) JsonWithPlaceholders(request.body, page, names);
            else WithPlaceholders(request.body, page, names);
        }
        for (const auto& header : request.headers) {
            // Only whether names is empty matters here, so header names go in unchecked for
            // duplicates.
            if (PageNameOf(header.second, QString(), page)) names << header.first;
        }
        if (!names.isEmpty()) score += 3;
        // Strict > keeps the earliest of equal scores. Any non-empty list yields an index, so -1
        // comes only from an empty list.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

QString SeenRequestLine(const SeenRequest& request) {
    return QStringLiteral("%1 %2 (%3)").arg(request.method, request.address, KindWord(request.kind));
}

}  // namespace lumtrell
