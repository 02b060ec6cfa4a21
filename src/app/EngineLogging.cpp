#include "app/EngineLogging.h"

#include <QList>
#include <QLoggingCategory>

namespace lumtrell {

namespace {
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
}  // namespace

QByteArray QuietEngineFlags(const QByteArray& userFlags) {
    for (const QByteArray& flag : userFlags.simplified().split(' ')) {
        // A flag without a value is its name whole (left(-1) would be empty).
        const QByteArray name = flag.contains('=') ? flag.left(flag.indexOf('=')) : flag;
        if (name == "--log-level" || name == "--enable-logging" || name == "--v" ||
            name == "--vmodule") {
            return userFlags;
        }
    }
    const QByteArray quiet = "--log-level=3";
    return userFlags.trimmed().isEmpty() ? quiet : userFlags + ' ' + quiet;
}

void QuietEngineLogging() {
    // Rules set here come before QT_LOGGING_CONF and QT_LOGGING_RULES: the user's win.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    qputenv(kFlagsVariable, QuietEngineFlags(qgetenv(kFlagsVariable)));
}

}  // namespace lumtrell
