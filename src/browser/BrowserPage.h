#pragma once
// The page of a browser box: a QWebEnginePage that knows whether its box is silent and
// answers the page's dialogs, authentication requests and certificate errors accordingly.

#include <QWebEnginePage>

class QAuthenticator;

namespace lumtrell {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile* profile, QObject* parent);

    void setSilent(bool silent) { silent_ = silent; }
    bool isSilent() const { return silent_; }

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    void AnswerAuthentication(const QUrl& requestUrl, QAuthenticator* authenticator);

    bool silent_ = false;
};

}  // namespace lumtrell
