#include "signin/PageField.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cycle/Quitting.h"
#include "signin/PageScripts.h"

namespace lumtrell {

namespace {

// The answer's landing place. The box calls back through it even after the wait has given
// up, so it lives as long as the box keeps the callback.
struct PendingAnswer {
    bool answered = false;
    QVariant value;
    WakeUp wake;  // ends the wait for this answer while it runs
};

bool IsComplete(const DocumentSnapshot& document) {
    return document.readyState == QLatin1StringView("complete");
}

void CollectFrames(const DocumentSnapshot& document, std::vector<const DocumentSnapshot*>& out) {
    for (const DocumentSnapshot& frame : document.frames) {
        out.push_back(&frame);
        CollectFrames(frame, out);
    }
}

// The frame documents in the order of the document list: depth-first, element order.
std::vector<const DocumentSnapshot*> FramesOf(const PageSnapshot& page) {
    std::vector<const DocumentSnapshot*> frames;
    CollectFrames(page, frames);
    return frames;
}

bool ShowsPage(const BrowserBoxApi& box) {
    if (!box.hasLoadedPage()) return false;
    const QUrl url = box.currentUrl();
    return !url.isEmpty() && url != QUrl(QStringLiteral("about:blank"));
}

class Budget {
public:
    Budget(const RunClock& clock, int budgetMs)
        : clock_(clock), endMs_(clock.elapsedMs() + budgetMs) {}
    bool over() const { return clock_.elapsedMs() > endMs_; }

private:
    const RunClock& clock_;
    qint64 endMs_;
};

}  // namespace

namespace {

enum class World { Isolated, Page };

ScriptAnswer AwaitScript(BrowserBoxApi& box, const QString& source, RunClock& clock, int timeoutMs,
                         World world) {
    if (IsQuitting()) return {Outcome::Quitting, {}};
    auto pending = std::make_shared<PendingAnswer>();
    auto done = [pending](const QVariant& value) {
        if (pending->answered) return;
        pending->answered = true;
        pending->value = value;
        pending->wake();
    };
    if (world == World::Page) {
        box.runPageScript(source, std::move(done));
    } else {
        box.runIsolatedScript(source, std::move(done));
    }

    const qint64 endMs = clock.elapsedMs() + timeoutMs;
    while (!pending->answered) {
        const qint64 left = endMs - clock.elapsedMs();
        if (left <= 0) break;
        if (clock.Wait(left, &pending->wake) == WaitResult::Quitting) {
            pending->answered = true;  // an answer after quitting is dropped
            return {Outcome::Quitting, {}};
        }
    }
    if (!pending->answered) {
        pending->answered = true;  // a late answer is dropped
        return {Outcome::Failed, {}};
    }
    return {Outcome::Done, pending->value};
}

}  // namespace

ScriptAnswer AwaitIsolatedScript(BrowserBoxApi& box, const QString& source, RunClock& clock,
                                 int timeoutMs) {
    return AwaitScript(box, source, clock, timeoutMs, World::Isolated);
}

ScriptAnswer AwaitPageScript(BrowserBoxApi& box, const QString& source, RunClock& clock, int timeoutMs) {
    return AwaitScript(box, source, clock, timeoutMs, World::Page);
}

Outcome AttachPage(BrowserBoxApi& box, const QString& lookupName, PageSnapshot& documents,
                   RunClock& clock) {
    if (IsQuitting()) return Outcome::Quitting;
    if (!ShowsPage(box) || box.loadState() == BrowserBoxApi::LoadState::Loading) {
        return Outcome::Failed;
    }
    const ScriptAnswer answer = AwaitIsolatedScript(box, PageDocumentsScript(lookupName), clock);
    if (answer.outcome != Outcome::Done) return answer.outcome;
    // The page may have begun to change while it answered.
    if (box.loadState() == BrowserBoxApi::LoadState::Loading) return Outcome::Failed;
    const std::optional<QJsonObject> object = PageDocumentsFromAnswer(answer.value);
    if (!object) return Outcome::Failed;
    documents = PageSnapshotFromJson(*object);
    return Outcome::Done;
}

Outcome WaitPageComplete(BrowserBoxApi& box, int budgetMs, const QString& lookupName,
                         PageSnapshot& documents, RunClock& clock) {
    const Budget budget(clock, budgetMs);
    const auto pause = [&clock](int ms) { return clock.Wait(ms) == WaitResult::Elapsed; };
    for (;;) {
        const Outcome attached = AttachPage(box, lookupName, documents, clock);
        if (attached == Outcome::Quitting) return Outcome::Quitting;
        if (attached == Outcome::Failed) {
            if (!pause(kAttachRetryMs)) return Outcome::Quitting;
            if (budget.over()) return Outcome::Failed;
            continue;
        }
        if (IsComplete(documents)) {
            const std::vector<const DocumentSnapshot*> frames = FramesOf(documents);
            if (frames.empty()) {
                return pause(kSettleMs) ? Outcome::Done : Outcome::Quitting;
            }
            // Frames that show nothing are not waited for. Each frame is looked at again
            // by its place in the list, in a fresh reading of the page; a frame that went
            // away holds nothing up any more.
            const auto frameAt = [&documents](std::size_t k) -> const DocumentSnapshot* {
                const std::vector<const DocumentSnapshot*> now = FramesOf(documents);
                return k < now.size() ? now[k] : nullptr;
            };
            for (std::size_t k = 0; frameAt(k) != nullptr; ++k) {
                if (!frameAt(k)->hasText) continue;
                while (frameAt(k) != nullptr && !IsComplete(*frameAt(k))) {
                    if (!pause(kAttachRetryMs)) return Outcome::Quitting;
                    if (budget.over()) return Outcome::Failed;
                    PageSnapshot again;
                    const Outcome reread = AttachPage(box, lookupName, again, clock);
                    if (reread == Outcome::Quitting) return Outcome::Quitting;
                    if (reread == Outcome::Done) documents = std::move(again);
                }
            }
            return Outcome::Done;
        }
        if (budget.over()) return Outcome::Failed;
        if (!pause(kPageRecheckMs)) return Outcome::Quitting;
    }
}

PageField LookupPageField(BrowserBoxApi& box, const QString& variable, RunClock& clock,
                          int budgetMs) {
    const QString name = LookupName(variable);
    PageSnapshot documents;
    const Outcome ready = WaitPageComplete(box, budgetMs, name, documents, clock);
    if (ready != Outcome::Done) return {ready, {}};
    // Read once more, after the settling pause; when that reading fails the documents of
    // the wait stand.
    if (AttachPage(box, name, documents, clock) == Outcome::Quitting) return {Outcome::Quitting, {}};
    const ElementSnapshot* element = FindNamedElement(documents, variable);
    return {Outcome::Done, ReadElementValue(element), element != nullptr, documents.characterSet};
}

PageCharset ReadPageCharset(BrowserBoxApi& box, RunClock& clock, int budgetMs) {
    if (IsQuitting()) return {Outcome::Quitting, {}};
    const qint64 endMs = clock.elapsedMs() + budgetMs;
    while (box.loadState() == BrowserBoxApi::LoadState::Loading) {
        if (clock.elapsedMs() >= endMs) return {Outcome::Failed, {}};
        if (clock.Wait(kAttachRetryMs) == WaitResult::Quitting) return {Outcome::Quitting, {}};
    }
    if (!ShowsPage(box)) return {Outcome::Failed, {}};
    // A page put to rest answers once it is woken, which may take a load.
    const int answerMs = int(std::max<qint64>(kScriptAnswerMs, endMs - clock.elapsedMs()));
    const ScriptAnswer answer = AwaitIsolatedScript(box, PageCharsetScript(), clock, answerMs);
    if (answer.outcome != Outcome::Done) return {answer.outcome, {}};
    const QString charset = PageCharsetFrom(answer.value);
    return {charset.isEmpty() ? Outcome::Failed : Outcome::Done, charset};
}

}  // namespace lumtrell
