#pragma once
// 导出… and 导入… on the record tab, beside 通知. An export takes the settings as the window
// shows them; an import puts its settings in the window as unsaved changes, after showing
// what it changes.

class QPushButton;
class QWidget;

namespace lumtrell {

class RecordTab;
class SettingsController;

// Adds both buttons; returns 导入…, which a run locks (it would change what the run reads).
QPushButton* AddSetupButtons(RecordTab& tab, SettingsController& settings, QWidget& window);

}  // namespace lumtrell
