#pragma once
// How a navigation of a browser box ended, as the engine reported it.

#include <QString>
#include <QUrl>

namespace lumtrell {

struct LoadOutcome {
    QUrl requested;     // the address the box was asked to load
    QUrl final;         // where the load ended, after redirects
    bool ok = false;    // the engine reports the page loaded
    int httpStatus = 0; // an HTTP error status (400 and up) the answer carried; 0 otherwise
    QString errorText;  // the engine's text for a failed load (empty when ok)
};

}  // namespace lumtrell
