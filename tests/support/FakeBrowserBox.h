#pragma once
// A browser box double for tests of the passes: it records every navigation and post,
// keeps the silent and disabled flags, and answers scripts and load state as the test
// sets them.

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "browser/BrowserBoxApi.h"

namespace lumtrell::test {

class FakeBrowserBox : public BrowserBoxApi {
public:
    struct Post {
        QString address;
        QByteArray body;
        QByteArray header;
    };
    // One entry per navigation or post, in order: "GET <address>" or "POST <address>".
    std::vector<QString> calls;
    std::vector<QString> navigations;
    std::vector<Post> posts;

    // What the box reports; a navigation or post sets loadState to Loading unless
    // finishLoadsAtOnce is true, then to Loaded.
    LoadState state = LoadState::Empty;
    bool loadedOnce = false;
    QUrl url;
    bool finishLoadsAtOnce = true;
    // The answer to every script; called with the script's source.
    std::function<QVariant(const QString&)> scriptAnswer = [](const QString&) {
        return QVariant();
    };
    std::vector<QString> scripts;

    void Navigate(const QString& address) override {
        if (address.trimmed().isEmpty()) return;
        calls.push_back(QStringLiteral("GET ") + address);
        navigations.push_back(address);
        loaded(address);
    }
    void NavigatePost(const QString& address, const QByteArray& body,
                      const QByteArray& header) override {
        if (address.trimmed().isEmpty()) return;
        calls.push_back(QStringLiteral("POST ") + address);
        posts.push_back({address, body, header});
        loaded(address);
    }
    void setSilent(bool silent) override { silent_ = silent; }
    bool isSilent() const override { return silent_; }
    void setBoxDisabled(bool disabled) override { disabled_ = disabled; }
    bool isBoxDisabled() const override { return disabled_; }
    bool hasLoadedPage() const override { return loadedOnce; }
    QUrl currentUrl() const override { return url; }
    LoadState loadState() const override { return state; }
    // Whether the page rests out of view (frozen or let go).
    bool resting = false;
    bool isResting() const override { return resting; }
    void runIsolatedScript(const QString& source,
                           std::function<void(const QVariant&)> done) override {
        scripts.push_back(source);
        const QVariant answer = scriptAnswer(source);
        // Like the real box, the answer comes later from the event loop, and never after
        // the box is gone.
        std::weak_ptr<int> alive = alive_;
        QTimer::singleShot(0, [alive, done = std::move(done), answer] {
            if (!alive.expired() && done) done(answer);
        });
    }

    // The answer to every page-world script, and the scripts run there.
    std::function<QVariant(const QString&)> pageScriptAnswer = [](const QString&) {
        return QVariant();
    };
    std::vector<QString> pageScripts;
    void runPageScript(const QString& source, std::function<void(const QVariant&)> done) override {
        pageScripts.push_back(source);
        const QVariant answer = pageScriptAnswer(source);
        std::weak_ptr<int> alive = alive_;
        QTimer::singleShot(0, [alive, done = std::move(done), answer] {
            if (!alive.expired() && done) done(answer);
        });
    }

private:
    void loaded(const QString& address) {
        url = QUrl::fromUserInput(address);
        state = finishLoadsAtOnce ? LoadState::Loaded : LoadState::Loading;
        loadedOnce = loadedOnce || finishLoadsAtOnce;
    }

    bool silent_ = false;
    bool disabled_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lumtrell::test
