#include "notify/ApplyNotifySettings.h"

#include "notify/Notifier.h"
#include "notify/NotifySettings.h"

namespace lumtrell {

QStringList ApplyNotifySettings(Notifier& notifier, const QMap<QString, SettingText>& own) {
    const NotifySettingsRead read = ReadNotifySettings(own);
    notifier.setSettings(read.settings);
    return read.problems;
}

}  // namespace lumtrell
