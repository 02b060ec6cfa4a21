#include "record/RunEvent.h"

#include <QCoreApplication>

#include "config/SiteNames.h"

namespace lumtrell {

QString AddressForRecord(const QUrl& url) {
    constexpr auto kept = QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo;
    if (!url.isValid()) return AddressForRecord(url.toString(kept));
    return url.adjusted(kept).toString();
}

// An address as typed (or as a rule writes it, "{variable}" and all) is kept as written, and
// may be no valid URL at all: whatever follows its first "?" or "#" goes, and so does a
// user name or password before the "@" of its host.
QString AddressForRecord(const QString& address) {
    qsizetype end = address.size();
    for (const QChar cut : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(cut);
        if (at >= 0 && at < end) end = at;
    }
    QString kept = address.left(end);
    // The user information is what stands before the last "@" of the authority: after the
    // first "/" when that is a "//", else from the start, up to the path's first "/".
    const qsizetype slash = kept.indexOf(QLatin1Char('/'));
    const bool hasAuthority = slash >= 0 && kept.mid(slash, 2) == QStringLiteral("//");
    const qsizetype from = hasAuthority ? slash + 2 : 0;
    qsizetype hostEnd = kept.indexOf(QLatin1Char('/'), from);
    if (hostEnd < 0) hostEnd = kept.size();
    const qsizetype at = hostEnd > from ? kept.lastIndexOf(QLatin1Char('@'), hostEnd - 1) : -1;
    if (at >= from) kept.remove(from, at + 1 - from);
    return kept;
}

QString TimeText(const RunEvent& event) {
    return event.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TimeOfDayText(const RunEvent& event) {
    return event.time.toString(QStringLiteral("HH:mm:ss"));
}

QString SiteText(const RunEvent& event) {
    //: The site column of a push notification.
    if (event.kind == EventKind::Notice)
        return QCoreApplication::translate("lumtrell::RunEvent", "通知");
    return SiteLabel(event.kind == EventKind::SignIn ? event.ruleSite : event.slot);
}

QString WhatText(const RunEvent& event) {
    // The address asked for, and where the load ended when that is elsewhere.
    QString address = event.requested;
    if (!event.final.isEmpty() && event.final != event.requested)
        address += QStringLiteral(" → ") + event.final;
    QString text;
    if (event.kind == EventKind::SignIn) {
        //: A sign-in rule, its method (G or P) and its address.
        text = QCoreApplication::translate("lumtrell::RunEvent", "签到规则%1 %2 %3")
                   .arg(QString::number(event.rule), event.method, address);
    } else if (event.kind == EventKind::Notice) {
        //: A push notification to the address of its service.
        text = QCoreApplication::translate("lumtrell::RunEvent", "推送 %1").arg(address);
    } else {
        //: A refresh of the site's address.
        text = QCoreApplication::translate("lumtrell::RunEvent", "刷新 %1").arg(address);
    }
    if (event.variableMissing)
        text =
            QCoreApplication::translate("lumtrell::RunEvent", "%1（变量未在页面找到）").arg(text);
    return text;
}

QString ResultText(const RunEvent& event) {
    QString text;
    switch (event.result) {
        case EventResult::Loaded:
            text = QCoreApplication::translate("lumtrell::RunEvent", "已载入");
            break;
        case EventResult::Failed:
            text = event.kind == EventKind::Notice
                       ? QCoreApplication::translate("lumtrell::RunEvent", "通知失败：%1")
                             .arg(event.resultText)
                       : QCoreApplication::translate("lumtrell::RunEvent", "失败：%1")
                             .arg(event.resultText);
            break;
        case EventResult::NotSent:
            text = QCoreApplication::translate("lumtrell::RunEvent", "未发送：%1")
                       .arg(event.resultText);
            break;
        case EventResult::Unfinished:
            text = QCoreApplication::translate("lumtrell::RunEvent", "未载完");
            break;
    }
    // Each further fact follows what was said so far (%1).
    if (event.elapsedMs >= 0) {
        //: How long the load took, in seconds.
        text = QCoreApplication::translate("lumtrell::RunEvent", "%1 %2秒")
                   .arg(text, QString::number(event.elapsedMs / 1000.0, 'f', 1));
    }
    if (event.signedOut)
        text = QCoreApplication::translate("lumtrell::RunEvent", "%1，疑似已退出登录").arg(text);
    if (!event.title.isEmpty())
        text = QCoreApplication::translate("lumtrell::RunEvent", "%1，标题「%2」")
                   .arg(text, event.title);
    return text;
}

QString VerdictColumnText(const RunEvent& event) {
    if (!event.verdict) return QString();
    const QString word = VerdictText(*event.verdict);
    if (event.verdictReason.isEmpty() || event.verdictReason == word) return word;
    //: A verdict and why.
    return QCoreApplication::translate("lumtrell::RunEvent", "%1（%2）")
        .arg(word, event.verdictReason);
}

QString LogLine(const RunEvent& event) {
    QString line = TimeText(event) + QLatin1Char('\t') + SiteText(event) + QLatin1Char('\t') +
                   WhatText(event) + QLatin1Char('\t') + ResultText(event);
    if (event.verdict)
        line += QLatin1Char('\t') + QCoreApplication::translate("lumtrell::RunEvent", "判定：%1")
                                        .arg(VerdictColumnText(event));
    if (!event.answer.isEmpty())
        line += QLatin1Char('\t') +
                QCoreApplication::translate("lumtrell::RunEvent", "回应：%1").arg(event.answer);
    // One event, one line, whatever the page put in its title or text.
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    }
    return line;
}

}  // namespace lumtrell
