#pragma once
// The window's side of a setup file: the 导出设置 dialog (the file, and whether the
// notification secrets go in), the file chooser of 导入…, and the preview of an import,
// which lists what it changes and does nothing until 导入 is clicked.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "setup/SetupFile.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace lumtrell {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // holdsSecret: whether the settings have a notification secret to leave out or take.
    ExportDialog(bool holdsSecret, QWidget* parent = nullptr);

    QString path() const;
    bool withSecrets() const;

private:
    QLineEdit* path_;
    QCheckBox* secrets_;
};

class ImportPreview : public QDialog {
    Q_OBJECT
public:
    ImportPreview(const QString& path, const QList<SetupChange>& changes,
                  QWidget* parent = nullptr);

    // The changes as listed, one line each.
    QStringList lines() const;

private:
    QListWidget* list_;
};

// Asks for the setup file to import (a file dialog titled 导入设置); empty when the user
// cancelled.
QString ChooseImportFile(QWidget* parent);

// Puts a chooser in place of the file dialog (an empty one brings the dialog back) and
// returns the one that was in place. For tests.
using ImportFileChooser = std::function<QString(QWidget* parent)>;
ImportFileChooser SetImportFileChooser(ImportFileChooser chooser);

}  // namespace lumtrell
