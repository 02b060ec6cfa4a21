#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "signin/ScriptRule.h"

namespace lumtrell {

// One line of the sign-in list, taken apart. The general shape of a line is
//   G@<site>#<address>                 load the address in the site's browser box
//   P@<site>#<address><<post data>>    post the data to the address
// where the address ("G") or the post data ("P") may hold one variable, written as
// "{name}", whose value is taken from the site's current page. Texts are GB18030 bytes.
struct SignInRule {
    QByteArray method;    // the text before the first "@"; only "G" and "P" are methods
    qint32 site = 0;      // 1 to 8 name a site slot; anything else names none
    QByteArray target;    // the text after the first "#" following the method and "@"
    QByteArray address;   // "G": the target; "P": the target before its first "<"
    QByteArray postData;  // "P": between the first "<" of the target and the next ">"
    bool hasVariable = false;
    QByteArray variable;  // between the first "{" and the next "}" of the address / post data

    bool operator==(const SignInRule&) const = default;
};

// Parses one line as typed by the user. Never fails: a malformed line gives empty fields
// and site 0.
SignInRule ParseSignInRule(const QByteArray& line);

// The text in the address or post data that the variable's value replaces: "{" + variable
// + "}" ("{}" when the variable is empty).
QByteArray PlaceholderOf(const SignInRule& rule);

// A rule of the sign-in list, taken apart once from the text the list shows: the fields
// as texts for whoever reads them, and as GB18030 bytes (`bytes`), which are what the rule
// sends. The text is converted to GB18030 once, here, and its fields back once.
struct ParsedRule {
    QString text;      // the rule as the list shows it
    SignInRule bytes;  // the fields as GB18030 bytes
    QString method;
    qint32 site = 0;
    QString target;
    QString address;
    QString postData;
    bool hasVariable = false;
    QString variable;

    // The line's shape, as the check reads it.
    bool hasAt = false;           // the line holds "@"
    bool hasHash = false;         // a "#" follows the method and "@"
    bool hasPostOpen = false;     // "P": the target holds "<"
    bool postClosed = false;      // "P": a ">" follows that "<"
    bool variableClosed = false;  // a "}" follows the variable's "{"
    // The address a "G" rule would load, its variable tried with a plain value.
    QString loadAddress;
    // A script request's own settings (ScriptRuleFromSettings); none: a plain rule.
    std::optional<ScriptRule> script;

    bool isGet() const { return method == QLatin1String("G"); }
    bool isPost() const { return method == QLatin1String("P"); }
};

ParsedRule ParseRuleText(const QString& text);
// The rule with its own settings: a script request when they say so.
ParsedRule ParseRuleText(const QString& text, const QMap<QString, QString>& own);

// A script request rule's placeholder names: in its address, its <...> text ("P" lines)
// and its header values, each once, in that order.
QStringList ScriptPlaceholders(const ParsedRule& rule);

}  // namespace lumtrell
