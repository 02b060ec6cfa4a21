#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <optional>

namespace lumtrell {

// The longest tooltip a notification-area icon shows, in UTF-16 units: Windows keeps 127
// (and Qt cuts a longer one there, wherever the 127th unit falls). The D-Bus and XEmbed
// trays take more, but the tip is kept the same everywhere.
inline constexpr int kTrayTipMaxLength = 127;

// The tooltip shown for `text`: the text itself when it fits in kTrayTipMaxLength; else its
// start up to the last word that fits with a "…" after it, the cut made before a space or a
// punctuation mark that parts words ("，", "；", "、", "："…), whatever separators stand
// there left out. Only a start with no such place in it is cut inside a word, and never
// inside a character.
QString TrayTipText(const QString& text);

// The tray event codes the program handles.
enum TrayEventCode : int {
    kTrayLeftRelease = 1,  // a left click
    kTrayDoubleClick = 2,
    kTrayContextMenu = 3,  // a right click, or the context-menu request
};

// The tray event for an activation of the icon; none for any other activity.
std::optional<int> TrayEventFor(QSystemTrayIcon::ActivationReason reason);

// The program's one notification-area icon.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // With an icon: adds the icon with the tooltip, or, when one is shown, replaces its
    // image and tooltip (the image shown before is released). Without an icon: removes the
    // shown icon and releases its image; nothing when none is shown. A missing text gives
    // an empty tooltip.
    void SetTrayIcon(const std::optional<QIcon>& icon = std::nullopt,
                     const QString& tooltip = QString());

    // Gives the shown icon a new tooltip and keeps its image; nothing when none is shown.
    void SetTrayTip(const QString& text);

    bool isShown() const;
    // The tooltip of the shown icon; empty when none is shown.
    QString toolTip() const;

    // The platform icon underneath, for the tests and the tray host.
    QSystemTrayIcon& systemIcon() { return icon_; }

signals:
    // Mouse activity on the icon, as a TrayEventCode, raised on the event loop's next turn
    // (and dropped if the icon has been removed by then).
    void trayEvent(int code);

private:
    QSystemTrayIcon icon_;
};

}  // namespace lumtrell
