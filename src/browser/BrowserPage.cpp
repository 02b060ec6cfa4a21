#include "browser/BrowserPage.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineCertificateError>
#include <QWidget>

namespace lumtrell {

namespace {

// Qt WebEngine asks about leaving a page that guards against it through javaScriptConfirm,
// with this text of its own, in the language of Qt's translations. (Kept out of Lumtrell's
// own translation: the text is Qt's.)
constexpr char kLeavePageContext[] = "QWebEnginePage";
constexpr char kLeavePageText[] =
    "Are you sure you want to leave this page? Changes that you made may not be saved.";

bool IsLeavePageQuestion(const QString& msg) {
    return msg == QCoreApplication::translate(kLeavePageContext, kLeavePageText);
}

bool AskForCredentials(QWidget* owner, const QUrl& url, const QString& realm, QString* user,
                       QString* password) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("authenticationDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("lumtrell::BrowserPage", "身份验证"));
    auto* layout = new QFormLayout(&dialog);
    auto* intro = new QLabel(
        QCoreApplication::translate("lumtrell::BrowserPage", "%1 要求输入用户名和密码。")
            .arg(url.toDisplayString(QUrl::RemovePath)),
        &dialog);
    intro->setWordWrap(true);
    layout->addRow(intro);
    intro->setTextFormat(Qt::PlainText);
    if (!realm.isEmpty()) {
        // The realm is the site's text: shown as it is, never as markup.
        auto* realmLabel = new QLabel(realm, &dialog);
        realmLabel->setTextFormat(Qt::PlainText);
        layout->addRow(realmLabel);
    }
    auto* userEdit = new QLineEdit(&dialog);
    userEdit->setObjectName(QStringLiteral("userEdit"));
    auto* passwordEdit = new QLineEdit(&dialog);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    layout->addRow(QCoreApplication::translate("lumtrell::BrowserPage", "用户名："), userEdit);
    layout->addRow(QCoreApplication::translate("lumtrell::BrowserPage", "密码："), passwordEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    *user = userEdit->text();
    *password = passwordEdit->text();
    return true;
}

}  // namespace

bool PageConsoleShown() {
    const QByteArray value = qgetenv(kPageConsoleVariable);
    return !value.isEmpty() && value != "0";
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::authenticationRequired, this,
            &BrowserPage::AnswerAuthentication);
    // No click-through: a page whose certificate does not check out is not shown.
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError& error) {
                QWebEngineCertificateError refused = error;
                refused.rejectCertificate();
            });
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    if (silent_) return;
    QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    // A silent box runs unattended: it leaves a page that asks to be kept, because staying
    // would make every later reload of the site fail without anyone seeing why.
    if (silent_) return IsLeavePageQuestion(msg);
    return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result) {
    if (silent_) return false;
    return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}

QStringList BrowserPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                     const QStringList& acceptedMimeTypes) {
    if (silent_) return {};
    return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                           int lineNumber, const QString& sourceId) {
    if (!PageConsoleShown()) return;
    const QByteArray file = sourceId.toUtf8();
    QMessageLogger(file.constData(), lineNumber, nullptr, "js").warning().noquote() << message;
}

void BrowserPage::AnswerAuthentication(const QUrl& requestUrl, QAuthenticator* authenticator) {
    QString user;
    QString password;
    if (!silent_ && AskForCredentials(qobject_cast<QWidget*>(parent()), requestUrl,
                                      authenticator->realm(), &user, &password)) {
        authenticator->setUser(user);
        authenticator->setPassword(password);
        return;
    }
    // Only a null authenticator cancels the request; an untouched one would be answered
    // with an empty user name.
    *authenticator = QAuthenticator();
}

}  // namespace lumtrell
