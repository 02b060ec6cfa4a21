#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace lumtrell {

// Layouts of a time stamp; any other value gives the empty text.
namespace StampFormat {
inline constexpr int Time = 1;               // 07:08:09
inline constexpr int Date = 2;               // 2024-03-05
inline constexpr int DateAndTime = 3;        // 2024-03-05 07:08:09
inline constexpr int DateAndTimeJoined = 4;  // 2024-03-0507:08:09
}  // namespace StampFormat

// The text of a time stamp. The year is written with its own digits (never padded);
// month, day, hour, minute and second with two digits each. The separators default to
// "-" and ":" and are inserted as they are, whatever their length (an empty one inserts
// nothing); the format defaults to StampFormat::Time. An invalid time gives the empty
// text.
QString TimeStampText(const QDateTime& time, std::optional<QString> dateSeparator = std::nullopt,
                      std::optional<QString> timeSeparator = std::nullopt,
                      std::optional<int> format = std::nullopt);

}  // namespace lumtrell
