#pragma once
// The run's plan, the timing that keeps it from looking like a machine: a sign-in window
// (each local day a minute inside it is drawn, and the sign-in rules become due then), a
// variation of the waits between passes and between sites, and quiet hours in which no pass
// starts. Everything is off by default; a settings file without the keys runs as before.
//
// Pure: the caller gives the time and the random source, so the tests draw from a seeded
// source on a virtual clock.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

#include "config/LumtrellSettings.h"

namespace lumtrell {

// The largest variation, in percent.
inline constexpr int kMaxVariationPercent = 50;
// The shortest varied waits.
inline constexpr qint64 kMinPassWaitMs = 60'000;
inline constexpr qint64 kMinSiteWaitMs = 1'000;

// A span of the local day, from `from` (included) to `to` (excluded), minutes only. A span
// whose end is not after its start runs across midnight.
struct DaySpan {
    QTime from;
    QTime to;

    bool crossesMidnight() const { return to <= from; }
    bool contains(const QTime& time) const;
    // "08:00-09:00"
    QString text() const;
    bool operator==(const DaySpan&) const = default;
};

// Draws a whole number in [0, bound) uniformly; bound is at least 1.
using RandomDraw = std::function<quint64(quint64 bound)>;
// The system's random source.
RandomDraw SystemDraw();

struct RunPlan {
    std::optional<DaySpan> signInWindow{};  // none: the first pass of the day signs in
    std::optional<DaySpan> quietHours{};    // none: passes run round the clock
    int refreshVariation = 0;             // percent, 0..kMaxVariationPercent
    int siteVariation = 0;

    bool isOff() const {
        return !signInWindow && !quietHours && refreshVariation == 0 && siteVariation == 0;
    }
    bool operator==(const RunPlan&) const = default;
};

// Reads a time of day "HH:MM" (one-digit hours, blanks around the parts and a full-width
// colon allowed); nothing for anything else.
std::optional<QTime> ReadClockTime(const QString& text);

// Reads "HH:MM-HH:MM" (blanks around the parts allowed, one-digit hours too); empty text is
// no span. Returns why the text is refused, empty when it is read; what is named is the
// setting, e.g. "签到时段".
QString ReadDaySpan(const QString& text, const QString& what, std::optional<DaySpan>& span);
// Reads a whole percent 0..kMaxVariationPercent; empty text is 0.
QString ReadVariation(const QString& text, const QString& what, int& percent);

// Reads the four texts and checks them together: a sign-in window must not cross midnight
// nor overlap the quiet hours. Returns the first problem, for the user; empty when the plan
// is good, and then it is put in plan.
QString ReadPlan(const PlanTexts& texts, RunPlan& plan);

// The plan of the texts (LumtrellSettings::plan); a plan with a problem is off altogether,
// and problem says why.
RunPlan PlanOf(const PlanTexts& texts, QString* problem = nullptr);

// A wait drawn anew from intervalMs × (1 ± percent %), never below floorMs. At 0 % it is
// exactly intervalMs, floor or not.
qint64 VariedWaitMs(qint64 intervalMs, int percent, qint64 floorMs, const RandomDraw& draw);

// The minute of the day's sign-in, drawn uniformly from the window's minutes.
QTime DrawSignInMinute(const DaySpan& window, const RandomDraw& draw);

// When quiet hours that hold `at` end (the first moment after `at` outside them); `at` itself
// when it is outside them or there are none.
QDateTime QuietEnd(const std::optional<DaySpan>& quiet, const QDateTime& at);
// When quiet hours that hold `at` began; `at` itself when it is outside them.
QDateTime QuietStart(const std::optional<DaySpan>& quiet, const QDateTime& at);

}  // namespace lumtrell
