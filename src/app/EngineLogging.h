#pragma once
// The browser engine reports its set-up on every start (the Qt WebEngine context dump, and
// the engine's own informational lines), which tells the user nothing. Both are turned off
// unless the user asks for them: QT_LOGGING_RULES wins over the program's rule, and a log
// setting of the user's own in QTWEBENGINE_CHROMIUM_FLAGS is left as it is.

#include <QByteArray>

namespace lumtrell {

// The engine's flags with "--log-level=3" (fatal faults only) added, unless the user's
// flags set up the engine's log themselves (--log-level, --enable-logging, --v, --vmodule).
QByteArray QuietEngineFlags(const QByteArray& userFlags);

// Sets both; call before the application is made.
void QuietEngineLogging();

}  // namespace lumtrell
