#include "signin/PageField.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "cycle/PumpedWait.h"
#include "cycle/Quitting.h"
#include "signin/PageScripts.h"

namespace lumtrell {

namespace {

// The answer's landing place. The box calls back through it even after the wait has given
// up, so it lives as long as the box keeps the callback.
struct PendingAnswer {
    bool answered = false;
    QVariant value;
    QPointer<QEventLoop> loop;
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
    explicit Budget(int budgetMs) : budgetMs_(budgetMs) { clock_.start(); }
    bool over() const { return clock_.elapsed() > budgetMs_; }

private:
    QElapsedTimer clock_;
    qint64 budgetMs_;
};

bool Pause(int ms) { return PumpedWait(ms) == WaitResult::Elapsed; }

}  // namespace

ScriptAnswer AwaitIsolatedScript(BrowserBoxApi& box, const QString& source, int timeoutMs) {
    if (IsQuitting()) return {Outcome::Quitting, {}};
    auto pending = std::make_shared<PendingAnswer>();
    QEventLoop loop;
    pending->loop = &loop;
    box.runIsolatedScript(source, [pending](const QVariant& value) {
        if (pending->answered) return;
        pending->answered = true;
        pending->value = value;
        if (pending->loop) pending->loop->quit();
    });

    bool timedOut = false;
    if (!pending->answered) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        QObject::connect(&QuitNotifier::instance(), &QuitNotifier::began, &loop, &QEventLoop::quit);
        // Started here, so every quit() comes from inside the running loop.
        limit.start(timeoutMs);
        loop.exec();
        // A loop that ended for none of its own reasons was ended with every other loop:
        // the application is quitting.
        if (!pending->answered && !timedOut && !IsQuitting()) BeginQuitting();
    }
    pending->loop = nullptr;
    if (IsQuitting()) return {Outcome::Quitting, {}};
    if (!pending->answered) {
        pending->answered = true;  // a late answer is dropped
        return {Outcome::Failed, {}};
    }
    return {Outcome::Done, pending->value};
}

Outcome AttachPage(BrowserBoxApi& box, const QString& lookupName, PageSnapshot& documents) {
    if (IsQuitting()) return Outcome::Quitting;
    if (!ShowsPage(box) || box.loadState() == BrowserBoxApi::LoadState::Loading) {
        return Outcome::Failed;
    }
    const ScriptAnswer answer = AwaitIsolatedScript(box, PageDocumentsScript(lookupName));
    if (answer.outcome != Outcome::Done) return answer.outcome;
    // The page may have begun to change while it answered.
    if (box.loadState() == BrowserBoxApi::LoadState::Loading) return Outcome::Failed;
    const std::optional<QJsonObject> object = PageDocumentsFromAnswer(answer.value);
    if (!object) return Outcome::Failed;
    documents = PageSnapshotFromJson(*object);
    return Outcome::Done;
}

Outcome WaitPageComplete(BrowserBoxApi& box, int budgetMs, const QString& lookupName,
                         PageSnapshot& documents) {
    const Budget budget(budgetMs);
    for (;;) {
        const Outcome attached = AttachPage(box, lookupName, documents);
        if (attached == Outcome::Quitting) return Outcome::Quitting;
        if (attached == Outcome::Failed) {
            if (!Pause(kAttachRetryMs)) return Outcome::Quitting;
            if (budget.over()) return Outcome::Failed;
            continue;
        }
        if (IsComplete(documents)) {
            const std::vector<const DocumentSnapshot*> frames = FramesOf(documents);
            if (frames.empty()) {
                return Pause(kSettleMs) ? Outcome::Done : Outcome::Quitting;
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
                    if (!Pause(kAttachRetryMs)) return Outcome::Quitting;
                    if (budget.over()) return Outcome::Failed;
                    PageSnapshot again;
                    const Outcome reread = AttachPage(box, lookupName, again);
                    if (reread == Outcome::Quitting) return Outcome::Quitting;
                    if (reread == Outcome::Done) documents = std::move(again);
                }
            }
            return Outcome::Done;
        }
        if (budget.over()) return Outcome::Failed;
        if (!Pause(kPageRecheckMs)) return Outcome::Quitting;
    }
}

PageField LookupPageField(BrowserBoxApi& box, const QString& variable, int budgetMs) {
    const QString name = LookupName(variable);
    PageSnapshot documents;
    const Outcome ready = WaitPageComplete(box, budgetMs, name, documents);
    if (ready != Outcome::Done) return {ready, {}};
    // Read once more, after the settling pause; when that reading fails the documents of
    // the wait stand.
    if (AttachPage(box, name, documents) == Outcome::Quitting) return {Outcome::Quitting, {}};
    return {Outcome::Done, FindFieldValue(documents, variable)};
}

}  // namespace lumtrell
