#include "browser/BrowserEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lumtrell {

void PrepareBrowserEngine() {
    // Qt WebEngine draws through OpenGL contexts shared with the widgets; sharing can only
    // be switched on before QApplication is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool EngineFlagsDisableSandbox(const QByteArray& flags) {
    for (const QByteArray& flag : flags.simplified().split(' ')) {
        // The engine takes a switch with one dash or two, and with a value or without.
        // A switch without a value is its name whole (left(-1) would be empty).
        QByteArray name = flag.contains('=') ? flag.left(flag.indexOf('=')) : flag;
        if (name.startsWith("--")) {
            name.remove(0, 2);
        } else if (name.startsWith('-')) {
            name.remove(0, 1);
        } else {
            continue;
        }
        if (name == "no-sandbox") return true;
    }
    return false;
}

bool EngineRefusesToStart(const SandboxFacts& facts) {
    return facts.root && !facts.sandboxVariableSet && !EngineFlagsDisableSandbox(facts.engineFlags);
}

bool EngineRefusesToStartHere() {
#ifdef Q_OS_UNIX
    SandboxFacts facts;
    facts.root = ::getuid() == 0 || ::geteuid() == 0;
    facts.sandboxVariableSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    facts.engineFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    return EngineRefusesToStart(facts);
#else
    return false;
#endif
}

bool EngineFlagsDisableGpu(const QByteArray& flags) {
    for (const QByteArray& flag : flags.simplified().split(' ')) {
        if (flag == "--disable-gpu" || flag == "--disable-gpu-compositing") return true;
    }
    return false;
}

bool IsSoftwareRenderer(const QString& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
        if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    }
    return false;
}

PageDrawing ChoosePageDrawing(const DrawingFacts& facts) {
    if (facts.userChose) return PageDrawing::Default;
    if (EngineFlagsDisableGpu(facts.engineFlags)) return PageDrawing::Software;
    // No context at all: OpenGL would fail or be emulated.
    if (facts.glRenderer.isEmpty() || IsSoftwareRenderer(facts.glRenderer)) {
        return PageDrawing::Software;
    }
    return PageDrawing::Default;
}

namespace {

QString OpenGlRendererName() {
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name != nullptr ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

PageDrawing ApplyChosen(const DrawingFacts& facts) {
    const PageDrawing drawing = ChoosePageDrawing(facts);
    // The engine sees the software scene graph and keeps its pages off OpenGL as well.
    if (drawing == PageDrawing::Software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return drawing;
}

}  // namespace

PageDrawing ApplyPageDrawing() {
    DrawingFacts facts;
    facts.userChose = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
                      qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    facts.engineFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (facts.userChose || EngineFlagsDisableGpu(facts.engineFlags)) return ApplyChosen(facts);
    const QString platform = QGuiApplication::platformName();
    // Elsewhere (Windows, macOS) the graphics card's own interface draws; nothing to ask.
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
        return PageDrawing::Default;
    }
    facts.glRenderer = OpenGlRendererName();
    return ApplyChosen(facts);
}

}  // namespace lumtrell
