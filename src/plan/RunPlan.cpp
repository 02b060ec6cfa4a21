/*
 * Parses the plan texts, checks them, and works out the plan's timing. ReadClockTime feeds
 * ReadDaySpan; ReadDaySpan and ReadVariation each report a problem using the setting's translated
 * name. ReadPlan runs all four readers, then checks the sign-in window against midnight and
 * against the quiet hours, and writes the plan only when everything passes. VariedWaitMs,
 * DrawSignInMinute, QuietEnd and QuietStart take the random draw and the time from the caller.
 */
#include "plan/RunPlan.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace lumtrell {

namespace {

// The names of the plan's settings in its problems, each the start of a sentence.
const char* const kWindowName = QT_TRANSLATE_NOOP("lumtrell::RunPlan", "签到时段");
// QT_TRANSLATE_NOOP only marks these for translation; they are translated when NameOf is called.
const char* const kQuietName = QT_TRANSLATE_NOOP("lumtrell::RunPlan", "静默时段");
const char* const kRefreshName = QT_TRANSLATE_NOOP("lumtrell::RunPlan", "刷新间隔浮动");
const char* const kSiteName = QT_TRANSLATE_NOOP("lumtrell::RunPlan", "站点间隔浮动");

QString NameOf(const char* name) { return QCoreApplication::translate("lumtrell::RunPlan", name); }

int MinuteOfDay(const QTime& time) { return time.hour() * 60 + time.minute(); }

}  // namespace

std::optional<QTime> ReadClockTime(const QString& text) {
    // The hour has one or two digits and the minute exactly two, so "8:05" and "08 ： 05" are read
    // but "8:5" is not.
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,2})\\s*[:：]\\s*(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // Values that fit the shape but not the clock, such as "24:00" or "12:60", are refused here.
    if (hour > 23 || minute > 59) return std::nullopt;
    return QTime(hour, minute);
}

bool DaySpan::contains(const QTime& time) const {
    // For 08:00-09:00, the times 08:00 and 08:59 are inside and 09:00 is not.
    if (!crossesMidnight()) return from <= time && time < to;
    // For 22:00-06:00, the times 23:30 and 05:00 are inside and 12:00 is not.
    return time >= from || time < to;
}

QString DaySpan::text() const {
    return from.toString(QStringLiteral("hh:mm")) + QLatin1Char('-') + to.toString(QStringLiteral("hh:mm"));
}

RandomDraw SystemDraw() {
    return [](quint64 bound) { return QRandomGenerator::global()->bounded(quint64(0), bound); };
}

QString ReadDaySpan(const QString& text, const QString& what, std::optional<DaySpan>& span) {
    if (text.trimmed().isEmpty()) {
        span.reset();
        return {};
    }
    // The text must split into exactly two parts, so a second dash fails the read.
    const QStringList parts = text.split(QLatin1Char('-'));
    std::optional<QTime> from;
    std::optional<QTime> to;
    if (parts.size() == 2) {
        from = ReadClockTime(parts[0]);
        to = ReadClockTime(parts[1]);
    }
    if (!from || !to) {
        return QCoreApplication::translate("lumtrell::RunPlan",
                                           "%1应写成 时:分-时:分，例如 08:00-09:00（留空为关闭）")
            .arg(what);
    }
    // With equal ends, crossesMidnight would hold and contains would cover the whole day, so equal
    // ends are refused.
    if (*from == *to)
        return QCoreApplication::translate("lumtrell::RunPlan", "%1的开始与结束相同").arg(what);
    span = DaySpan{*from, *to};
    return {};
}

QString ReadVariation(const QString& text, const QString& what, int& percent) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        percent = 0;
        return {};
    }
    // Accepts one to three digits with an optional %: "15" and "15 %" are read, "1.5" and "-5" are
    // not. The range is checked below.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}\\s*%?$"));
    bool ok = digits.match(trimmed).hasMatch();
    const int value = ok ? QString(trimmed).remove(QLatin1Char('%')).trimmed().toInt(&ok) : -1;
    if (!ok || value < 0 || value > kMaxVariationPercent) {
        return QCoreApplication::translate("lumtrell::RunPlan",
                                           "%1应为 0 到 %2 之间的整数（百分比）")
            .arg(what, QString::number(kMaxVariationPercent));
    }
    percent = value;
    return {};
}

