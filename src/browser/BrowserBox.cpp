#include "browser/BrowserBox.h"

#include <QFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <optional>

#include "browser/BrowserPage.h"
#include "browser/BrowserProfile.h"
#include "browser/BrowserRequest.h"

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace lumtrell {

namespace {

// The resident memory of the process in bytes, or nothing where it cannot be read.
std::optional<qint64> ResidentBytes(qint64 pid) {
#ifdef Q_OS_LINUX
    if (pid <= 0) return std::nullopt;
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> fields = statm.readLine(256).split(' ');
    bool ok = false;
    const qint64 pages = fields.size() > 1 ? fields[1].toLongLong(&ok) : 0;
    if (!ok) return std::nullopt;
    return pages * qint64(sysconf(_SC_PAGESIZE));
#else
    Q_UNUSED(pid);
    return std::nullopt;
#endif
}

}  // namespace

BrowserBox::BrowserBox(QWidget* parent) : BrowserBox(nullptr, parent) {}

BrowserBox::BrowserBox(BrowserProfile* profile, QWidget* parent) : QWidget(parent) {
    loadTimeLimit_.setSingleShot(true);
    loadTimeLimit_.setInterval(kLoadTimeLimitMs);
    connect(&loadTimeLimit_, &QTimer::timeout, this, [this] {
        //: Why a load failed: it did not end within the time limit.
        CutLoad(tr("超时"));
    });
    memoryCheck_.setInterval(kMemoryCheckMs);
    connect(&memoryCheck_, &QTimer::timeout, this, &BrowserBox::CheckRendererMemory);
    setProfile(profile);
}

void BrowserBox::setLoadLimits(int timeLimitMs, qint64 rendererMemoryLimitBytes) {
    loadTimeLimit_.setInterval(timeLimitMs);
    rendererMemoryLimit_ = rendererMemoryLimitBytes;
}

BrowserBox::~BrowserBox() {
    lifeToken_.reset();
    ReleaseView();
}

void BrowserBox::setProfile(BrowserProfile* profile) {
    if (profile == profile_) return;
    // A page belongs to the profile it was made with.
    ReleaseView();
    if (profile_) disconnect(profile_, nullptr, this, nullptr);
    profile_ = profile;
    if (profile_) connect(profile_, &BrowserProfile::closing, this, &BrowserBox::ReleaseView);
}

void BrowserBox::Navigate(const QString& address) {
    const QUrl url = AddressToUrl(address);
    if (url.isEmpty()) return;
    load(QWebEngineHttpRequest(url));
}

void BrowserBox::NavigatePost(const QString& address, const QByteArray& body,
                              const QByteArray& header) {
    const QUrl url = AddressToUrl(address);
    if (url.isEmpty()) return;
    QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
    request.setPostData(body);
    for (const auto& [name, value] : ParseHeaderText(header)) request.setHeader(name, value);
    load(request);
}

void BrowserBox::setSilent(bool silent) {
    silent_ = silent;
    if (page_ != nullptr) page_->setSilent(silent);
}

QUrl BrowserBox::currentUrl() const {
    if (discarded_) return discardedUrl_;
    return page_ != nullptr ? page_->url() : QUrl();
}

void BrowserBox::runIsolatedScript(const QString& source,
                                   std::function<void(const QVariant&)> done) {
    RunScript(source, std::move(done), QWebEngineScript::ApplicationWorld);
}

void BrowserBox::runPageScript(const QString& source, std::function<void(const QVariant&)> done) {
    RunScript(source, std::move(done), QWebEngineScript::MainWorld);
}

void BrowserBox::RunScript(const QString& source, std::function<void(const QVariant&)> done,
                           quint32 world) {
    if (!done) done = [](const QVariant&) {};
    // A frozen page runs no script and a discarded one has no document: both are woken
    // first (a discarded page loads again, which the caller sees as Loading). Run at once,
    // the script would read the blank document of the new page until that load is done.
    WakePage();
    if (page_ == nullptr) {
        // Answered later all the same, so callers see one order of events whatever the box.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(QVariant()); });
        return;
    }
    if (reloadingDiscarded_) {
        heldScripts_.push_back({source, std::move(done), world});
        return;
    }
    RunScriptNow(source, std::move(done), world);
}

void BrowserBox::RunScriptNow(const QString& source, std::function<void(const QVariant&)> done,
                              quint32 world) {
    std::weak_ptr<int> alive = lifeToken_;
    ++scriptsAwaited_;
    page_->runJavaScript(source, world,
                         [this, alive, page = pageNumber_, done = std::move(done)](const QVariant& result) {
                             if (alive.expired()) return;
                             if (page == pageNumber_) --scriptsAwaited_;
                             done(result);
                             if (!alive.expired() && page == pageNumber_ && scriptsAwaited_ == 0) {
                                 emit scriptsAnswered();
                             }
                         });
}

void BrowserBox::RunHeldScripts() {
    std::vector<HeldScript> held;
    held.swap(heldScripts_);
    for (HeldScript& script : held) {
        if (page_ == nullptr) break;
        RunScriptNow(script.source, std::move(script.done), script.world);
    }
}

// The page went away before the held scripts could run: they are answered with nothing, as
// a box without a page answers.
void BrowserBox::AnswerHeldScriptsEmpty() {
    std::vector<HeldScript> held;
    held.swap(heldScripts_);
    if (lifeToken_ == nullptr) return;  // the box is going away
    for (HeldScript& script : held)
        QTimer::singleShot(0, this, [done = std::move(script.done)] { done(QVariant()); });
}

BrowserBox::PageState BrowserBox::pageState() const {
    if (discarded_) return PageState::Discarded;
    return page_ != nullptr ? page_->lifecycleState() : PageState::Active;
}

// The engine refuses a page in view or loading; so does the box, also before the engine
// has reported a load it was asked for, and while a script waits for the page's answer
// (a frozen page would not give it, and a discarded one would answer nothing).
bool BrowserBox::mayRest() const {
    return page_ != nullptr && !page_->isLoading() && !page_->isVisible() &&
           loadState_ != LoadState::Loading && scriptsAwaited_ == 0;
}

bool BrowserBox::FreezePage() {
    if (!mayRest() || page_->lifecycleState() != PageState::Active) return false;
    page_->setLifecycleState(PageState::Frozen);
    return page_->lifecycleState() == PageState::Frozen;
}

// The box lets its view and page go, and with them the page's renderer, rather than
// putting the page into the engine's own discarded state: the engine was seen to drop, now
// and then, the next navigation of a page it had discarded a moment before, without a
// request. A page made anew has no such past.
bool BrowserBox::DiscardPage() {
    if (discarded_) return true;
    if (!mayRest()) return false;
    const QUrl address = page_->url();
    const LoadState state = loadState_;
    ReleaseView();
    discarded_ = true;
    discardedUrl_ = address;
    loadState_ = state;
    return true;
}

void BrowserBox::WakePage() {
    if (discarded_) {
        discarded_ = false;
        const QUrl address = discardedUrl_;
        discardedUrl_.clear();
        if (address.isEmpty() || !EnsureView()) {
            loadState_ = LoadState::Empty;
            return;
        }
        load(QWebEngineHttpRequest(address));
        // Until that load has finished the new page shows a blank document.
        reloadingDiscarded_ = true;
        return;
    }
    if (page_ != nullptr && restingInView_) {
        restingInView_ = false;
        if (page_->lifecycleState() != PageState::Active) page_->setLifecycleState(PageState::Active);
        page_->setVisible(view_ != nullptr && view_->isVisible());
        return;
    }
    if (page_ == nullptr || page_->lifecycleState() == PageState::Active) return;
    page_->setLifecycleState(PageState::Active);
}

bool BrowserBox::RestPageInView() {
    if (page_ == nullptr || page_->isLoading() || loadState_ == LoadState::Loading || scriptsAwaited_ > 0)
        return false;
    // A load in the meantime (a pass) made the page active again.
    if (restingInView_ && page_->lifecycleState() == PageState::Frozen) return true;
    if (page_->lifecycleState() != PageState::Active) return false;
    restingInView_ = true;
    page_->setVisible(false);
    page_->setLifecycleState(PageState::Frozen);
    return page_->lifecycleState() == PageState::Frozen;
}

bool BrowserBox::EnsureView() {
    if (view_ != nullptr) return true;
    // A navigation on a discarded box makes the page anew without loading its old address.
    discarded_ = false;
    discardedUrl_.clear();
    if (!profile_) return false;
    QWebEngineProfile* engineProfile = profile_->engineProfile();
    if (engineProfile == nullptr) return false;

    view_ = new QWebEngineView(this);
    page_ = new BrowserPage(engineProfile, view_);
    page_->setSilent(silent_);
    view_->setPage(page_);
    connect(page_, &QWebEnginePage::loadStarted, this, &BrowserBox::OnLoadStarted);
    connect(page_, &QWebEnginePage::loadFinished, this, &BrowserBox::OnLoadFinished);
    connect(page_, &QWebEnginePage::loadingChanged, this, &BrowserBox::OnLoadingChanged);

    if (layout() == nullptr) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
    }
    layout()->addWidget(view_);
    view_->show();
    return true;
}

