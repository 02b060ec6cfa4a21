#pragma once
// What the record reads of a page once its load finished: its title, whether it shows a
// password field, the start of its visible text.

#include <QString>
#include <QVariant>

namespace lumtrell {

struct PageFacts {
    QString title;
    // A password field the user can see, in the top document or a frame of its origin.
    bool passwordShown = false;
    // The visible text, blanks folded, at most kAnswerLength characters.
    QString text;
};

inline constexpr int kAnswerLength = 200;

// The script that reads them; run in a world of its own, it reads the page and changes
// nothing.
QString PageFactsScript();

// The script's answer; a missing or odd answer gives empty facts.
PageFacts PageFactsFrom(const QVariant& answer);

}  // namespace lumtrell
