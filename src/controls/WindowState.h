#pragma once

class QWidget;

namespace lumtrell {

enum class WindowState { Normal, Centred, Minimised, Maximised };

// A write acts only while the window is shown. Normal restores it; Centred restores a
// minimised or maximised window and then centres its frame on the screen, moving it only
// when its place differs; Minimised and Maximised do what they say.
void WriteWindowState(QWidget* window, WindowState state);

// Minimised, Maximised or Normal; never Centred.
WindowState ReadWindowState(const QWidget* window);

}  // namespace lumtrell
