#pragma once
// The run record: the events of this program run (the newest last, a few thousand at most),
// each written to the log file as it comes, and where every site stands.

#include <QObject>
#include <QString>
#include <array>
#include <deque>
#include <map>
#include <memory>

#include "config/SiteSlots.h"
#include "record/RunEvent.h"

namespace lumtrell {

class RecordLog;

// Where a site stands after its last load.
enum class SiteState { Unknown, Loaded, Failed, SignedOut };

class RunRecord : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxEvents = 5000;

    // logPath: the log file; empty keeps no file.
    explicit RunRecord(const QString& logPath, QObject* parent = nullptr);
    ~RunRecord() override;

    void Add(RunEvent event);

    const std::deque<RunEvent>& events() const { return events_; }
    SiteState siteState(int slot) const { return siteStates_.at(slot - 1); }
    QString logPath() const { return logPath_; }
    // Whether the events are saved to the log file (false once a write failed).
    bool isSaving() const;

signals:
    void eventAdded(const lumtrell::RunEvent& event);
    // The oldest event was dropped to keep the cap.
    void oldestDropped();
    void siteStateChanged(int slot, lumtrell::SiteState state, const lumtrell::RunEvent& event);
    // Something went wrong that was right before: a site that fails or looks signed out
    // after it did not, a sign-in rule that sent nothing or got an error status after it
    // had not. Said once per change, not at every pass.
    void turnedBad(const QString& text, const lumtrell::RunEvent& event);
    // The log file, opened at the start, cannot be written any more; said once.
    void savingFailed();

private:
    void Judge(const RunEvent& event);

    QString logPath_;
    std::unique_ptr<RecordLog> log_;
    bool savingFailedSaid_ = false;
    std::deque<RunEvent> events_;
    std::array<SiteState, kSiteCount> siteStates_{};
    // Whether each sign-in rule (by its place in the list) went wrong the last time.
    std::map<int, bool> ruleBad_;
};

// The text of a tray message for an event that went wrong.
QString TurnedBadText(const RunEvent& event);

}  // namespace lumtrell
