/*
 * Stores, checks and fills the script-request part of a sign-in rule. ScriptRuleFromSettings and
 * WriteScriptRule map a ScriptRule to and from a flat settings map, with headers under numbered
 * keys. At run time, BuildScriptRequest picks the method and drops header lines that
 * ParseHeaderLine refuses. It then fills {name} placeholders in the address, headers and body,
 * each through an encoder suited to where the value lands. Placeholder names match
 * case-insensitively, in ASCII only.
 */
#include "signin/ScriptRule.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace lumtrell {

namespace {

const QRegularExpression& PlaceholderPattern() {
    // Names are letters, digits and _ : . -; braces around anything else stay as literal text. For
    // example, "{csrf_token}" matches but "{a b}" does not.
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z0-9_:.\\-]+)\\}"));
    return pattern;
}

bool IsToken(const QString& text) {
    // The '+' makes an empty string fail as well.
    static const QRegularExpression token(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z\\-]+$"));
    return token.match(text).hasMatch();
}

// The request headers that the browser sets itself and a script may not.
bool IsBrowsersHeader(const QString& name) {
    static const QStringList kept = {
        QStringLiteral("accept-charset"), QStringLiteral("accept-encoding"),
        QStringLiteral("access-control-request-headers"), QStringLiteral("access-control-request-method"),
        QStringLiteral("connection"), QStringLiteral("content-length"), QStringLiteral("cookie"),
        QStringLiteral("cookie2"), QStringLiteral("date"), QStringLiteral("dnt"), QStringLiteral("expect"),
        QStringLiteral("host"), QStringLiteral("keep-alive"), QStringLiteral("origin"),
        QStringLiteral("referer"), QStringLiteral("te"), QStringLiteral("trailer"),
        QStringLiteral("transfer-encoding"), QStringLiteral("upgrade"), QStringLiteral("via")};
    const QString lower = name.toLower();
    // Compared in lower case, so "Cookie" and "COOKIE" are both refused, as is any name starting
    // with proxy- or sec-.
    return kept.contains(lower) || lower.startsWith(QStringLiteral("proxy-")) ||
           lower.startsWith(QStringLiteral("sec-"));
}

QString PercentEncoded(const QString& value, bool spaceAsPlus) {
    QString out;
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        // Only unreserved characters pass; every other UTF-8 byte becomes %XX in upper case. So
        // "é" gives "%C3%A9", and "a b" gives "a+b" for a form but "a%20b" for a URL.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += QLatin1Char(char(c));
        } else if (c == ' ' && spaceAsPlus) {
            out += QLatin1Char('+');
        } else {
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString AsciiLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        // Only A–Z change, so matching does not depend on locale and non-ASCII letters must match
        // exactly.
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return lower;
}

}  // namespace

std::optional<ScriptRule> ScriptRuleFromSettings(const QMap<QString, QString>& own) {
    const QString body = QString::fromUtf16(kBodyKey);
    const QString method = QString::fromUtf16(kMethodKey);
    const QString prefix = QString::fromUtf16(kHeaderKeyPrefix);
    std::map<int, QString> headers;
    // A body or method key, or at least one valid numbered header key, marks a script request;
    // with none, nullopt means a plain rule.
    bool any = own.contains(body) || own.contains(method);
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (!it.key().startsWith(prefix)) continue;
        bool number = false;
        const int place = it.key().mid(prefix.size()).toInt(&number);
        // Non-numeric or negative suffixes are ignored. The std::map orders headers by number, so
        // suffix 10 follows 2 rather than sorting as text.
        if (!number || place < 0) continue;
        headers[place] = it.value();
        any = true;
    }
    if (!any) return std::nullopt;
    ScriptRule script;
    // A missing body key, or any value other than the JSON marker, reads as a form body.
    script.body = own.value(body).trimmed().compare(QString::fromUtf16(kJsonBodyValue), Qt::CaseInsensitive) == 0
                      ? BodyKind::Json
                      : BodyKind::Form;
    script.method = own.value(method).trimmed().toUpper();
    for (const auto& [place, line] : headers) script.headers << line;
    return script;
}

void WriteScriptRule(QMap<QString, QString>& own, const std::optional<ScriptRule>& script) {
    const QString prefix = QString::fromUtf16(kHeaderKeyPrefix);
    // keys() returns a copy of the key list, so removing entries inside the loop does not disturb
    // the iteration.
    for (const QString& key : own.keys()) {
        bool number = false;
        if (key.startsWith(prefix)) key.mid(prefix.size()).toInt(&number);
        if (number) own.remove(key);
    }
    own.remove(QString::fromUtf16(kBodyKey));
    own.remove(QString::fromUtf16(kMethodKey));
    if (!script) return;
    // The body key is written for both kinds: it is what marks a script request whose
    // other keys are empty.
    own.insert(QString::fromUtf16(kBodyKey),
               script->body == BodyKind::Json ? QString::fromUtf16(kJsonBodyValue) : QStringLiteral("form"));
    if (!script->method.isEmpty()) own.insert(QString::fromUtf16(kMethodKey), script->method);
    // Blank lines are skipped and numbering restarts at 1, so after a write the header keys run
    // without gaps.
    int place = 0;
    for (const QString& line : script->headers) {
        if (line.trimmed().isEmpty()) continue;
        own.insert(prefix + QString::number(++place), line.trimmed());
    }
}

