#pragma once
// The question asked before the program ends with changes that were never saved: save
// them, leave them, or stay.

#include <functional>

class QWidget;

namespace lumtrell {

enum class SaveAnswer {
    Save,     // 保存: save, then end
    Discard,  // 不保存: end without saving
    Cancel,   // 取消 (also Esc and the close box): stay
};

// Answers the question in place of the user.
using SaveQuestionAnswerer = std::function<SaveAnswer()>;

// Puts an answerer in place of the real question (an empty one brings the question back)
// and returns the one that was in place. For tests.
SaveQuestionAnswerer SetSaveQuestionAnswerer(SaveQuestionAnswerer answerer);

// Asks, with `owner` as the box's parent (it may be hidden), and returns the answer.
SaveAnswer AskToSaveChanges(QWidget* owner);

}  // namespace lumtrell
