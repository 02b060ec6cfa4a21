#pragma once
// A site's browser box. It starts as a plain empty widget; the engine view and its page
// are made by the first navigation, so a window full of boxes opens before the browser
// engine starts.

#include <QPointer>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWidget>
#include <memory>
#include <vector>

#include "browser/BrowserBoxApi.h"
#include "browser/BrowserProfile.h"
#include "browser/LoadOutcome.h"

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace lumtrell {

class BrowserPage;
class BrowserProfile;

class BrowserBox : public QWidget, public BrowserBoxApi {
    Q_OBJECT
public:
    explicit BrowserBox(QWidget* parent = nullptr);
    BrowserBox(BrowserProfile* profile, QWidget* parent);
    ~BrowserBox() override;

    // The profile the box's page is made with. Set it before the first navigation; a box
    // without one navigates nowhere.
    void setProfile(BrowserProfile* profile);
    BrowserProfile* profile() const { return profile_; }

    void Navigate(const QString& address) override;
    void NavigatePost(const QString& address, const QByteArray& body,
                      const QByteArray& header) override;

    void setSilent(bool silent) override;
    bool isSilent() const override { return silent_; }
    void setBoxDisabled(bool disabled) override { setEnabled(!disabled); }
    bool isBoxDisabled() const override { return !isEnabled(); }
    bool isResting() const override { return pageState() != PageState::Active; }

    bool hasLoadedPage() const override { return hasLoadedPage_; }
    QUrl currentUrl() const override;
    LoadState loadState() const override { return loadState_; }

    void runIsolatedScript(const QString& source,
                           std::function<void(const QVariant&)> done) override;
    void runPageScript(const QString& source, std::function<void(const QVariant&)> done) override;

    // Every navigation the box is asked for ends within the time limit, and while it loads
    // its renderer may not grow past the memory bound. A load past either is stopped and
    // reported failed (the reason in errorText), and the page is let go, so that its
    // renderer gives its memory back; the box then reads Failed and shows nothing until
    // the next navigation.
    static constexpr int kLoadTimeLimitMs = 60'000;
    static constexpr qint64 kRendererMemoryLimitBytes = qint64(768) << 20;
    // How often a loading page's renderer is measured.
    static constexpr int kMemoryCheckMs = 1'000;
    void setLoadLimits(int timeLimitMs, qint64 rendererMemoryLimitBytes);

    // The engine view, nullptr until the first navigation (and while the page is discarded,
    // and after the profile closed).
    QWebEngineView* view() const { return view_; }
    BrowserPage* page() const { return page_; }

    // The page's lifecycle. Active: the page runs as any shown page. Frozen: its timers and
    // animation frames stop, its document stays in memory. Discarded: the view and page
    // are let go, and with them the renderer and memory; the box keeps the address and
    // loads it again in a page made anew when it is made active (a navigation instead makes
    // the new page go where it says). The profile keeps cookies and logins throughout. A
    // box without a page reads Active.
    using PageState = QWebEnginePage::LifecycleState;
    PageState pageState() const;
    // Freeze or discard the page. Refused (false, nothing changes) when the box has no page,
    // a navigation is under way or the page is visible; the page is left as it is then.
    // Discarding a frozen page is allowed; freezing a discarded one is not.
    bool FreezePage();
    bool DiscardPage();
    // The page in view rests while nobody watches the window: the engine takes it for
    // hidden (it draws nothing) and it is frozen. False while there is no page or a load
    // is under way. WakePage shows it again.
    bool RestPageInView();
    // Makes the page active again. A discarded page starts loading its address again: the
    // box reads Loading until that load has finished, and scripts asked for meanwhile run
    // once it has.
    void WakePage();

signals:
    // The page of the last navigation finished loading (ok false: an error page).
    void loadFinished(bool ok);
    // A navigation ended, loaded or failed, with what the engine said of it. A load that a
    // newer navigation cut short reports nothing.
    void loadReported(const lumtrell::LoadOutcome& outcome);
    // Every script run on the page has had its answer (after the last answer's callback).
    void scriptsAnswered();

private:
    bool EnsureView();
    void ReleaseView();
    void load(const QWebEngineHttpRequest& request);
    void OnLoadStarted();
    void OnLoadFinished(bool ok);
    void FinishLoad(bool ok);
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void CheckRendererMemory();
    void CutLoad(const QString& reason);
    bool mayTryAgain(const QWebEngineLoadingInfo& info) const;
    bool mayRest() const;
    void RunScript(const QString& source, std::function<void(const QVariant&)> done, quint32 world);
    void RunScriptNow(const QString& source, std::function<void(const QVariant&)> done, quint32 world);
    void RunHeldScripts();
    void AnswerHeldScriptsEmpty();

    QPointer<BrowserProfile> profile_;
    QWebEngineView* view_ = nullptr;
    BrowserPage* page_ = nullptr;
    bool silent_ = false;
    bool hasLoadedPage_ = false;
    LoadState loadState_ = LoadState::Empty;
    // The engine's code for its bare "failed" error (net::ERR_FAILED).
    static constexpr int kEngineFailedError = -2;
    // The address of the last navigation asked for, and the request itself.
    QUrl requested_;
    QWebEngineHttpRequest lastRequest_;
    // The limits of the load under way: its time, and a check of its renderer's memory.
    QTimer loadTimeLimit_;
    QTimer memoryCheck_;
    qint64 rendererMemoryLimit_ = kRendererMemoryLimitBytes;
    // The last navigation failed and was made once more.
    bool triedAgain_ = false;
    // The engine said the last load failed; why comes right after.
    bool failureHeld_ = false;
    // The page was let go (discarded); the address it showed.
    bool discarded_ = false;
    bool restingInView_ = false;  // RestPageInView hid and froze the page
    QUrl discardedUrl_;
    // A woken discarded page is loading its address again: until that load (or a navigation
    // that cut it short) has finished the page shows a blank document, so scripts wait.
    bool reloadingDiscarded_ = false;
    struct HeldScript {
        QString source;
        std::function<void(const QVariant&)> done;
        quint32 world = 0;
    };
    std::vector<HeldScript> heldScripts_;
    // Scripts sent to the page whose answer has not come: the page is in use until it has.
    // Counted per page: the answers a released page still gives count no more.
    int scriptsAwaited_ = 0;
    int pageNumber_ = 0;
    // Expires when the box starts to go away, before its page does: script results that
    // arrive during the teardown are dropped.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace lumtrell
