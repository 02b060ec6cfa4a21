#include "about/AboutWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include "ui_AboutWindow.h"

namespace lumtrell {

namespace {

// The name's face: the Chinese UI face at a character height of 19 pixels, normal weight,
// with faces that carry the same glyphs where it is missing.
QFont NameFont() {
    QFont font;
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(19);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

AboutWindow::AboutWindow(VersionTextSource versionText, const QImage& logo)
    : QWidget(nullptr), ui_(std::make_unique<Ui::AboutWindow>()) {
    ui_->setupUi(this);
    // Title bar with the system menu, close box and minimise button; no maximise button;
    // fixed border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());

    // The controls keep the window model's names; each is bound here once.
    QLabel* nameLabel = findChild<QLabel*>(QStringLiteral("标签1"));
    QLabel* versionLabel = findChild<QLabel*>(QStringLiteral("版本标签"));
    QLabel* productLink = findChild<QLabel*>(QStringLiteral("超级链接框1"));
    QLabel* logoBox = findChild<QLabel*>(QStringLiteral("图片框1"));
    Q_ASSERT(nameLabel && versionLabel && productLink && logoBox);

    nameLabel->setFont(NameFont());
    //: %1 is the version number ("1.4.2").
    versionLabel->setText(tr("当前版本 v%1").arg(versionText ? versionText() : QString()));
    // The caption becomes the link; a click, or Enter on the focused link, opens the page
    // with the desktop's handler for web addresses and the window stays open.
    const QString productPage = QString::fromLatin1(kProductPageUrl);
    productLink->setTextFormat(Qt::RichText);
    productLink->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(productPage.toHtmlEscaped(), productLink->text().toHtmlEscaped()));
    productLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    productLink->setOpenExternalLinks(true);
    productLink->setToolTip(productPage);

    // The 108 x 108 logo is fitted into the 120 x 100 box, keeping its shape.
    if (!logo.isNull()) {
        const QSize box = logoBox->size();
        logoBox->setPixmap(
            QPixmap::fromImage(logo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    CentreOnScreen();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutWindow::CentreOnScreen() {
    const QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target) return;
    const QRect area = target->geometry();
    // move() places the frame's top-left corner.
    move(area.left() + (area.width() - kOuterSize.width()) / 2,
         area.top() + (area.height() - kOuterSize.height()) / 2);
}

AboutWindow* OpenAboutWindow() {
    static QPointer<AboutWindow> open;
    if (open) {
        if (open->isMinimized()) open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new AboutWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    open = window;
    return window;
}

}  // namespace lumtrell
