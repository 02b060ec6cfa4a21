#pragma once
// The site slots and the interval defaults, in one place for every folder.

namespace lumtrell {

// The program holds this many forum pages, one per tab. Wherever a slot crosses an
// interface it is numbered 1 to kSiteCount; arrays hold slot N at index N - 1.
inline constexpr int kSiteCount = 8;

constexpr bool IsSiteSlot(int slot) { return slot >= 1 && slot <= kSiteCount; }

// What an interval that the settings file leaves empty stands for.
inline constexpr int kDefaultRefreshMinutes = 10;
inline constexpr int kDefaultSiteIntervalSeconds = 5;

}  // namespace lumtrell