bool IsPlaceholderName(const QString& name) {
    static const QRegularExpression whole(QStringLiteral("^[A-Za-z0-9_:.\\-]+$"));
    return whole.match(name).hasMatch();
}

QStringList PlaceholderNames(const QString& text) {
    QStringList names;
    // Names differing only in ASCII case are listed once, under the first spelling seen.
    for (auto it = PlaceholderPattern().globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString& seen) {
            return AsciiLower(seen) == AsciiLower(name);
        });
        if (!known) names << name;
    }
    return names;
}

QString FillPlaceholders(const QString& text, const QMap<QString, QString>& values,
                         QString (*encode)(const QString&)) {
    QMap<QString, QString> lower;
    for (auto it = values.cbegin(); it != values.cend(); ++it) lower.insert(AsciiLower(it.key()), it.value());
    QString out;
    qsizetype from = 0;
    for (auto it = PlaceholderPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A placeholder with no value stays in the text as written. Example: "{a}-{b}" with a="x
        // y" through FormComponent gives "x+y-{b}".
        const auto value = lower.constFind(AsciiLower(match.captured(1)));
        if (value == lower.cend()) continue;
        out += text.mid(from, match.capturedStart() - from);
        out += encode(*value);
        from = match.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

QString JsonStringEscaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '"': out += QStringLiteral("\\\""); break;
            case '\\': out += QStringLiteral("\\\\"); break;
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            case '<': out += QStringLiteral("\\u003c"); break;
            case '>': out += QStringLiteral("\\u003e"); break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    return out;
}

QString JsonForRuleLine(const QString& json) {
    QString out = json;
    out.replace(QLatin1Char('>'), QStringLiteral("\\u003e"));
    out.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    return out;
}

std::optional<QPair<QString, QString>> ParseHeaderLine(const QString& line) {
    // A line break or NUL is refused, so one stored line cannot become two headers. The name must
    // be non-empty; the value is everything after the first colon, trimmed, so "X-A: b:c" gives
    // X-A and "b:c".
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')) || line.contains(QChar(0)))
        return std::nullopt;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0) return std::nullopt;
    const QString name = line.left(colon).trimmed();
    if (!IsToken(name) || IsBrowsersHeader(name)) return std::nullopt;
    return QPair<QString, QString>(name, line.mid(colon + 1).trimmed());
}

QStringList ScriptRuleProblems(const ScriptRule& script) {
    QStringList problems;
    const QString method = script.method;
    // An empty method is allowed, since the rule line then decides. The comparison is
    // case-sensitive; methods read from settings are upper-cased.
    if (!method.isEmpty() && (!IsToken(method) || method == QLatin1String("CONNECT") ||
                              method == QLatin1String("TRACE") || method == QLatin1String("TRACK"))) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "请求方法 %1 不能由脚本发送").arg(method);
    }
    for (const QString& line : script.headers) {
        if (line.trimmed().isEmpty()) continue;
        if (!ParseHeaderLine(line)) {
            problems << QCoreApplication::translate("lumtrell::RuleCheck", "请求头“%1”无效").arg(line);
        }
    }
    return problems;
}

ScriptRequest BuildScriptRequest(const QString& lineMethod, const QString& address,
                                 const QString& postData, bool hasPostData,
                                 const ScriptRule& script, const QMap<QString, QString>& values) {
    ScriptRequest request;
    // An explicit script method wins; otherwise G means GET and anything else means POST.
    request.method = !script.method.isEmpty()            ? script.method
                     : lineMethod == QLatin1String("G") ? QStringLiteral("GET")
                                                         : QStringLiteral("POST");
    // Placeholders in the address are percent-encoded with a space as %20; the rest of the address
    // stays as written.
    request.address = FillPlaceholders(address.trimmed(), values, &UrlComponent);
    for (const QString& line : script.headers) {
        const auto header = ParseHeaderLine(line);
        if (!header) continue;
        request.headers.append({header->first, FillPlaceholders(header->second, values, &HeaderValue)});
    }
    // GET and HEAD never carry a body, even when the rule line has post data. A Content-Type is
    // set only together with a body.
    const bool bodyless = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");
    if (hasPostData && !bodyless) {
        request.hasBody = true;
        if (script.body == BodyKind::Json) {
            request.body = FillPlaceholders(postData, values, &JsonStringEscaped);
            request.contentType = QStringLiteral("application/json");
        } else {
            request.body = FillPlaceholders(postData, values, &FormComponent);
            request.contentType = QStringLiteral("application/x-www-form-urlencoded");
        }
    }
    return request;
}

// URL parts encode a space as %20 and form bodies as '+'; header values are inserted unchanged.
QString UrlComponent(const QString& value) { return PercentEncoded(value, false); }
QString FormComponent(const QString& value) { return PercentEncoded(value, true); }
QString HeaderValue(const QString& value) { return value; }

}  // namespace lumtrell
