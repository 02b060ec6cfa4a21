#include "signin/RuleCheck.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include "browser/BrowserRequest.h"
#include "signin/PageLookup.h"
#include "signin/SignInRule.h"

namespace lumtrell {

namespace {

// The problems of a variable in the "G" target or the "P" post data, as the parser reads
// it: the first "{" and the next "}" after it. A variable that names no element (none
// closed, or an empty name) never gets a value, and the pass sends nothing without one:
// true then.
bool CheckVariable(const ParsedRule& rule, QStringList& problems) {
    if (!rule.hasVariable) {
        return false;
    }
    if (!rule.variableClosed) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "变量缺少“}”");
        return true;
    }
    if (LookupName(rule.variable).isEmpty()) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "变量名为空");
        return true;
    }
    return false;
}

// A rule has one variable: every "{name}" other than it (the name compared without case, as
// the pass fills it) goes out as written. Adds the problem naming them; the rule still sends.
void CheckOtherVariables(const ParsedRule& rule, const QString& filled, QStringList& problems) {
    if (!rule.hasVariable || !rule.variableClosed) return;
    const QString placeholder = QLatin1Char('{') + rule.variable + QLatin1Char('}');
    static const QRegularExpression braces(QStringLiteral("\\{[^{}]*\\}"));
    QStringList others;
    for (auto it = braces.globalMatch(filled); it.hasNext();) {
        const QString found = it.next().captured(0);
        if (found.compare(placeholder, Qt::CaseInsensitive) == 0) continue;
        if (!others.contains(found)) others << found;
    }
    if (others.isEmpty()) return;
    //: Joins the other "{name}" texts of a rule.
    const QString separator = QCoreApplication::translate("lumtrell::RuleCheck", "、");
    problems << QCoreApplication::translate("lumtrell::RuleCheck",
                                            "只有一个变量（%1），%2 按原样发送")
                    .arg(rule.variable, others.join(separator));
}

// The address as the box takes it: nothing to load when blank or no address at all.
bool Loadable(const QString& address) { return !AddressToUrl(address).isEmpty(); }

// The script request the rule makes with a plain value for every placeholder.
ScriptRequest TriedScriptRequest(const ParsedRule& rule) {
    QMap<QString, QString> values;
    for (const QString& name : ScriptPlaceholders(rule)) values.insert(name, QStringLiteral("x"));
    return BuildScriptRequest(rule.method, rule.isGet() ? rule.target : rule.address, rule.postData,
                              rule.isPost(), *rule.script, values);
}

// The problems of a script request rule; true when it sends nothing: no web address to send
// to, or a "P" line without its <...>. A bad header is left out, a JSON body that is no JSON
// still goes.
bool CheckScript(const ParsedRule& rule, QStringList& problems) {
    bool fatal = false;
    const QString address = rule.isGet() ? rule.target : rule.address;
    if (rule.isPost() && !rule.hasPostOpen) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "POST 数据须写在 <> 里");
        fatal = true;
    }
    const ScriptRequest request = TriedScriptRequest(rule);
    if (address.trimmed().isEmpty()) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "缺少网址");
        fatal = true;
    } else if (!IsWebAddress(request.address)) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "网址须为 http 或 https 网址");
        fatal = true;
    }
    if (rule.isPost() && rule.hasPostOpen && !rule.postClosed) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "“<”缺少“>”");
    }
    if (rule.script->body == BodyKind::Json && request.hasBody) {
        QJsonParseError error{};
        QJsonDocument::fromJson(request.body.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            problems << QCoreApplication::translate("lumtrell::RuleCheck", "JSON 数据无效：%1").arg(error.errorString());
    }
    problems << ScriptRuleProblems(*rule.script);
    return fatal;
}

}  // namespace

