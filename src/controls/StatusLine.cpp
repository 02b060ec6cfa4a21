#include "controls/StatusLine.h"

#include <QRegularExpression>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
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

// Between the line and the additions' panel, in pixels.
constexpr int kPartSpacing = 2;

// The width a panel needs to show `text` whole: the text, the frame and margins around it
// and a little room inside them.
int WidthFor(const QLabel& panel, const QString& text) {
    const QFontMetrics metrics = panel.fontMetrics();
    const QMargins margins = panel.contentsMargins();
    return metrics.horizontalAdvance(text) + margins.left() + margins.right() + 2 * panel.margin() +
           metrics.horizontalAdvance(QLatin1Char('x'));
}

// The start of the additions that is always shown: the tally's count, up to its first
// separator.
QString AdditionHead(const QString& added) {
    const qsizetype at = added.indexOf(QRegularExpression(QStringLiteral("，|, ")));
    return at < 0 ? added : added.left(at);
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
    : QObject(bar),
      caption_(new QLabel(caption, bar)),
      lineArea_(new QWidget(bar)),
      line_(new QLabel(lineArea_)),
      additionsPart_(new QLabel(lineArea_)),
      tooltip_(tooltip) {
    // The bar draws no frames of its own around its parts; the line and the additions draw
    // their own panels.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    bar->setSizeGripEnabled(false);
    caption_->setObjectName(QStringLiteral("状态条标题"));
    caption_->setFixedWidth(60);
    caption_->setFrameShape(QFrame::NoFrame);
    line_->setObjectName(QStringLiteral("状态行"));
    additionsPart_->setObjectName(QStringLiteral("状态行附加"));
    // Messages carry values from the settings file and from pages: shown as their
    // characters, never read as markup.
    caption_->setTextFormat(Qt::PlainText);
    for (QLabel* panel : {line_, additionsPart_}) {
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(1);  // a long text must not widen the fixed window
        panel->installEventFilter(this);
    }
    line_->setToolTip(tooltip);
    additionsPart_->hide();
    auto* layout = new QHBoxLayout(lineArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPartSpacing);
    layout->addWidget(line_, 1);
    layout->addWidget(additionsPart_, 0);
    lineArea_->setMinimumWidth(1);
    bar->addWidget(caption_);
    bar->addWidget(lineArea_, 1);
    lineArea_->installEventFilter(this);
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
    additionsPart_->setToolTip(added.join(QLatin1Char('\n')));
    emit written(text_);
}

void StatusLine::Fit() {
    const QString added = JoinStatusParts(additions());
    QString shownMessage = message_;
    QString shown = added;
    int width = QWIDGETSIZE_MAX;
    if (!added.isEmpty() && lineArea_->isVisible()) {
        // The message takes the room it needs first; the additions have the rest, but
        // always their count ("今日签到 5/6"), for which a message too long for the line is
        // cut with "…" (whole in text()), never below half the line.
        const int area = lineArea_->contentsRect().width();
        const int messageWidth = message_.isEmpty() ? 0 : WidthFor(*line_, message_) + kPartSpacing;
        // The count, a "…" after it, and a letter's slack.
        const int headWidth = WidthFor(*additionsPart_, AdditionHead(added) + QStringLiteral("…x"));
        int room = area - messageWidth;
        if (!message_.isEmpty() && room < headWidth) {
            const int messageRoom = std::max(area - headWidth - kPartSpacing, area / 2);
            shownMessage = line_->fontMetrics().elidedText(
                message_, Qt::ElideRight, std::max(messageRoom - WidthFor(*line_, QString()), 0));
            room = area - messageRoom - kPartSpacing;
        }
        if (WidthFor(*additionsPart_, added) > room) {
            const int textRoom = room - WidthFor(*additionsPart_, QString());
            shown = additionsPart_->fontMetrics().elidedText(added, Qt::ElideRight, std::max(textRoom, 0));
            width = std::max(room, 1);
        }
    }
    if (line_->text() != shownMessage) line_->setText(shownMessage);
    if (additionsPart_->text() != shown) additionsPart_->setText(shown);
    additionsPart_->setMaximumWidth(width);
    additionsPart_->setHidden(shown.isEmpty());
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    // The room changes with the bar's width; the texts' widths with the font.
    const bool area = watched == lineArea_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show);
    const bool panel = (watched == line_ || watched == additionsPart_) && event->type() == QEvent::FontChange;
    if (area || panel) Fit();
    return QObject::eventFilter(watched, event);
}

QString StatusLine::text() const { return text_; }

}  // namespace lumtrell
