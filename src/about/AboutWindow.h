#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "about/Logo.h"
#include "version/VersionBlock.h"

namespace Ui {
class AboutWindow;
}

namespace lumtrell {

// The product page that the About window's link opens.
inline constexpr char kProductPageUrl[] = "https://lumtrell.example.org/";

// The About window: the logo, the product name, the version line, the credit and the link
// to the product page. Fixed size, closed with its close box, its system menu or Esc.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    using VersionTextSource = std::function<QString()>;

    // The version line is computed here, once per window, from `versionText`; the logo is
    // shown fitted into the picture box, and a null `logo` leaves the box empty.
    explicit AboutWindow(VersionTextSource versionText = &ReadVersionText,
                         const QImage& logo = LumtrellLogo());
    ~AboutWindow() override;

    // Size of the window with a Windows-like frame (6 x 33 around the client area); the
    // window is centred on the screen by this size.
    static constexpr QSize kOuterSize{446, 165};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CentreOnScreen();

    std::unique_ptr<Ui::AboutWindow> ui_;
};

// Opens the About window fully modal with no parent, and returns at once: while it is
// open the program's other windows take no input (their timers and other events go on),
// and they take input again when it closes. If it is open already, it is brought to the
// front (restored when minimised) and no second one is made. It is deleted when closed.
// Used by the main window's About button and the tray menu's "关于".
AboutWindow* OpenAboutWindow();

}  // namespace lumtrell
