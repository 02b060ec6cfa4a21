#pragma once
// One event of a run as the run record keeps it: a site load of a pass, a sign-in rule
// with what it sent and what came back, or a push notification that failed.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

#include "signin/Verdict.h"

namespace lumtrell {

enum class EventKind { SiteLoad, SignIn, Notice };

enum class EventResult {
    Loaded,      // the page loaded
    Failed,      // the engine reported an error (no answer, or an HTTP error status)
    NotSent,     // a sign-in rule that made no request
    Unfinished,  // the load was still under way when the next request of its box was made
};

struct RunEvent {
    QDateTime time;
    int slot = 0;  // 1..8; 0 for a rule whose site names no slot
    EventKind kind = EventKind::SiteLoad;
    int rule = 0;     // a sign-in rule's 1-based place in the list
    QString method;   // a sign-in rule's method
    int ruleSite = 0; // a sign-in rule's site as written
    QString requested;  // the address asked for (a rule's as written), as AddressForRecord keeps it
    QString final;      // the address the load ended at, as AddressForRecord keeps it
    EventResult result = EventResult::Loaded;
    QString resultText;  // the engine's error text, or why a rule sent nothing
    int httpStatus = 0;
    qint64 elapsedMs = -1;  // from the request to the end of the load
    QString title;
    bool signedOut = false;  // the page looks signed out
    bool variableMissing = false;
    QString answer;  // the first 200 characters of a sign-in answer's visible text
    // A sign-in rule's verdict, and why in a few words.
    std::optional<Verdict> verdict;
    QString verdictReason;

    bool isFailure() const {
        return result == EventResult::Failed || result == EventResult::NotSent;
    }
};

// The address as the record may keep it: no query, no fragment, no user name or password.
QString AddressForRecord(const QUrl& url);
// A text address is kept as written otherwise (a rule's "{variable}" stays as it is).
QString AddressForRecord(const QString& address);

// The columns of the record table. TimeText is the date and time (the log, the tooltips);
// the table's time column shows TimeOfDayText.
QString TimeText(const RunEvent& event);
QString TimeOfDayText(const RunEvent& event);
QString SiteText(const RunEvent& event);
QString WhatText(const RunEvent& event);
QString ResultText(const RunEvent& event);
// A sign-in rule's verdict with its reason ("签到成功（签到成功）"); empty for a site load.
QString VerdictColumnText(const RunEvent& event);
// One line of the log file: every column and the answer text, on one line.
QString LogLine(const RunEvent& event);

}  // namespace lumtrell
