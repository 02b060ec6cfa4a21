#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "config/Settings.h"

namespace lumtrell {

class Notifier;

// Reads the settings from Lumtrell's section into the notifier; returns what is wrong with
// them (empty when nothing is).
QStringList ApplyNotifySettings(Notifier& notifier, const QMap<QString, SettingText>& own);

}  // namespace lumtrell