void BrowserBox::ReleaseView() {
    if (view_ == nullptr) return;
    QWebEngineView* view = view_;
    view_ = nullptr;
    page_ = nullptr;
    restingInView_ = false;
    loadState_ = LoadState::Empty;
    discarded_ = false;
    discardedUrl_.clear();
    reloadingDiscarded_ = false;
    failureHeld_ = false;
    scriptsAwaited_ = 0;
    loadTimeLimit_.stop();
    memoryCheck_.stop();
    ++pageNumber_;
    AnswerHeldScriptsEmpty();
    // The page is the view's child and goes with it.
    delete view;
}

void BrowserBox::load(const QWebEngineHttpRequest& request) {
    if (!EnsureView()) return;
    // A navigation wakes a frozen page by itself.
    // From here on the shown page is the old one until the engine reports the new load.
    loadState_ = LoadState::Loading;
    requested_ = request.url();
    lastRequest_ = request;
    triedAgain_ = false;
    failureHeld_ = false;
    loadTimeLimit_.start();
    memoryCheck_.start();
    page_->load(request);
}

void BrowserBox::CheckRendererMemory() {
    if (page_ == nullptr) return;
    const std::optional<qint64> used = ResidentBytes(page_->renderProcessPid());
    if (used && *used > rendererMemoryLimit_) {
        //: Why a load failed: the page's renderer grew past the memory bound (in MB).
        CutLoad(tr("页面占用内存超过%1 MB").arg(rendererMemoryLimit_ / (1024 * 1024)));
    }
}

