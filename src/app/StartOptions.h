#pragma once

#include <QString>
#include <QStringList>

namespace lumtrell {

struct StartOptions {
    QString dataDir;  // the folder of the settings file and the browser data
    QString error;    // set when the command line cannot be used
};

// Reads the program's own options: --data-dir DIR (default: the executable's folder).
StartOptions ParseStartOptions(const QStringList& arguments);

// On Linux, asks Qt for X11 (xcb) unless the user chose a platform: a Wayland client can
// neither place its window nor learn that it was minimised. Call before QApplication.
void PreferX11(int argc, char** argv);

}  // namespace lumtrell
