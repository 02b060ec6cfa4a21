/*
 * Builds the export dialog, the import preview dialog and the import file chooser. ExportDialog
 * collects a trimmed path and, only when the settings hold a secret, the choice to include it;
 * callers read path() and withSecrets() once the dialog is accepted. ImportPreview only shows
 * changes that are already computed and reports accept or reject, changing nothing itself.
 * ChooseImportFile goes through a replaceable chooser held in a function-local static, which tests
 * swap with SetImportFileChooser.
 */
#include "setup/SetupDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace lumtrell {

namespace {

// Shared by the export save dialog and the import open dialog, so both offer the same filter.
QString SetupFileFilter() { return ExportDialog::tr("Lumtrell 设置 (*.json);;所有文件 (*)"); }

}  // namespace

ExportDialog::ExportDialog(bool holdsSecret, QWidget* parent)
    : QDialog(parent), path_(new QLineEdit(this)), secrets_(new QCheckBox(this)) {
    setObjectName(QStringLiteral("导出设置"));
    setWindowTitle(tr("导出设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("网址、站点名称、间隔、签到规则、计划和通知设置写入一个 JSON 文件，"
                      "可在另一台电脑或另一个数据文件夹中导入。"),
                   this));
    auto* fileRow = new QHBoxLayout;
    path_->setObjectName(QStringLiteral("导出文件"));
    // The default path is not empty, so the export button starts enabled; textChanged only fires
    // on later edits.
    path_->setText(QDir::home().filePath(QStringLiteral("lumtrell-setup.json")));
    auto* browse = new QPushButton(tr("浏览…"), this);
    browse->setObjectName(QStringLiteral("导出浏览"));
    fileRow->addWidget(path_, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    secrets_->setObjectName(QStringLiteral("导出密钥"));
    secrets_->setText(tr("包含通知密钥（notify_token 和通知地址中的参数）"));
    // With no secret the box is disabled, and withSecrets() then returns false even if the box is
    // checked.
    secrets_->setEnabled(holdsSecret);
    secrets_->setToolTip(holdsSecret ? tr("不勾选时，文件中没有令牌；导入时保留对方已有的令牌")
                                     : tr("通知设置中没有密钥"));
    layout->addWidget(secrets_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* write = buttons->addButton(tr("导出"), QDialogButtonBox::AcceptRole);
    write->setObjectName(QStringLiteral("导出确定"));
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Keeps export disabled while the path is blank or only spaces, which matches the trimming in
    // path().
    connect(path_, &QLineEdit::textChanged, write,
            [write](const QString& text) { write->setEnabled(!text.trimmed().isEmpty()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getSaveFileName(this, tr("导出设置"), path_->text(), SetupFileFilter());
        // A cancelled save dialog returns an empty string and leaves the typed path as it was.
        if (!chosen.isEmpty()) path_->setText(chosen);
    });
}

QString ExportDialog::path() const { return path_->text().trimmed(); }
bool ExportDialog::withSecrets() const { return secrets_->isEnabled() && secrets_->isChecked(); }

ImportPreview::ImportPreview(const QString& path, const QList<SetupChange>& changes,
                             QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("导入预览"));
    setWindowTitle(tr("导入设置"));
    auto* layout = new QVBoxLayout(this);
    //: %1 is the file, %2 the number of changes.
    auto* intro = new QLabel(tr("从 %1 导入，将有 %2 项改动。导入后点“保存配置”写入配置文件。")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(changes.size()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    list_->setObjectName(QStringLiteral("导入改动"));
    for (const SetupChange& change : changes) {
        auto* item = new QListWidgetItem(SetupChangeText(change), list_);
        // The tooltip repeats the full text, for lines too wide for the list.
        item->setToolTip(item->text());
    }
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("导入"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("导入确定"));
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("导入取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 400);
}

// Reads the item texts back in the order the changes were given.
QStringList ImportPreview::lines() const {
    QStringList lines;
    for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
    return lines;
}

namespace {
ImportFileChooser& ChooserInPlace() {
    // Built on first use and empty until a test puts a chooser in; SetImportFileChooser and
    // ChooseImportFile both go through this one object.
    static ImportFileChooser chooser;
    return chooser;
}
}  // namespace

ImportFileChooser SetImportFileChooser(ImportFileChooser chooser) {
    // std::exchange hands back the chooser that was in place, so a test can put it back
    // afterwards.
    return std::exchange(ChooserInPlace(), std::move(chooser));
}

QString ChooseImportFile(QWidget* parent) {
    // A non-empty chooser replaces the dialog entirely, and its result is returned as is.
    if (ChooserInPlace()) return ChooserInPlace()(parent);
    QFileDialog dialog(parent, ImportPreview::tr("导入设置"), QDir::homePath(), SetupFileFilter());
    dialog.setObjectName(QStringLiteral("导入文件"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With ExistingFile, only a file that already exists can be picked.
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A rejected dialog and an empty selection both give an empty string, which callers take as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

}  // namespace lumtrell
