#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <optional>

namespace lumtrell {

// The tooltip keeps at most this many bytes of the text in GB18030.
inline constexpr int kTrayTipMaxBytes = 62;

// The tooltip shown for `text`: its longest start that takes at most kTrayTipMaxBytes
// bytes in GB18030 and ends on a whole character, so a two- or four-byte character that
// the limit would cut in two is left out whole.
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