RuleCheck CheckRule(const ParsedRule& rule) {
    RuleCheck check;
    if (rule.text.trimmed().isEmpty()) {
        check.text = QCoreApplication::translate("lumtrell::RuleCheck", "空规则，不添加");
        return check;
    }
    const bool isGet = rule.isGet();
    const bool isPost = rule.isPost();
    bool fatal = false;
    QStringList& problems = check.problems;

    if (!rule.hasAt) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "缺少“@”");
        fatal = true;
    } else if (!isGet && !isPost) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "方式须为 G 或 P");
        fatal = true;
    }
    // After a wrong method the site text means nothing.
    if (!rule.hasHash) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "缺少“#”");
        fatal = true;
    } else if (!fatal && (rule.site < 1 || rule.site > 8)) {
        problems << QCoreApplication::translate("lumtrell::RuleCheck", "站点编号须为 1 到 8");
        fatal = true;
    }

    if (rule.script && (isGet || isPost) && rule.hasHash) {
        if (CheckScript(rule, problems)) fatal = true;
    } else if (isGet && rule.hasHash) {
        if (rule.target.trimmed().isEmpty()) {
            problems << QCoreApplication::translate("lumtrell::RuleCheck", "缺少网址");
            fatal = true;
        } else if (!Loadable(rule.loadAddress)) {
            // A variable is tried with a plain value: what stays around it must load.
            problems << QCoreApplication::translate("lumtrell::RuleCheck", "网址无效");
            fatal = true;
        }
        if (CheckVariable(rule, problems)) fatal = true;
        CheckOtherVariables(rule, rule.target, problems);
    } else if (isPost && rule.hasHash) {
        if (!rule.hasPostOpen) {
            problems << QCoreApplication::translate("lumtrell::RuleCheck", "POST 数据须写在 <> 里");
            fatal = true;
        } else {
            if (rule.address.trimmed().isEmpty()) {
                problems << QCoreApplication::translate("lumtrell::RuleCheck", "缺少网址");
                fatal = true;
            } else if (!Loadable(rule.address)) {
                problems << QCoreApplication::translate("lumtrell::RuleCheck", "网址无效");
                fatal = true;
            }
            if (!rule.postClosed) {
                problems << QCoreApplication::translate("lumtrell::RuleCheck", "“<”缺少“>”");
            }
            if (CheckVariable(rule, problems)) fatal = true;
            CheckOtherVariables(rule, rule.postData, problems);
        }
    }

    check.sendsNothing = fatal;
    if (!problems.isEmpty()) {
        check.kind = RuleCheck::Kind::Problem;
        //: Joins the problems of a rule.
        check.text = problems.join(QCoreApplication::translate("lumtrell::RuleCheck", "；"));
        return check;
    }
    check.kind = RuleCheck::Kind::Ok;
    const QString site = QString::number(rule.site);
    if (rule.script) {
        const ScriptRequest request = TriedScriptRequest(rule);
        const QStringList names = ScriptPlaceholders(rule);
        //: Joins the variables of a rule.
        const QString separator = QCoreApplication::translate("lumtrell::RuleCheck", "、");
        check.text = names.isEmpty()
                         ? QCoreApplication::translate("lumtrell::RuleCheck", "站点%1：脚本请求 %2 %3")
                               .arg(site, request.method, isGet ? rule.target : rule.address)
                         : QCoreApplication::translate("lumtrell::RuleCheck", "站点%1：脚本请求 %2 %3，变量 %4")
                               .arg(site, request.method, isGet ? rule.target : rule.address,
                                    names.join(separator));
    } else if (isGet) {
        check.text =
            rule.hasVariable
                ? QCoreApplication::translate("lumtrell::RuleCheck", "站点%1：访问 %2，变量 %3")
                      .arg(site, rule.target, rule.variable)
                : QCoreApplication::translate("lumtrell::RuleCheck", "站点%1：访问 %2")
                      .arg(site, rule.target);
    } else {
        check.text =
            rule.hasVariable
                ? QCoreApplication::translate("lumtrell::RuleCheck", "站点%1：提交到 %2，变量 %3")
                      .arg(site, rule.address, rule.variable)
                : QCoreApplication::translate("lumtrell::RuleCheck", "站点%1：提交到 %2")
                      .arg(site, rule.address);
    }
    return check;
}

RuleCheck CheckSignInRule(const QString& text) { return CheckRule(ParseRuleText(text)); }

RuleCheck CheckSignInRule(const QString& text, const QMap<QString, QString>& own) {
    return CheckRule(ParseRuleText(text, own));
}

}  // namespace lumtrell
