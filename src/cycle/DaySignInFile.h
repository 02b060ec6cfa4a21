#pragma once
// The day's sign-in under a sign-in window, kept in the data folder (signin-day.ini), so
// that a second start on the same day does not sign in again nor draw another minute.

#include <QDate>
#include <QString>
#include <QTime>

namespace lumtrell {

// The day, its drawn minute and whether the day's sign-in was made: kept, whether its first
// try was made (the rules' own results are kept beside it, and say whether they count).
struct DaySignIn {
    QDate day;      // invalid: nothing kept
    QTime minute;   // the drawn minute of that day
    bool done = false;
    bool operator==(const DaySignIn&) const = default;
};

QString SignInDayPath(const QString& dataDir);

// The day kept; nothing kept (no file, a file that is no file, a link, or one that does not
// read as a day) is an invalid day.
DaySignIn LoadSignInDay(const QString& dataDir);
// Replaces the file in one step; false when it could not be written (said in the log).
bool SaveSignInDay(const QString& dataDir, const DaySignIn& day);

}  // namespace lumtrell
