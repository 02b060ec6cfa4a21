#pragma once

#include <QLabel>
#include <QUrl>

namespace lumtrell {

// A hyperlink box: its whole caption is the link. A click (or Enter / Space while it has
// the focus) opens the target with the platform's default handler for web addresses;
// the window that holds it stays open.
class HyperlinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit HyperlinkLabel(QWidget* parent = nullptr);

    QUrl target() const { return target_; }
    void setTarget(const QUrl& target);

signals:
    void opened(const QUrl& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openTarget();

    QUrl target_;
    bool pressed_ = false;
};

}  // namespace lumtrell
