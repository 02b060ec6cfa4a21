#pragma once
// The names the user gives the sites (site_name1..8 of [Lumtrell]), and the one place where a
// site becomes the text that names it to the user: its tab, the record's site column, the
// day's tally and digest, the pushes and the tray's messages. A slot without a name, and a
// rule's site that is no slot, read "站点N".

#include <QString>
#include <array>

#include "config/SiteSlots.h"

namespace lumtrell {

inline constexpr int kMaxSiteNameLength = 20;

using SiteNameList = std::array<QString, kSiteCount>;

// A name as it is kept: line breaks become blanks, blanks around it go, and it is cut to
// kMaxSiteNameLength characters (never inside a character written as two UTF-16 units).
// Empty: no name.
QString CleanSiteName(const QString& name);

// The names every SiteLabel reads from now on, each as CleanSiteName makes it; slot N at
// index N - 1. The settings give them at a load and whenever the user renames a site.
void SetSiteNames(const SiteNameList& names);
const SiteNameList& SiteNames();

// The site's name where one is set, else "站点N" (for any number, slot or not).
QString SiteLabel(int site);
// "站点N", whatever name the site has.
QString NumberedSiteLabel(int site);

}  // namespace lumtrell
