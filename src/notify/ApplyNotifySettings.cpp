/*
 * Parses the notify texts and gives the notifier the parsed settings even when problems were
 * found. It returns those problems' texts.
 */
#include "notify/ApplyNotifySettings.h"

#include "notify/Notifier.h"
#include "notify/NotifySettings.h"

namespace lumtrell {

QStringList ApplyNotifySettings(Notifier& notifier, const NotifyTexts& texts) {
    const NotifySettingsRead read = ReadNotifySettings(texts);
    notifier.setSettings(read.settings);
    return read.problemTexts();
}

}  // namespace lumtrell
