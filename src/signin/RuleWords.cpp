/*
 * Builds the texts shown for a rule that needs the user, from the rule number, the site label and
 * the last verdict.
 */
#include "signin/RuleWords.h"

#include <QCoreApplication>

#include "config/SiteNames.h"

#include "signin/RuleSchedule.h"

namespace lumtrell {

QString RuleNameText(int rule, int site) {
    //: A sign-in rule and its site (its name, or "Site 3").
    return QCoreApplication::translate("lumtrell::RuleWords", "签到规则%1（%2）").arg(QString::number(rule), SiteLabel(site));
}

QString NeedsUserText(int rule, int site, Verdict verdict, const QString& word) {
    const QString name = RuleNameText(rule, site);
    // An empty word falls back to the verdict's own text.
    const QString said = word.isEmpty() ? VerdictText(verdict) : word;
    switch (verdict) {
        case Verdict::SignedOut:
            return QCoreApplication::translate("lumtrell::RuleWords", "%1：%2。请在%3的页面登录，之后自动再试。")
                .arg(name, said, SiteLabel(site));
        case Verdict::NeedsCheck:
            return QCoreApplication::translate("lumtrell::RuleWords",
                                               "%1：%2。请在%3的页面完成验证，之后自动再试。")
                .arg(name, said, SiteLabel(site));
        // Every verdict other than SignedOut and NeedsCheck, such as a network error out of tries,
        // gets the tries-used text with kMaxTriesPerDay.
        default:
            //: %2 is the number of tries a day, %3 the last verdict.
            return QCoreApplication::translate("lumtrell::RuleWords", "%1：今日%2次尝试均未成功（%3）。")
                .arg(name, QString::number(kMaxTriesPerDay), said);
    }
}

}  // namespace lumtrell
