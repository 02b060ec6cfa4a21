#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace lumtrell {

// The run state of one program run. A run keeps the pass count and the last pass's time
// stamp; the sign-in rules were last carried out on signInDay (invalid: not yet in this
// program run).
struct RunCounters {
    qint32 passCount = 0;
    QString lastPassText;
    QDate signInDay;
};

}  // namespace lumtrell
