#include "browser/BrowserEngine.h"

#include <QCoreApplication>

namespace lumtrell {

void PrepareBrowserEngine() {
    // Qt WebEngine draws through OpenGL contexts shared with the widgets; sharing can only
    // be switched on before QApplication is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace lumtrell
