#include "tray/TrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

namespace lumtrell {

namespace {

// A tray that embeds the icon's own window (XEmbed) hands the icon its clicks as input to
// that window, and an application-modal window (the About window, a reminder box) blocks
// input to every other window: the icon would stop answering while the modal window is
// open. The run relies on the icon in the middle of it, as a Windows program gets the
// notification area's messages whatever window is modal; so the blocked icon window is made
// the modal window's transient, which Qt never blocks. Qt holds a transient parent weakly,
// so nothing dangles once the modal window is deleted.
class IconStaysLive : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked && watched->isWidgetType() &&
            qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0) {
            QWindow* icon = static_cast<QWidget*>(watched)->windowHandle();
            QWindow* modal = QGuiApplication::modalWindow();
            if (icon && modal && modal != icon) icon->setTransientParent(modal);
        }
        return false;
    }
};

// In such a tray Qt draws the icon's tip itself, and reads a tip that looks like markup as
// markup. The tip holds the status line, with values from the settings file and pages'
// titles in it: it is shown as its characters. (Windows and the D-Bus trays show a tip as
// plain text of their own.)
class IconTipIsPlain : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType() ||
            qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") != 0)
            return false;
        auto* icon = static_cast<QWidget*>(watched);
        const QString tip = icon->toolTip();
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(tip.toHtmlEscaped()), icon);
        }
        return true;
    }
};

void KeepIconsLiveUnderModalWindows() {
    static QPointer<IconStaysLive> filter;
    if (filter || !qApp) return;
    filter = new IconStaysLive(qApp);
    qApp->installEventFilter(filter);
    qApp->installEventFilter(new IconTipIsPlain(filter));
}

}  // namespace

namespace {

// A place where a tip may be cut: before a space or a mark that parts words or clauses. A
// colon of a time ("07:08") or a dash of a date parts nothing.
bool PartsWords(QChar c) {
    static const QString marks = QStringLiteral("，；、。：！？,;!?");
    return c.isSpace() || marks.contains(c);
}

}  // namespace

QString TrayTipText(const QString& text) {
    if (text.size() <= kTrayTipMaxLength) return text;
    // Room for the start and the "…" after it.
    const qsizetype room = kTrayTipMaxLength - 1;
    qsizetype cut = room;
    while (cut > 0 && !PartsWords(text.at(cut))) --cut;
    // The separators before the cut go too ("，　" between two parts).
    while (cut > 0 && PartsWords(text.at(cut - 1))) --cut;
    if (cut == 0) {
        // One word fills the whole room: cut inside it, between two characters.
        cut = room;
        if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) --cut;
    }
    return text.left(cut) + QChar(0x2026);
}

std::optional<int> TrayEventFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return kTrayLeftRelease;
        case QSystemTrayIcon::DoubleClick:
            return kTrayDoubleClick;
        case QSystemTrayIcon::Context:
            return kTrayContextMenu;
        case QSystemTrayIcon::MiddleClick:
        case QSystemTrayIcon::Unknown:
            break;
    }
    return std::nullopt;
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    KeepIconsLiveUnderModalWindows();
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                const std::optional<int> code = TrayEventFor(reason);
                if (!code) return;
                // Delivered on the next turn of the event loop: a left click removes the
                // icon, and on some desktops the icon's own window reports the click, from
                // inside its mouse handler, and goes with the icon.
                QMetaObject::invokeMethod(
                    this,
                    [this, code = *code] {
                        if (icon_.isVisible()) emit trayEvent(code);
                    },
                    Qt::QueuedConnection);
            });
}

TrayIcon::~TrayIcon() { SetTrayIcon(); }

void TrayIcon::SetTrayIcon(const std::optional<QIcon>& icon, const QString& tooltip) {
    if (!icon) {
        if (!icon_.isVisible()) return;
        icon_.hide();
        icon_.setIcon(QIcon());
        icon_.setToolTip(QString());
        return;
    }
    // Image and tooltip first, so that an icon being added appears with both.
    icon_.setIcon(*icon);
    icon_.setToolTip(TrayTipText(tooltip));
    if (!icon_.isVisible()) icon_.show();
}

void TrayIcon::SetTrayTip(const QString& text) {
    if (icon_.isVisible()) icon_.setToolTip(TrayTipText(text));
}

bool TrayIcon::isShown() const { return icon_.isVisible(); }

QString TrayIcon::toolTip() const { return icon_.isVisible() ? icon_.toolTip() : QString(); }

}  // namespace lumtrell
