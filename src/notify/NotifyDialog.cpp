/*
 * A modal dialog edits push notification settings: a channel choice, per-channel fields that
 * ShowChannel shows or hides, a failures-or-everything choice and an optional daily digest time.
 * Edits rerun ShowProblems, which merges the file's problems, a digest format check and
 * NotifySettingsProblems of the current values; it enables OK only while the digest time parses. A
 * test button builds a push from the current values and shows the sender's answer with the secrets
 * removed. EditNotifySettings runs the dialog against a Notifier and writes the settings back only
 * when they changed.
 */
#include "notify/NotifyDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "notify/Notifier.h"
#include "notify/PushRequest.h"
#include "notify/PushSender.h"

namespace lumtrell {

namespace {

// This is the order of the combo's items. Each item's data is the channel's int value, and
// settings() and ShowChannel cast it back.
constexpr Channel kChannelOrder[] = {Channel::Off,      Channel::Ntfy,     Channel::Bark,   Channel::ServerChan,
                                     Channel::PushPlus, Channel::Telegram, Channel::Webhook};

// Empty or blank text means no digest, and ok stays true. Otherwise the text needs 1 or 2 hour
// digits, a colon and 2 minute digits, and QTime must accept them: 7:05 gives 07:05, while 24:00
// and 21:60 match the pattern but give an invalid time, so ok is false.
std::optional<QTime> DigestOf(const QString& text, bool* ok) {
    *ok = true;
    if (text.trimmed().isEmpty()) return std::nullopt;
    static const QRegularExpression hhmm(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = hhmm.match(text.trimmed());
    const QTime time = match.hasMatch() ? QTime(match.captured(1).toInt(), match.captured(2).toInt()) : QTime();
    if (!time.isValid()) {
        *ok = false;
        return std::nullopt;
    }
    return time;
}

QLineEdit* Field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

}  // namespace

NotifyDialog::NotifyDialog(const NotifySettings& settings, const QStringList& fileProblems, PushSender& sender,
                           QWidget* parent)
    : QDialog(parent), sender_(sender), fileProblems_(fileProblems) {
    setObjectName(QStringLiteral("通知对话框"));
    setWindowTitle(tr("通知"));
    auto* layout = new QVBoxLayout(this);
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("通知设置问题"));
    problems_->setStyleSheet(QStringLiteral("color: #b00020;"));
    problems_->setWordWrap(true);
    layout->addWidget(problems_);

