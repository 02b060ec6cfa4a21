#pragma once
// Records the request that the user's click on a site's own sign-in button makes: arms the
// page in the site's box (RecorderArmScript), reads what it saw every kPollMs, and ends
// with the requests of the click, gathered for kSettleMs after the first so that a
// beacon and the sign-in of one click come together. The page's requests go on untouched.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "browser/BrowserBoxApi.h"
#include "signin/RecordScripts.h"

namespace lumtrell {

class RuleRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 150;
    static constexpr int kSettleMs = 800;
    // A recording that sees no request for this long stops.
    static constexpr int kIdleLimitMs = 120'000;

    enum class End {
        Recorded,      // requests were seen (see recording())
        Cancelled,     // Cancel
        TimedOut,      // no request within the idle limit
        PageLeft,      // the page went to another page before a request was seen
        NoPage,        // the box shows no page to record on
    };

    // The box must outlive the recorder or be a QObject that the recorder may watch.
    explicit RuleRecorder(BrowserBoxApi& box, QObject* parent = nullptr);
    ~RuleRecorder() override;

    // Arms the box's page. A recorder that runs already goes on.
    void Start();
    void Cancel();
    bool isRunning() const { return running_; }
    void setIdleLimitMs(int ms) { idle_.setInterval(ms); }

    // What the box showed when the recording began: the page the rule is for.
    QUrl pageUrl() const { return pageUrl_; }
    const Recording& recording() const { return recording_; }

    // The words the status line shows for an end (empty for Recorded).
    static QString EndText(End end);

signals:
    void ended(lumtrell::RuleRecorder::End end);

private:
    void Poll();
    void Finish(End end);

    BrowserBoxApi& box_;
    QString key_;
    bool running_ = false;
    bool pollOut_ = false;       // a poll's answer is awaited
    qint64 firstSeenPolls_ = -1; // polls since the first request was seen
    QUrl pageUrl_;
    Recording recording_;
    QTimer poll_;
    QTimer idle_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumtrell
