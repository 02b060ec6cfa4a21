#include "signin/RuleCheck.h"

#include "browser/BrowserRequest.h"
#include "signin/SignInRule.h"
#include "signin/TextRoutines.h"
#include "signin/ValueEncoding.h"
#include "text/Gb18030.h"

namespace lumtrell {

namespace {

bool Holds(const QByteArray& text, const char* sep) { return CountOccurrences(text, sep) > 0; }

// The problems of a variable in part (the "G" target or the "P" post data), as the parser
// reads it: the first "{" and the next "}" after it.
void CheckVariable(const QByteArray& part, const SignInRule& rule, QStringList& problems) {
    if (!rule.hasVariable) {
        return;
    }
    const QByteArray afterOpen = part.mid(TextLeftOf(part, "{").size() + 1);
    if (!Holds(afterOpen, "}")) {
        problems << QStringLiteral("变量缺少“}”");
    } else if (rule.variable.isEmpty()) {
        problems << QStringLiteral("变量名为空");
    }
}

// The address as the box takes it: nothing to load when blank or no address at all.
bool Loadable(const QByteArray& address) { return !AddressToUrl(FromGb18030(address)).isEmpty(); }

}  // namespace

RuleCheck CheckSignInRule(const QString& text) {
    RuleCheck check;
    if (text.trimmed().isEmpty()) {
        check.text = QStringLiteral("空规则，不添加");
        return check;
    }
    // The pass reads the item's text in GB18030.
    const QByteArray line = ToGb18030(text);
    const SignInRule rule = ParseSignInRule(line);
    const bool isGet = rule.method == "G";
    const bool isPost = rule.method == "P";
    bool fatal = false;
    QStringList& problems = check.problems;

    if (!Holds(line, "@")) {
        problems << QStringLiteral("缺少“@”");
        fatal = true;
    } else if (!isGet && !isPost) {
        problems << QStringLiteral("方式须为 G 或 P");
        fatal = true;
    }
    // The site text and the target follow the method's one byte and the "@"; after a
    // wrong method the site text means nothing.
    const QByteArray rest = line.size() > 2 ? line.mid(2) : QByteArray();
    if (!Holds(rest, "#")) {
        problems << QStringLiteral("缺少“#”");
        fatal = true;
    } else if (!fatal && (rule.site < 1 || rule.site > 8)) {
        problems << QStringLiteral("站点编号须为 1 到 8");
        fatal = true;
    }

    if (isGet && Holds(rest, "#")) {
        if (FromGb18030(rule.target).trimmed().isEmpty()) {
            problems << QStringLiteral("缺少网址");
            fatal = true;
        } else if (!Loadable(rule.hasVariable ? FillGetTarget(rule.target, PlaceholderOf(rule), "x")
                                              : rule.target)) {
            // A variable is tried with a plain value: what stays around it must load.
            problems << QStringLiteral("网址无效");
            fatal = true;
        }
        CheckVariable(rule.target, rule, problems);
    } else if (isPost && Holds(rest, "#")) {
        if (!Holds(rule.target, "<")) {
            problems << QStringLiteral("POST 数据须写在 <> 里");
            fatal = true;
        } else {
            if (FromGb18030(rule.address).trimmed().isEmpty()) {
                problems << QStringLiteral("缺少网址");
                fatal = true;
            } else if (!Loadable(rule.address)) {
                problems << QStringLiteral("网址无效");
                fatal = true;
            }
            const QByteArray afterOpen = rule.target.mid(rule.address.size() + 1);
            if (!Holds(afterOpen, ">")) {
                problems << QStringLiteral("“<”缺少“>”");
            }
            CheckVariable(rule.postData, rule, problems);
        }
    }

    check.sendsNothing = fatal;
    if (!problems.isEmpty()) {
        check.kind = RuleCheck::Kind::Problem;
        check.text = problems.join(QStringLiteral("；"));
        return check;
    }
    check.kind = RuleCheck::Kind::Ok;
    check.text = QStringLiteral("站点%1：").arg(rule.site) +
                 (isGet ? QStringLiteral("访问 ") + FromGb18030(rule.target)
                        : QStringLiteral("提交到 ") + FromGb18030(rule.address));
    if (rule.hasVariable) {
        check.text += QStringLiteral("，变量 ") + FromGb18030(rule.variable);
    }
    return check;
}

}  // namespace lumtrell