    form_ = new QFormLayout;
    layout->addLayout(form_);
    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("通知方式"));
    for (const Channel channel : kChannelOrder) channel_->addItem(ChannelName(channel), int(channel));
    // A channel that is not in the list gives findData -1, which leaves no item selected.
    channel_->setCurrentIndex(channel_->findData(int(settings.channel)));
    form_->addRow(tr("通知方式"), channel_);
    url_ = Field(this, "通知地址");
    url_->setText(settings.url);
    form_->addRow(tr("地址"), url_);
    token_ = Field(this, "通知令牌");
    token_->setText(settings.token);
    // The token shows as typed only while it is being edited, and is masked at other times.
    token_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    form_->addRow(tr("令牌"), token_);
    chat_ = Field(this, "通知会话");
    chat_->setText(settings.chat);
    form_->addRow(tr("会话编号"), chat_);
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("通知请求方法"));
    method_->addItems({QStringLiteral("POST"), QStringLiteral("GET")});
    // On this non-editable combo only a matching item is selected. Any method other than POST or
    // GET leaves the first item, POST.
    method_->setCurrentText(settings.method);
    form_->addRow(tr("请求方法"), method_);
    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("通知内容模板"));
    body_->setPlainText(settings.body);
    body_->setPlaceholderText(
        tr("{\"msg\":\"{title} {text}\"}  或  title={title}&text={text}\n"
           "可用：{title} {text} {site} {verdict} {time}"));
    body_->setFixedHeight(64);
    form_->addRow(tr("内容模板"), body_);
    on_ = new QComboBox(this);
    on_->setObjectName(QStringLiteral("通知范围"));
    on_->addItem(tr("只报失败"), false);
    on_->addItem(tr("全部"), true);
    on_->setCurrentIndex(settings.everything ? 1 : 0);
    form_->addRow(tr("发送"), on_);
    digest_ = Field(this, "汇总时间");
    digest_->setPlaceholderText(tr("HH:MM，空着不发每日汇总"));
    // HH:mm pads the hour, so 7:05 shows as 07:05; DigestOf accepts both forms.
    if (settings.digestTime) digest_->setText(settings.digestTime->toString(QStringLiteral("HH:mm")));
    form_->addRow(tr("每日汇总"), digest_);

    test_ = new QPushButton(tr("测试通知"), this);
    test_->setObjectName(QStringLiteral("测试通知"));
    answer_ = new QLabel(this);
    answer_->setObjectName(QStringLiteral("通知测试结果"));
    answer_->setWordWrap(true);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answer_->setMinimumHeight(48);
    answer_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(test_, 0, Qt::AlignLeft);
    layout->addWidget(answer_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test_, &QPushButton::clicked, this, &NotifyDialog::SendTest);

    connect(channel_, &QComboBox::currentIndexChanged, this, [this] {
        // The file's word on the channel no longer holds once the user picks one.
        fileProblems_.clear();
        ShowChannel();
        ShowProblems();
    });
    for (QLineEdit* edit : {url_, token_, chat_, digest_}) {
        connect(edit, &QLineEdit::textChanged, this, &NotifyDialog::ShowProblems);
    }
    connect(method_, &QComboBox::currentTextChanged, this, &NotifyDialog::ShowProblems);
    connect(body_, &QPlainTextEdit::textChanged, this, &NotifyDialog::ShowProblems);
    setMinimumWidth(460);
    // Called here so the first view matches the loaded settings. The connections above fire only
    // on later changes, and the channel index was set before they were made.
    ShowChannel();
    ShowProblems();
}

// Every text field is trimmed except the body, which is kept as typed. A digest time that does not
// parse reads as no digest time; OK is disabled while it does not parse.
NotifySettings NotifyDialog::settings() const {
    NotifySettings settings;
    settings.channel = Channel(channel_->currentData().toInt());
    settings.url = url_->text().trimmed();
    settings.token = token_->text().trimmed();
    settings.chat = chat_->text().trimmed();
    settings.method = method_->currentText();
    settings.body = body_->toPlainText();
    settings.everything = on_->currentData().toBool();
    bool ok = true;
    settings.digestTime = DigestOf(digest_->text(), &ok);
    return settings;
}

// show hides or shows a whole form row, label and field together. It renames the label only when a
// label is given, so the chat, method and body rows keep their captions.
void NotifyDialog::ShowChannel() {
    const Channel channel = Channel(channel_->currentData().toInt());
    const auto show = [this](QWidget* field, bool shown, const QString& label = QString()) {
        form_->setRowVisible(field, shown);
        if (!label.isEmpty())
            if (auto* caption = qobject_cast<QLabel*>(form_->labelForField(field))) caption->setText(label);
    };
    QString urlLabel = tr("地址");
    QString urlHint;
    switch (channel) {
        case Channel::Ntfy:
            urlLabel = tr("服务器与主题");
            urlHint = tr("https://ntfy.sh/你的主题");
            break;
        case Channel::Bark:
            urlLabel = tr("设备地址");
            urlHint = tr("https://api.day.app/你的设备码");
            break;
        case Channel::Webhook:
            urlLabel = tr("网址");
            urlHint = QStringLiteral("https://example.com/hook?text={text}");
            break;
        // Among the listed channels, this covers ServerChan, PushPlus and Telegram, whose address
        // is an optional relay. Off also lands here, but its row is hidden.
        default:
            urlLabel = tr("转发地址");
            urlHint = tr("空着用服务自己的地址");
            break;
    }
    url_->setPlaceholderText(urlHint);
    show(url_, channel != Channel::Off, urlLabel);
    const QString tokenLabel = channel == Channel::ServerChan ? QStringLiteral("SendKey")
                               : channel == Channel::Telegram ? tr("机器人令牌")
                               : channel == Channel::Ntfy     ? tr("访问令牌（可空）")
                                                              : tr("令牌");
    show(token_, channel == Channel::Ntfy || channel == Channel::ServerChan || channel == Channel::PushPlus ||
                     channel == Channel::Telegram,
         tokenLabel);
    show(chat_, channel == Channel::Telegram);
    show(method_, channel == Channel::Webhook);
    show(body_, channel == Channel::Webhook);
    test_->setEnabled(channel != Channel::Off);
}

