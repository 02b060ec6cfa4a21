#pragma once

#include <QString>
#include <QStringList>

#include "config/LumtrellSettings.h"

namespace lumtrell {

class Notifier;

// Reads the settings from their texts into the notifier; returns what is wrong with them
// (empty when nothing is).
QStringList ApplyNotifySettings(Notifier& notifier, const NotifyTexts& texts);

}  // namespace lumtrell
