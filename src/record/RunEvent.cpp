#include "record/RunEvent.h"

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
    if (event.kind == EventKind::Notice) return QStringLiteral("通知");
    const int site = event.kind == EventKind::SignIn ? event.ruleSite : event.slot;
    return QStringLiteral("站点%1").arg(site);
}

QString WhatText(const RunEvent& event) {
    QString text;
    if (event.kind == EventKind::SignIn) {
        text = QStringLiteral("签到规则%1 %2 ").arg(event.rule).arg(event.method);
    } else if (event.kind == EventKind::Notice) {
        text = QStringLiteral("推送 ");
    } else {
        text = QStringLiteral("刷新 ");
    }
    text += event.requested;
    if (!event.final.isEmpty() && event.final != event.requested)
        text += QStringLiteral(" → ") + event.final;
    if (event.variableMissing) text += QStringLiteral("（变量未在页面找到）");
    return text;
}

QString ResultText(const RunEvent& event) {
    QString text;
    switch (event.result) {
        case EventResult::Loaded:
            text = QStringLiteral("已载入");
            break;
        case EventResult::Failed:
            text = (event.kind == EventKind::Notice ? QStringLiteral("通知失败：") : QStringLiteral("失败：")) +
                   event.resultText;
            break;
        case EventResult::NotSent:
            text = QStringLiteral("未发送：") + event.resultText;
            break;
        case EventResult::Unfinished:
            text = QStringLiteral("未载完");
            break;
    }
    if (event.elapsedMs >= 0) text += QStringLiteral(" %1秒").arg(event.elapsedMs / 1000.0, 0, 'f', 1);
    if (event.signedOut) text += QStringLiteral("，疑似已退出登录");
    if (!event.title.isEmpty()) text += QStringLiteral("，标题「%1」").arg(event.title);
    return text;
}

QString VerdictColumnText(const RunEvent& event) {
    if (!event.verdict) return QString();
    const QString word = VerdictText(*event.verdict);
    if (event.verdictReason.isEmpty() || event.verdictReason == word) return word;
    return QStringLiteral("%1（%2）").arg(word, event.verdictReason);
}

QString LogLine(const RunEvent& event) {
    QString line = TimeText(event) + QLatin1Char('\t') + SiteText(event) + QLatin1Char('\t') +
                   WhatText(event) + QLatin1Char('\t') + ResultText(event);
    if (event.verdict) line += QStringLiteral("\t判定：") + VerdictColumnText(event);
    if (!event.answer.isEmpty()) line += QStringLiteral("\t回应：") + event.answer;
    // One event, one line, whatever the page put in its title or text.
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    }
    return line;
}

}  // namespace lumtrell