// The load is stopped and the page let go; whoever waits for the load hears that it failed.
void BrowserBox::CutLoad(const QString& reason) {
    if (page_ == nullptr || loadState_ != LoadState::Loading) return;
    // What the engine says of the stopped load is not heard: the box says it itself.
    disconnect(page_, nullptr, this, nullptr);
    page_->triggerAction(QWebEnginePage::Stop);
    const QUrl requested = requested_.isEmpty() ? page_->url() : requested_;
    ReleaseView();
    loadState_ = LoadState::Failed;
    reloadingDiscarded_ = false;
    LoadOutcome outcome;
    outcome.requested = requested;
    outcome.final = requested;
    outcome.errorText = reason;
    emit loadReported(outcome);
    emit loadFinished(false);
}

// The engine fails a GET now and then with its bare "failed" error although nothing reached
// the site: when the site closes an idle kept-alive connection just as the request goes out
// on it, the engine sends the request again on a new connection and then refuses that one,
// as the two connections' addresses "differ" (the closed one has none). It also fails one
// with no error at all when the page's renderer, killed a moment before, is found gone only
// as the answer is to be shown. The request is made once more, at once, on a fresh
// connection or in a fresh renderer. A form post is never sent twice.
bool BrowserBox::mayTryAgain(const QWebEngineLoadingInfo& info) const {
    const bool bareFailure = (info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain &&
                              info.errorCode() == kEngineFailedError) ||
                             info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain;
    return !triedAgain_ && info.status() == QWebEngineLoadingInfo::LoadFailedStatus && bareFailure &&
           lastRequest_.method() == QWebEngineHttpRequest::Get && info.url() == requested_;
}

void BrowserBox::OnLoadStarted() { loadState_ = LoadState::Loading; }

void BrowserBox::OnLoadFinished(bool ok) {
    if (page_ == nullptr || page_->isLoading()) return;
    if (!ok) {
        // The engine reports why right after this: the failure is made known with that
        // report, or not at all if the request is made again. Should the report not come,
        // the failure stands as it is.
        failureHeld_ = true;
        QTimer::singleShot(0, this, [this] {
            if (failureHeld_) FinishLoad(false);
        });
        return;
    }
    FinishLoad(true);
}

void BrowserBox::FinishLoad(bool ok) {
    failureHeld_ = false;
    loadTimeLimit_.stop();
    memoryCheck_.stop();
    loadState_ = ok ? LoadState::Loaded : LoadState::Failed;
    if (ok) hasLoadedPage_ = true;
    // The scripts held for the page's reload read what that load (or a navigation that cut
    // it short) brought, before anything reacting to the load can change the page again.
    reloadingDiscarded_ = false;
    RunHeldScripts();
    emit loadFinished(ok);
}

// The engine reports an HTTP error answer (a page with a status of 400 or more) as a failed
// load in the HTTP status domain, its code the status; any other failure in its own domains.
void BrowserBox::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    const auto status = info.status();
    if (status == QWebEngineLoadingInfo::LoadStartedStatus) return;
    if (failureHeld_) {
        if (page_ != nullptr && mayTryAgain(info)) {
            failureHeld_ = false;
            triedAgain_ = true;
            loadState_ = LoadState::Loading;
            page_->load(lastRequest_);
            return;
        }
        FinishLoad(false);
    }
    if (status != QWebEngineLoadingInfo::LoadSucceededStatus &&
        status != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    LoadOutcome outcome;
    outcome.requested = requested_.isEmpty() ? info.url() : requested_;
    outcome.final = info.url();
    outcome.ok = status == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400)
        outcome.httpStatus = info.errorCode();
    if (!outcome.ok) {
        // For an HTTP error the engine's text is its error page's template, markup and all:
        // the status says it better.
        outcome.errorText = outcome.httpStatus != 0 ? QStringLiteral("HTTP %1").arg(outcome.httpStatus)
                                                    : info.errorString();
    }
    emit loadReported(outcome);
}

}  // namespace lumtrell
