/*
 * Wires each site slot's record button, plus one Esc shortcut, to a single shared recording state,
 * so only one RuleRecorder runs at a time. A press while a recording runs cancels it, and stops
 * there if that recording is on the same slot. Otherwise the press starts a new recorder, unless a
 * run holds the boxes. When the recorder ends, the shared state is cleared, Esc is disabled and
 * the button is unchecked; then either the end is reported or the recording goes to
 * AddRecordedRule.
 */
#include "app/RecordSignIn.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <memory>

#include "browser/BrowserBox.h"
#include "signin/RuleRecorder.h"
#include "signin/SignInList.h"

namespace lumtrell {

namespace {

// The recording under way, whichever slot it is on.
struct ActiveRecording {
    RuleRecorder* recorder = nullptr;
    int slot = 0;
};

}  // namespace

void ConnectRecordButtons(const RecordButtons& controls, QWidget* owner) {
    // Shared so that the Esc handler and every button's handler see the same recording.
    auto current = std::make_shared<ActiveRecording>();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), owner);
    // Esc is enabled only while a recording runs.
    escape->setEnabled(false);
    QObject::connect(escape, &QShortcut::activated, owner, [current] {
        if (current->recorder != nullptr) current->recorder->Cancel();
    });
    for (int slot = 1; slot <= kSiteCount; ++slot) {
        // Where no button is given, the owner's child named 录制 plus the slot is used, so slot 2
        // looks for 录制2.
        QPushButton* button = controls.buttons[slot - 1] != nullptr
                                  ? controls.buttons[slot - 1]
                                  : owner->findChild<QPushButton*>(QStringLiteral("录制") + QString::number(slot));
        BrowserBox* box = controls.boxes[slot - 1];
        // A slot lacking a button or a box gets no handler.
        if (button == nullptr || box == nullptr) continue;
        QObject::connect(button, &QPushButton::clicked, owner, [=] {
            if (current->recorder != nullptr) {
                const bool same = current->slot == slot;
                // A press on another slot cancels the old recording and goes on to start its own.
                current->recorder->Cancel();
                if (same) return;
            }
            // The button stays unchecked unless the recorder really starts.
            button->setChecked(false);
            if (controls.locked && controls.locked()) {
                controls.writeStatus(QCoreApplication::translate("lumtrell::RecordSignIn", "运行中不能录制签到"));
                return;
            }
            auto* recorder = new RuleRecorder(*box, owner);
            current->recorder = recorder;
            current->slot = slot;
            QObject::connect(recorder, &RuleRecorder::ended, owner, [=](RuleRecorder::End end) {
                current->recorder = nullptr;
                escape->setEnabled(false);
                button->setChecked(false);
                // Deleted later, not at once, because this runs inside the recorder's own signal;
                // recording() and pageUrl() are still read below.
                recorder->deleteLater();
                if (end != RuleRecorder::End::Recorded) {
                    controls.writeStatus(RuleRecorder::EndText(end));
                    return;
                }
                const QString why =
                    AddRecordedRule(*controls.rules, owner, recorder->recording(), slot, recorder->pageUrl());
                // An empty reason from AddRecordedRule means the rule was added.
                controls.writeStatus(why.isEmpty() ? QCoreApplication::translate("lumtrell::RecordSignIn", "已添加录制的签到规则（未保存）") : why);
            });
            recorder->Start();
            if (!recorder->isRunning()) return;
            button->setChecked(true);
            escape->setEnabled(true);
            controls.writeStatus(QCoreApplication::translate("lumtrell::RecordSignIn", "录制中：请在页面上点一次签到按钮"));
        });
    }
}

}  // namespace lumtrell
