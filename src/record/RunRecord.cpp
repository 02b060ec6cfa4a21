#include "record/RunRecord.h"

#include <QCoreApplication>

#include "record/RecordLog.h"

namespace lumtrell {

namespace {

SiteState StateOf(const RunEvent& event) {
    if (event.result == EventResult::Failed) return SiteState::Failed;
    if (event.signedOut) return SiteState::SignedOut;
    return SiteState::Loaded;
}

}  // namespace

RunRecord::RunRecord(const QString& logPath, QObject* parent)
    : QObject(parent), logPath_(logPath) {
    if (!logPath.isEmpty()) log_ = std::make_unique<RecordLog>(logPath);
}

RunRecord::~RunRecord() = default;

bool RunRecord::isSaving() const { return log_ && log_->ok(); }

void RunRecord::Add(RunEvent event) {
    // The file is opened by the first event; one that cannot be opened or written is told
    // once.
    if (log_ && log_->ok() && !log_->Write(LogLine(event)) && !savingFailedSaid_) {
        savingFailedSaid_ = true;
        emit savingFailed();
    }
    events_.push_back(event);
    if (events_.size() > kMaxEvents) {
        events_.pop_front();
        emit oldestDropped();
    }
    // The site's state is the event's before anyone hears of the event: the tab marks read it.
    Judge(events_.back());
    emit eventAdded(events_.back());
}

void RunRecord::Judge(const RunEvent& event) {
    if (event.kind == EventKind::SignIn) {
        const bool bad = event.result == EventResult::NotSent ||
                         event.result == EventResult::Failed || event.signedOut;
        const bool wasBad = ruleBad_[event.rule];
        ruleBad_[event.rule] = bad;
        if (bad && !wasBad) emit turnedBad(TurnedBadText(event), event);
    }
    // A rule that sent nothing says nothing of its site's page.
    if (!IsSiteSlot(event.slot) || event.result == EventResult::NotSent ||
        event.result == EventResult::Unfinished)
        return;
    SiteState& state = siteStates_[event.slot - 1];
    const SiteState now = StateOf(event);
    const SiteState before = state;
    if (now == before) return;
    state = now;
    emit siteStateChanged(event.slot, now, event);
    if (event.kind == EventKind::SiteLoad &&
        (now == SiteState::Failed || now == SiteState::SignedOut))
        emit turnedBad(TurnedBadText(event), event);
}

QString TurnedBadText(const RunEvent& event) {
    //: A site (or a push), what was asked for and what came of it.
    return QCoreApplication::translate("lumtrell::RunRecord", "%1：%2，%3")
        .arg(SiteText(event), WhatText(event), ResultText(event));
}

}  // namespace lumtrell
