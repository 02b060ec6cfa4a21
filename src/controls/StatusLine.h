#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace lumtrell {

// The status bar's two parts: a fixed caption of 60 pixels without borders, then the
// status line, which fills the rest, starts empty and carries its own tooltip.
class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(QStatusBar* bar, const QString& caption, const QString& tooltip);

    // Replaces the status line's whole text.
    void Write(const QString& text);
    QString text() const;

    QLabel* captionPart() const { return caption_; }
    QLabel* linePart() const { return line_; }

signals:
    void written(const QString& text);

private:
    QLabel* caption_;
    QLabel* line_;
};

}  // namespace lumtrell
