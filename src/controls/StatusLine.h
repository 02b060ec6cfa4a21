#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

class QLabel;
class QStatusBar;
class QWidget;

namespace lumtrell {

// What the window adds after the status line's message, in this order.
enum class StatusAddition {
    DayTally,  // the day's sign-ins: "今日签到 5/6，站点3 需要登录"
};

// The status line's text: the parts that are not empty, in order, an ideographic space
// between them.
QString JoinStatusParts(const QStringList& parts);

// The status bar's three parts: a fixed caption of 60 pixels without borders, the status
// line, which fills the rest, starts empty and carries its own tooltip, and after it, in a
// panel of its own sized to its text, the window's additions (the day's tally), which stay
// while messages come and go. All show plain text: markup in a message is shown as its
// characters.
//
// The line shows the last message written, whole: the additions never take its room. They
// take what the message leaves, and are cut short with "…" (whole in their panel's
// tooltip) when that is too little; with no additions their panel is hidden. The line's
// tooltip repeats the additions on lines of their own. text() is the message and the
// additions in one line; a tip that keeps only its start takes the additions first
// (additionsFirst).
class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(QStatusBar* bar, const QString& caption, const QString& tooltip);

    // Replaces the message; the additions stay.
    void Write(const QString& text);
    // Replaces an addition (empty: none).
    void setAddition(StatusAddition part, const QString& text);
    // The whole line: the message and the additions.
    QString text() const;
    QString message() const { return message_; }
    // The additions that are not empty, in order.
    QStringList additions() const;
    // The line for a place that keeps only its start (the tray icon's tooltip): the
    // additions first, then the message.
    QString additionsFirst() const;

    QLabel* captionPart() const { return caption_; }
    // The message.
    QLabel* linePart() const { return line_; }
    // The additions.
    QLabel* additionsPart() const { return additionsPart_; }

signals:
    // The line changed (a message, or an addition); text is the whole line.
    void written(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void Fit();

    QLabel* caption_;
    QWidget* lineArea_;  // the line and the additions' panel, side by side
    QLabel* line_;
    QLabel* additionsPart_;
    QString tooltip_;
    QString message_;
    QString text_;
    std::map<StatusAddition, QString> additions_;
};

}  // namespace lumtrell