// Problems from NotifySettingsProblems that are already listed are skipped. Only the digest time
// blocks OK; the other problems are shown, but the dialog can still be accepted.
void NotifyDialog::ShowProblems() {
    QStringList problems = fileProblems_;
    bool digestOk = true;
    DigestOf(digest_->text(), &digestOk);
    if (!digestOk) problems << tr("每日汇总时间应为 HH:MM（如 21:30），或空着");
    for (const QString& problem : NotifySettingsProblems(settings())) {
        if (!problems.contains(problem)) problems << problem;
    }
    problems_->setText(problems.join(QLatin1Char('\n')));
    problems_->setVisible(!problems.isEmpty());
    ok_->setEnabled(digestOk);
}

// The test uses the dialog's current values rather than the notifier's, so unsaved edits can be
// tried. A push that BuildPush cannot make is reported at once; otherwise the button stays
// disabled until the answer comes.
void NotifyDialog::SendTest() {
    const NotifySettings settings = this->settings();
    PushMessage message{tr("Lumtrell 测试通知"), tr("这是一条测试通知。\n今日签到结果会这样送到。"),
                        0, QString(), QDateTime::currentDateTime()};
    const BuiltPush built = BuildPush(settings, message);
    if (!built.request) {
        answer_->setText(tr("通知失败：%1").arg(built.problem));
        return;
    }
    answer_->setText(tr("发送中…"));
    test_->setEnabled(false);
    // The QPointer lets the callback do nothing when the dialog was destroyed before the sender
    // answered.
    QPointer<NotifyDialog> self(this);
    sender_.Send(*built.request, [self, settings](const PushOutcome& outcome) {
        if (!self) return;
        self->test_->setEnabled(true);
        QString text = outcome.ok ? tr("已发送：HTTP %1").arg(outcome.httpStatus)
                                  : tr("通知失败：%1").arg(outcome.problem);
        // The start of the answer is reduced to single-spaced text, stripped of the settings'
        // secrets, and cut to 160 characters below.
        const QString answer = WithoutSecrets(QString::fromUtf8(outcome.answerStart).simplified(), settings);
        //: The outcome, and on a line of its own the start of the service's answer.
        if (!answer.isEmpty()) text = tr("%1\n回应：%2").arg(text, answer.left(160));
        self->answer_->setText(text);
    });
}

// Returns false only on cancel. It returns true when the dialog is accepted, even with no change.
bool EditNotifySettings(QWidget* parent, Notifier& notifier, NotifyTexts& texts) {
    const NotifySettingsRead read = ReadNotifySettings(texts);
    // The file's problems are shown while the values are the file's.
    const QStringList fileProblems = read.settings == notifier.settings() ? read.problemTexts() : QStringList();
    NotifyDialog dialog(notifier.settings(), fileProblems, notifier.sender(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Values the user left as they were keep the file's lines as written.
    if (dialog.settings() == notifier.settings()) return true;
    notifier.setSettings(dialog.settings());
    WriteNotifySettings(dialog.settings(), texts);
    return true;
}

}  // namespace lumtrell
