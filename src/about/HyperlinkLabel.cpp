/*
 * Makes a QLabel act as a link. The constructor gives it a pointing cursor, keyboard focus, an
 * underline and the palette's link colour. A left press only arms pressed_, and the matching
 * release opens the target when it lands inside the label; Return, Enter or Space open it at once.
 * Every path goes through openTarget, which skips both the desktop handler and the opened signal
 * for an invalid target.
 */
#include "about/HyperlinkLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>

namespace lumtrell {

HyperlinkLabel::HyperlinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette linkColours = palette();
    // QLabel paints its caption in the WindowText role, so copying the Link colour there colours
    // the text.
    linkColours.setColor(QPalette::WindowText, linkColours.color(QPalette::Link));
    setPalette(linkColours);
}

void HyperlinkLabel::setTarget(const QUrl& target) {
    target_ = target;
    setToolTip(target.toString());
}

void HyperlinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void HyperlinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: the press and the release both on the link.
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        if (rect().contains(event->position().toPoint())) openTarget();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void HyperlinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        openTarget();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void HyperlinkLabel::openTarget() {
    if (!target_.isValid()) return;
    QDesktopServices::openUrl(target_);
    emit opened(target_);
}

}  // namespace lumtrell
