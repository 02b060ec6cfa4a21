#pragma once

#include <QByteArray>
#include <QString>

namespace lumtrell {

// Settings the browser engine needs before the application object exists. main() calls it
// first thing. The engine itself starts later, with the first navigation of a box.
void PrepareBrowserEngine();

// The engine refuses to run as root with its sandbox on: it ends the whole program at the
// first page load, with exit code 1 and nothing said. The sandbox is off when
// QTWEBENGINE_DISABLE_SANDBOX is set (to any value) or the engine's switches hold
// --no-sandbox.
struct SandboxFacts {
    bool root = false;
    bool sandboxVariableSet = false;  // QTWEBENGINE_DISABLE_SANDBOX
    QByteArray engineFlags;           // QTWEBENGINE_CHROMIUM_FLAGS
};
bool EngineRefusesToStart(const SandboxFacts& facts);
// Whether the engine's switches turn its sandbox off.
bool EngineFlagsDisableSandbox(const QByteArray& flags);
// EngineRefusesToStart() for this process. On Windows the engine runs for any user.
bool EngineRefusesToStartHere();

// How the engine's pages reach the window. Through the graphics card, a page's frames are
// composed by OpenGL; without one, OpenGL is emulated on the processor (llvmpipe and the
// like), and drawing the frames as plain images costs about half as much processor time
// for a page that animates. Decided once, after the application object exists and before
// the first window: the main window is made ready for the engine's surfaces when it is
// built.
enum class PageDrawing { Default, Software };

struct DrawingFacts {
    // The user chose Qt Quick's drawing himself (QT_QUICK_BACKEND, QSG_RHI_BACKEND): his
    // choice stands.
    bool userChose = false;
    // The engine's own switches (QTWEBENGINE_CHROMIUM_FLAGS).
    QByteArray engineFlags;
    // The renderer an OpenGL context reports (GL_RENDERER); empty when none could be made.
    QString glRenderer;
};
PageDrawing ChoosePageDrawing(const DrawingFacts& facts);

// Whether the engine's switches keep it off the graphics card.
bool EngineFlagsDisableGpu(const QByteArray& flags);
// Whether an OpenGL renderer name is one that draws on the processor.
bool IsSoftwareRenderer(const QString& glRenderer);

// Gathers the facts on this machine (an OpenGL context is made for the renderer's name only
// on X11 and Wayland, and only when the switches leave it open) and applies the choice.
// Returns it.
PageDrawing ApplyPageDrawing();

}  // namespace lumtrell
