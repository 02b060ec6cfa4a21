// How the engine's pages reach the window: through OpenGL when a graphics card draws it,
// as plain images when OpenGL would only be emulated on the processor.
#include <gtest/gtest.h>

#include "browser/BrowserEngine.h"

namespace lumtrell {
namespace {

TEST(PageDrawing, TheEngineSwitchesThatKeepItOffTheGraphicsCard) {
    const struct {
        const char* flags;
        bool disabled;
    } cases[] = {
        {"", false},
        {"--disable-gpu", true},
        {"--log-level=3 --disable-gpu", true},
        {"  --disable-gpu-compositing\t--log-level=3", true},
        // Switches that merely share the start of the name.
        {"--disable-gpu-sandbox", false},
        {"--disable-gpu-driver-bug-workarounds", false},
        {"--enable-gpu", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngineFlagsDisableGpu(c.flags), c.disabled) << c.flags;
    }
}

TEST(PageDrawing, RenderersThatDrawOnTheProcessor) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSoftwareRenderer(QString::fromLatin1(c.renderer)), c.software) << c.renderer;
    }
}

TEST(PageDrawing, TheChoice) {
    const QString card = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    const QString emulated = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    const struct {
        const char* what;
        DrawingFacts facts;
        PageDrawing drawing;
    } cases[] = {
        {"a graphics card", {false, "", card}, PageDrawing::Default},
        {"emulated OpenGL", {false, "", emulated}, PageDrawing::Software},
        {"no OpenGL context", {false, "", QString()}, PageDrawing::Software},
        {"the engine told to keep off the card", {false, "--disable-gpu", card}, PageDrawing::Software},
        {"the user's own choice, card", {true, "", card}, PageDrawing::Default},
        {"the user's own choice, emulated", {true, "--disable-gpu", emulated}, PageDrawing::Default},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChoosePageDrawing(c.facts), c.drawing) << c.what;
    }
}

}  // namespace
}  // namespace lumtrell

namespace lumtrell {
namespace {

// Run as root, the engine ends the program at its first page unless its sandbox is off: by
// the variable (set to anything, even empty) or by the switch among the engine's switches.
TEST(EngineSandbox, TheEngineRefusesRootWithItsSandboxOn) {
    const struct {
        const char* what;
        SandboxFacts facts;
        bool refuses;
    } cases[] = {
        {"an ordinary user", {false, false, "--disable-gpu"}, false},
        {"root", {true, false, ""}, true},
        {"root with other switches", {true, false, "--disable-gpu --log-level=3"}, true},
        {"root with the variable", {true, true, ""}, false},
        {"root with the variable set empty", {true, true, ""}, false},
        {"root with the switch", {true, false, "--disable-gpu --no-sandbox"}, false},
        {"root with the switch and one dash", {true, false, "-no-sandbox"}, false},
        {"root with the switch and a value", {true, false, "--no-sandbox=1 --log-level=3"}, false},
        {"root with a look-alike switch", {true, false, "--no-sandbox-and-more"}, true},
        {"root with another sandbox switch", {true, false, "--disable-gpu-sandbox"}, true},
        {"root with the switch's name as a value", {true, false, "--js-flags=no-sandbox"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EngineRefusesToStart(c.facts), c.refuses) << c.what;
    }
}

}  // namespace
}  // namespace lumtrell
