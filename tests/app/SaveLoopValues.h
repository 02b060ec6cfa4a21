#pragma once
// The two settings that the save loop writes in turn: large enough that a save takes a
// while, and different in every value, so a file that is neither of them shows.

#include <QString>

#include "config/SettingsFile.h"

namespace lumtrell::test {

inline Settings SaveLoopValues(int which) {
    Settings values;
    const QString tag = which == 0 ? QStringLiteral("first") : QStringLiteral("second");
    for (int i = 0; i < 8; ++i) {
        values.siteUris[i].text = QStringLiteral("http://%1.example/论坛/%2").arg(tag).arg(i + 1);
    }
    values.refreshMinutes = which == 0 ? 10 : 25;
    values.siteIntervalSeconds = which == 0 ? 3 : 7;
    // About 200 KB of rules, a different number of them in each.
    const int rules = which == 0 ? 2000 : 2100;
    for (int i = 0; i < rules; ++i) {
        values.rules.push_back(
            {SettingText(QStringLiteral(
                 "P@%1#http://%2.example/签到/%3.php<formhash={formhash}&msg=每日签到%3>")
                 .arg(i % 8 + 1)
                 .arg(tag)
                 .arg(i)),
             {}});
    }
    return values;
}

}  // namespace lumtrell::test
