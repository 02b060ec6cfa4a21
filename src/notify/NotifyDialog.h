#pragma once
// The 通知 dialog: the channel and what it needs, what is worth a message, the digest's
// time, and 测试通知, which sends one message at once and shows the service's answer.
// Problems of the values (also of hand-edited ones in the file) are listed at the top.

#include <QDialog>
#include <QMap>
#include <QStringList>

#include "notify/NotifySettings.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lumtrell {

class Notifier;
class PushSender;

class NotifyDialog : public QDialog {
    Q_OBJECT
public:
    // fileProblems: what was wrong with the values as the settings file held them.
    NotifyDialog(const NotifySettings& settings, const QStringList& fileProblems, PushSender& sender,
                 QWidget* parent = nullptr);

    // The settings as the fields show them.
    NotifySettings settings() const;
    // Sends a test message with the fields' settings; the answer shows in the dialog.
    void SendTest();

private:
    void ShowChannel();
    void ShowProblems();

    PushSender& sender_;
    QStringList fileProblems_;
    QFormLayout* form_;
    QLabel* problems_;
    QComboBox* channel_;
    QLineEdit* url_;
    QLineEdit* token_;
    QLineEdit* chat_;
    QComboBox* method_;
    QPlainTextEdit* body_;
    QComboBox* on_;
    QLineEdit* digest_;
    QPushButton* test_;
    QLabel* answer_;
    QPushButton* ok_;
};

// Opens the dialog on the notifier's settings; on 确定 the notifier takes the new ones and
// they go into `texts` (saved with the other settings). Returns whether the user confirmed.
bool EditNotifySettings(QWidget* parent, Notifier& notifier, NotifyTexts& texts);

}  // namespace lumtrell
