/*
 * Asks the save question, or hands it to an answerer set in its place. SetSaveQuestionAnswerer
 * swaps the one static answerer. AskToSaveChanges calls that answerer whenever it is non-empty;
 * otherwise it shows a modal box with three buttons and turns the clicked one into a SaveAnswer.
 */
#include "app/SaveQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace lumtrell {

namespace {

// A function-local static is made on its first use, so it is ready whenever the first call comes.
SaveQuestionAnswerer& Answerer() {
    static SaveQuestionAnswerer answerer;
    return answerer;
}

}  // namespace

SaveQuestionAnswerer SetSaveQuestionAnswerer(SaveQuestionAnswerer answerer) {
    // The old answerer comes back, so a test can put it in place again when done.
    return std::exchange(Answerer(), std::move(answerer));
}

SaveAnswer AskToSaveChanges(QWidget* owner) {
    if (Answerer()) return Answerer()();
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("lumtrell::SaveQuestion", "友情提醒"),
                    QCoreApplication::translate("lumtrell::SaveQuestion", "配置已修改但未保存，是否保存到配置文件？"),
                    QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("saveQuestion"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(QCoreApplication::translate("lumtrell::SaveQuestion", "保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QCoreApplication::translate("lumtrell::SaveQuestion", "不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("lumtrell::SaveQuestion", "取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return SaveAnswer::Save;
    if (box.clickedButton() == discard) return SaveAnswer::Discard;
    // Any other outcome, the cancel button included, reads as Cancel.
    return SaveAnswer::Cancel;
}

}  // namespace lumtrell
