#pragma once
// The page of a browser box: a QWebEnginePage that knows whether its box is silent and
// answers the page's dialogs, authentication requests and certificate errors accordingly.

#include <QWebEnginePage>

class QAuthenticator;

namespace lumtrell {

// The variable that shows the pages' console on standard error, as "js: <message>" lines,
// when it is set to anything but empty or "0" (a debugging aid).
inline constexpr char kPageConsoleVariable[] = "LUMTRELL_PAGE_CONSOLE";
bool PageConsoleShown();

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
    // The page's console stays the page's: its lines may carry session ids and tokens, so
    // they reach standard error only when PageConsoleShown() says so.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    void AnswerAuthentication(const QUrl& requestUrl, QAuthenticator* authenticator);

    bool silent_ = false;
};

}  // namespace lumtrell
