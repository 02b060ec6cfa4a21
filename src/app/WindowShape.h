#pragma once

#include <QSize>
#include <initializer_list>

class QLabel;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace lumtrell {

// The main window's border (resizable from its designed size upward, with minimise and
// maximise), icon, tab strip and fonts, and the rule help's text.
void ShapeMainWindow(QWidget& window, QSize size, QTabWidget& tabs, QLabel& ruleHelp,
                     std::initializer_list<QLabel*> captions, QStatusBar& statusBar);

}  // namespace lumtrell
