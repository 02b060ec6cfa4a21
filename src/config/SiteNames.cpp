/*
 * Keeps the site names in one function-local array. SetSiteNames stores each name cleaned, and
 * SiteLabel reads slot N at index N - 1. It falls back to the numbered label for an empty name or
 * for a number outside the slots.
 */
#include "config/SiteNames.h"

#include <QCoreApplication>

namespace lumtrell {

namespace {

SiteNameList& Names() {
    static SiteNameList names;
    return names;
}

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c == QChar(0x0b) || c == QChar(0x0c) || c == QChar(0x85);
}

}  // namespace

QString CleanSiteName(const QString& name) {
    QString kept = name;
    for (QChar& c : kept) {
        if (IsLineBreak(c)) c = QLatin1Char(' ');
    }
    kept = kept.trimmed();
    if (kept.size() > kMaxSiteNameLength) {
        qsizetype end = kMaxSiteNameLength;
        // A high surrogate at index 19 would be split from its low half, so the cut drops it and
        // keeps 19 units.
        if (kept.at(end - 1).isHighSurrogate()) --end;
        kept = kept.left(end).trimmed();
    }
    return kept;
}

void SetSiteNames(const SiteNameList& names) {
    for (size_t i = 0; i < names.size(); ++i) Names()[i] = CleanSiteName(names[i]);
}

const SiteNameList& SiteNames() { return Names(); }

QString NumberedSiteLabel(int site) {
    //: A site without a name of its own, by its number: "Site 3".
    return QCoreApplication::translate("lumtrell::SiteNames", "站点%1").arg(site);
}

QString SiteLabel(int site) {
    if (IsSiteSlot(site) && !Names()[size_t(site - 1)].isEmpty()) return Names()[size_t(site - 1)];
    return NumberedSiteLabel(site);
}

}  // namespace lumtrell
