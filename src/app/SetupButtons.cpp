/*
 * Makes the 导出… and 导入… buttons, adds both to the record tab and connects their clicks to the
 * settings controller, with the window as the dialogs' parent. Only the import button is returned,
 * for the caller to lock during a run.
 */
#include "app/SetupButtons.h"

#include <QCoreApplication>
#include <QPushButton>

#include "app/SettingsController.h"
#include "record/RecordTab.h"
#include "setup/SetupDialogs.h"

namespace lumtrell {

QPushButton* AddSetupButtons(RecordTab& tab, SettingsController& settings, QWidget& window) {
    auto* exportButton = new QPushButton(QCoreApplication::translate("lumtrell::MainWindow", "导出…"));
    exportButton->setObjectName(QStringLiteral("导出按钮"));
    exportButton->setToolTip(
        QCoreApplication::translate("lumtrell::MainWindow", "把网址、名称、签到规则、计划和通知设置导出为文件"));
    auto* importButton = new QPushButton(QCoreApplication::translate("lumtrell::MainWindow", "导入…"));
    importButton->setObjectName(QStringLiteral("导入按钮"));
    importButton->setToolTip(QCoreApplication::translate("lumtrell::MainWindow", "从导出的文件导入设置，先列出改动"));
    tab.AddButton(exportButton);
    tab.AddButton(importButton);
    // With settings as the context, the connection ends when the controller is destroyed; the
    // captured window must live at least as long.
    QObject::connect(exportButton, &QPushButton::clicked, &settings,
                     [&settings, &window] { settings.ExportSetup(&window); });
    QObject::connect(importButton, &QPushButton::clicked, &settings, [&settings, &window] {
        // An empty path from the chooser imports nothing.
        if (const QString path = ChooseImportFile(&window); !path.isEmpty()) settings.ImportSetup(&window, path);
    });
    return importButton;
}

}  // namespace lumtrell
