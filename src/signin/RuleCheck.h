#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace lumtrell {

// What a sign-in rule, as typed, will do, or what is wrong with it: for the add-rule
// dialog's status line, the tooltip and the marks of the sign-in list. It reads the rule
// with the sign-in pass's own parser, so a rule said to send something is one the pass
// carries out, and a rule said to send nothing is one the pass skips.
struct RuleCheck {
    enum class Kind {
        Empty,    // a blank line: adds nothing
        Ok,       // the rule is carried out as written
        Problem,  // something is wrong; see sendsNothing for whether it still sends
    };
    Kind kind = Kind::Empty;
    // Ok: what the rule does ("站点3：提交到 http://…，变量 formhash"); Problem: the
    // problems, joined by "；"; Empty: "空规则，不添加".
    QString text;
    // Problem: each problem, in the order of the rule's parts.
    QStringList problems;
    // True when the pass skips the rule: a blank line, no method "G" or "P", no site 1 to
    // 8, no address, a variable that names nothing (a "{" without "}", an empty name). A
    // rule with a lesser problem (a "<" without ">") still sends its request, only not the
    // one meant.
    bool sendsNothing = true;
};

struct ParsedRule;

// The check of a rule taken apart: no conversion, nothing parsed again.
RuleCheck CheckRule(const ParsedRule& rule);

// The check of a rule as typed (the rule dialog, at every keystroke): parsed once, then
// CheckRule.
RuleCheck CheckSignInRule(const QString& text);
// The same with the rule's own settings, which may make it a script request.
RuleCheck CheckSignInRule(const QString& text, const QMap<QString, QString>& own);

}  // namespace lumtrell
