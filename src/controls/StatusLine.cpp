#include "controls/StatusLine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace lumtrell {

namespace {

// What stands between two parts of the line: an ideographic space in Chinese.
QString PartSeparator() {
    //: Between two parts of the status line (the message, the day's sign-ins).
    return QCoreApplication::translate("lumtrell::StatusLine", "　");
}

}  // namespace

QString JoinStatusParts(const QStringList& parts) {
    QStringList shown;
    for (const QString& part : parts) {
        if (!part.isEmpty()) shown << part;
    }
    return shown.join(PartSeparator());
}

StatusLine::StatusLine(QStatusBar* bar, const QString& caption, const QString& tooltip)
    : QObject(bar), caption_(new QLabel(caption, bar)), line_(new QLabel(bar)), tooltip_(tooltip) {
    // The bar draws no frames of its own around its parts; the line draws its own panel.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    bar->setSizeGripEnabled(false);
    caption_->setObjectName(QStringLiteral("状态条标题"));
    caption_->setFixedWidth(60);
    caption_->setFrameShape(QFrame::NoFrame);
    line_->setObjectName(QStringLiteral("状态行"));
    // Messages carry values from the settings file and from pages: shown as their
    // characters, never read as markup.
    caption_->setTextFormat(Qt::PlainText);
    line_->setTextFormat(Qt::PlainText);
    line_->setFrameShape(QFrame::Panel);
    line_->setFrameShadow(QFrame::Sunken);
    line_->setToolTip(tooltip);
    line_->setMinimumWidth(1);  // a long text must not widen the fixed window
    bar->addWidget(caption_);
    bar->addWidget(line_, 1);
    line_->installEventFilter(this);
}

void StatusLine::Write(const QString& text) {
    message_ = text;
    Show();
}

void StatusLine::setAddition(StatusAddition part, const QString& text) {
    QString& kept = additions_[part];
    if (kept == text) return;
    kept = text;
    Show();
}

QStringList StatusLine::additions() const {
    QStringList parts;
    for (const auto& [part, text] : additions_) {
        if (!text.isEmpty()) parts << text;
    }
    return parts;
}

QString StatusLine::additionsFirst() const { return JoinStatusParts(additions() << message_); }

void StatusLine::Show() {
    const QStringList added = additions();
    text_ = JoinStatusParts(QStringList{message_} + added);
    Fit();
    line_->setToolTip(added.isEmpty() ? tooltip_
                                      : tooltip_ + QLatin1Char('\n') + added.join(QLatin1Char('\n')));
    emit written(text_);
}

void StatusLine::Fit() {
    const QStringList added = additions();
    QString shown = text_;
    if (!added.isEmpty() && !message_.isEmpty() && line_->isVisible()) {
        const QFontMetrics metrics = line_->fontMetrics();
        // The label keeps a little room inside its frame.
        const int room = line_->contentsRect().width() - 2 * line_->margin() -
                         metrics.horizontalAdvance(QLatin1Char('x'));
        if (metrics.horizontalAdvance(text_) > room) {
            const QString tail = JoinStatusParts(added);
            const int messageRoom = room - metrics.horizontalAdvance(PartSeparator() + tail);
            const QString message = metrics.elidedText(message_, Qt::ElideRight, std::max(messageRoom, 0));
            shown = JoinStatusParts({message, tail});
        }
    }
    if (line_->text() != shown) line_->setText(shown);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                             event->type() == QEvent::FontChange))
        Fit();
    return QObject::eventFilter(watched, event);
}

QString StatusLine::text() const { return text_; }

}  // namespace lumtrell