QString ReadPlan(const PlanTexts& texts, RunPlan& plan) {
    RunPlan read;
    // All four readers run while the list is built, before any problem is looked at. Only the
    // first problem, in this order, is returned.
    for (const QString& problem :
         {ReadDaySpan(texts.signInWindow, NameOf(kWindowName), read.signInWindow),
          ReadDaySpan(texts.quietHours, NameOf(kQuietName), read.quietHours),
          ReadVariation(texts.refreshVariation, NameOf(kRefreshName), read.refreshVariation),
          ReadVariation(texts.siteVariation, NameOf(kSiteName), read.siteVariation)}) {
        if (!problem.isEmpty()) return problem;
    }
    if (read.signInWindow) {
        const DaySpan& window = *read.signInWindow;
        if (window.crossesMidnight()) {
            return QCoreApplication::translate(
                       "lumtrell::RunPlan",
                       "签到时段 %1 跨过了午夜：签到时段须在同一天之内，开始早于结束")
                .arg(window.text());
        }
        if (read.quietHours) {
            // Tries each minute of the window, at most 1440 of them. For a window of 06:30-08:00
            // and quiet hours of 01:00-07:00, the check fails at 06:30.
            for (int minute = MinuteOfDay(window.from); minute < MinuteOfDay(window.to); ++minute) {
                if (read.quietHours->contains(QTime(minute / 60, minute % 60))) {
                    return QCoreApplication::translate("lumtrell::RunPlan",
                                                       "签到时段 %1 落在静默时段 %2 之内，两者矛盾")
                        .arg(window.text(), read.quietHours->text());
                }
            }
        }
    }
    // The plan is written only here, so on any problem the caller's plan is left as it was.
    plan = read;
    return {};
}

RunPlan PlanOf(const PlanTexts& texts, QString* problem) {
    RunPlan plan;
    const QString why = ReadPlan(texts, plan);
    // On a problem, ReadPlan leaves plan as default, so the plan returned is fully off.
    if (problem != nullptr) *problem = why;
    return plan;
}

qint64 VariedWaitMs(qint64 intervalMs, int percent, qint64 floorMs, const RandomDraw& draw) {
    if (percent <= 0) return intervalMs;
    // For 600000 ms at 20 %, spread is 120000 and the draw bound is 240001, giving offsets from
    // -120000 to +120000. A negative interval gives no spread.
    const qint64 spread = std::max<qint64>(0, intervalMs) * std::min(percent, kMaxVariationPercent) / 100;
    const qint64 offset = qint64(draw(quint64(2 * spread + 1))) - spread;
    return std::max(intervalMs + offset, floorMs);
}

QTime DrawSignInMinute(const DaySpan& window, const RandomDraw& draw) {
    const int first = MinuteOfDay(window.from);
    int count = MinuteOfDay(window.to) - first;
    // A window crossing midnight, such as 22:00-01:00, gives first 1320 and count 60 - 1320 + 1440
    // = 180.
    if (count <= 0) count += 24 * 60;
    // The modulo wraps past midnight: a draw of 150 gives 1470 % 1440 = 30, which is 00:30.
    const int minute = (first + int(draw(quint64(count)))) % (24 * 60);
    return QTime(minute / 60, minute % 60);
}

QDateTime QuietEnd(const std::optional<DaySpan>& quiet, const QDateTime& at) {
    if (!quiet || !quiet->contains(at.time())) return at;
    QDate day = at.date();
    // Before the end on this day, or (across midnight, late in the evening) on the next.
    if (at.time() >= quiet->to) day = day.addDays(1);
    return QDateTime(day, quiet->to);
}

QDateTime QuietStart(const std::optional<DaySpan>& quiet, const QDateTime& at) {
    if (!quiet || !quiet->contains(at.time())) return at;
    QDate day = at.date();
    // Across midnight, early in the morning: they began the evening before.
    if (at.time() < quiet->from) day = day.addDays(-1);
    return QDateTime(day, quiet->from);
}

}  // namespace lumtrell
