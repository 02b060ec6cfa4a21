#pragma once

#include <QString>
#include <QtGlobal>

namespace lumtrell {

// The run state of one program run. The window's creation resets the pass count and the
// sign-in flag; a run keeps the pass count and the last pass's time stamp; the sign-in
// pass sets signInDone once per program run.
struct RunCounters {
    qint32 passCount = 0;
    QString lastPassText;
    bool signInDone = false;
};

}  // namespace lumtrell
