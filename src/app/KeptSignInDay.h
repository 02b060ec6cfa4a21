#pragma once
// The day's sign-in under a sign-in window, kept in the data folder (signin-day.ini): the day,
// its drawn minute and whether the sign-in was made. A second start on the same day reads it
// and does not sign in again, nor draw another minute.

#include <QString>

#include "cycle/RunControl.h"

namespace lumtrell {

QString SignInDayPath(const QString& dataDir);

// The day kept; nothing kept (no file, a file that is no file, a link, or one that does not
// read as a day) is an invalid day.
DaySignIn LoadSignInDay(const QString& dataDir);
// Replaces the file in one step; false when it could not be written (said in the log).
bool SaveSignInDay(const QString& dataDir, const DaySignIn& day);

}  // namespace lumtrell
