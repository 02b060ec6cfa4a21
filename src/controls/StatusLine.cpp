#include "controls/StatusLine.h"

#include <QLabel>
#include <QStatusBar>

namespace lumtrell {

StatusLine::StatusLine(QStatusBar* bar, const QString& caption, const QString& tooltip)
    : QObject(bar), caption_(new QLabel(caption, bar)), line_(new QLabel(bar)) {
    // The bar draws no frames of its own around its parts; the line draws its own panel.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    bar->setSizeGripEnabled(false);
    caption_->setObjectName(QStringLiteral("状态条标题"));
    caption_->setFixedWidth(60);
    caption_->setFrameShape(QFrame::NoFrame);
    line_->setObjectName(QStringLiteral("状态行"));
    line_->setFrameShape(QFrame::Panel);
    line_->setFrameShadow(QFrame::Sunken);
    line_->setToolTip(tooltip);
    line_->setMinimumWidth(1);  // a long text must not widen the fixed window
    bar->addWidget(caption_);
    bar->addWidget(line_, 1);
}

void StatusLine::Write(const QString& text) {
    line_->setText(text);
    emit written(text);
}

QString StatusLine::text() const { return line_->text(); }

}  // namespace lumtrell
