#pragma once
// What the rest of the program may ask of a site's browser box. The real box (BrowserBox)
// drives Qt WebEngine; passes can also run against a fake that records the calls.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

namespace lumtrell {

class BrowserBoxApi {
public:
    // Where the box stands with its page. Loading covers the whole time from a navigation
    // request until the engine reports the load finished, so a page that was shown before
    // the request is never taken for the new one.
    enum class LoadState {
        Empty,    // never navigated
        Loading,  // a navigation was asked for and has not finished
        Loaded,   // the last navigation finished and its page is shown
        Failed,   // the last navigation ended in an error (the box shows the error page)
    };

    virtual ~BrowserBoxApi() = default;

    // Starts a navigation to the address as typed (an address without a scheme is completed
    // the way a browser's address bar does). Writing the address already shown reloads it.
    // An address that names nothing (empty or blanks) starts no load and changes nothing.
    virtual void Navigate(const QString& address) = 0;

    // Starts one POST request to the address with exactly these body bytes and the header
    // text "Name: value" (one header; several lines give several headers).
    virtual void NavigatePost(const QString& address, const QByteArray& body,
                              const QByteArray& header) = 0;

    // Silent: the box shows no dialog of its own while browsing (script dialogs are answered
    // as dismissed, authentication requests are cancelled).
    virtual void setSilent(bool silent) = 0;
    virtual bool isSilent() const = 0;

    // Disabled: the box takes no user input. A pass disables the box it is loading or
    // reading (BoxInUse); silent holds for the whole run.
    virtual void setBoxDisabled(bool disabled) = 0;
    virtual bool isBoxDisabled() const = 0;

    // Whether any navigation of this box has ever finished with a page.
    virtual bool hasLoadedPage() const = 0;
    virtual QUrl currentUrl() const = 0;
    virtual LoadState loadState() const = 0;
    // Whether the page rests (frozen, or let go to save memory) while nobody looks at it: a
    // script would wake it, and a page let go would load again.
    virtual bool isResting() const { return false; }

    // Runs the script in the page's main frame in a world of its own, out of reach of the
    // page's scripts, and hands its result to done later on the user-interface thread.
    // A box without a page answers an invalid QVariant. done is never called once the box
    // is gone.
    virtual void runIsolatedScript(const QString& source,
                                   std::function<void(const QVariant&)> done) = 0;

    // Runs the script in the page's own world, as one of the page's scripts: what it sends
    // goes with the page's origin, cookies and login, and the page's scripts can see it.
    // Answered as runIsolatedScript is.
    virtual void runPageScript(const QString& source, std::function<void(const QVariant&)> done) = 0;
};

// Keeps the box (none: nothing) from the user's mouse and keyboard while it lives: a pass
// holds one for each step that loads or reads the box's page, so that a click or a key
// cannot change the page under it. The box takes input again when the step is over.
class BoxInUse {
public:
    explicit BoxInUse(BrowserBoxApi* box) : box_(box) {
        if (box_ != nullptr) box_->setBoxDisabled(true);
    }
    ~BoxInUse() {
        if (box_ != nullptr) box_->setBoxDisabled(false);
    }
    BoxInUse(const BoxInUse&) = delete;
    BoxInUse& operator=(const BoxInUse&) = delete;

private:
    BrowserBoxApi* box_;
};

}  // namespace lumtrell
