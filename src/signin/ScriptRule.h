#pragma once
// A script request rule: a rule line whose own settings say how a page's script would send
// it (a fetch or an XMLHttpRequest), with a body kind, headers and a method beside the line:
//   N.body=json                      the line's <...> holds JSON text (else: urlencoded)
//   N.header1=X-CSRF-Token: {csrf}   one header per key, header1, header2, ... in order
//   N.method=PUT                     a method other than the line's G (GET) or P (POST)
// A rule with none of these keys is a plain rule, sent as a navigation.
//
// In a script request every "{name}" whose name is made of letters, digits, "_", "-", ":"
// and "." is a placeholder for the value of the page element of that name; every other
// brace, such as those of the JSON text, is sent as written. A value goes in JSON-string
// escaped in a JSON body, form-encoded in a urlencoded body, as a URL component in the
// address, and as it is in a header.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumtrell {

enum class BodyKind { Form, Json };

struct ScriptRule {
    BodyKind body = BodyKind::Form;
    QString method;       // upper case; empty: GET for a "G" line, POST for a "P" line
    QStringList headers;  // "Name: value" lines, in key order
    bool operator==(const ScriptRule&) const = default;
};

// The keys of a rule's own settings that make it a script request.
inline constexpr char16_t kBodyKey[] = u"body";
inline constexpr char16_t kMethodKey[] = u"method";
inline constexpr char16_t kHeaderKeyPrefix[] = u"header";
inline constexpr char16_t kJsonBodyValue[] = u"json";

// The script request that the rule's own settings describe, or nothing for a plain rule.
// Headers come in the order of their numbers (header1, header2, ..., header10); a header
// key without a number after "header" is no header. A body value other than "json" is
// the urlencoded kind.
std::optional<ScriptRule> ScriptRuleFromSettings(const QMap<QString, QString>& own);

// Writes the script request into the rule's own settings in place of the one they held
// (nothing: the rule becomes a plain one); other settings stay.
void WriteScriptRule(QMap<QString, QString>& own, const std::optional<ScriptRule>& script);

// Whether the text between "{" and "}" names a page value in a script request.
bool IsPlaceholderName(const QString& name);

// The distinct placeholder names in the text, in order of first occurrence.
QStringList PlaceholderNames(const QString& text);

// The text with every placeholder whose name (in any ASCII letter case) is a key of values
// replaced by encode(value); other text, and placeholders without a value, as written.
QString FillPlaceholders(const QString& text, const QMap<QString, QString>& values,
                         QString (*encode)(const QString&));

// The value as the inside of a JSON string: quote, backslash and control characters
// escaped, and ">" and "<" as \u003e and \u003c so that the text stays within a rule line's
// "<...>".
QString JsonStringEscaped(const QString& value);

// JSON text written so that it can stand in a rule line's "<...>": every ">" and "<" (which
// JSON holds only inside strings) as \u003e and \u003c, which the server reads as the same
// text.
QString JsonForRuleLine(const QString& json);

// One header line taken apart ("Name: value"), or nothing when it is no header that a
// script may set: no name, a name that is no HTTP token, a line break in it, or a name the
// browser keeps for itself (Cookie, Host, Content-Length, Origin, Referer, ...).
std::optional<QPair<QString, QString>> ParseHeaderLine(const QString& line);

// What is wrong with the script request's own settings: a header line that is no header,
// a method a script cannot send (CONNECT, TRACE, TRACK, or no HTTP token).
QStringList ScriptRuleProblems(const ScriptRule& script);

// What a script request sends, its placeholders filled.
struct ScriptRequest {
    QString method;
    QString address;
    QList<QPair<QString, QString>> headers;
    bool hasBody = false;
    QString body;
    QString contentType;  // for a body: application/json or the urlencoded type
    bool operator==(const ScriptRequest&) const = default;
};

// The request of a script rule from its line's address and <...> text (postData: empty
// and hasPostData false for a "G" line) and the values of its placeholders. A GET or HEAD
// request sends no body.
ScriptRequest BuildScriptRequest(const QString& lineMethod, const QString& address,
                                 const QString& postData, bool hasPostData,
                                 const ScriptRule& script, const QMap<QString, QString>& values);

// A value for the URL of a script request: percent-encoded UTF-8, "-._~" and alphanumerics
// kept, a space as "%20".
QString UrlComponent(const QString& value);
// A value for a urlencoded body: as UrlComponent, but a space as "+".
QString FormComponent(const QString& value);
// A value for a header: as it is.
QString HeaderValue(const QString& value);

}  // namespace lumtrell
