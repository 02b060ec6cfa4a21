/*
 * Keeps one test site, one browser profile and a temporary data root in a single static that is
 * built on first use. The site starts, and the profile gets a new numbered data folder, only when
 * a test first asks for them. A global gtest environment drops the profile and stops the site
 * after the last test. The waiting helpers run nested event loops in short slices so that timers
 * and the engine keep working. ArrivalLog hooks the site's request logger, and DialogWatcher
 * checks the top-level widgets every 20 ms.
 */
#include "BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include "browser/BrowserEngine.h"

namespace lumtrell {
// gtest finds this printer because it sits in the same namespace as the enum, so failed
// expectations show state names instead of raw numbers.
void PrintTo(BrowserBoxApi::LoadState state, std::ostream* out) {
    switch (state) {
        case BrowserBoxApi::LoadState::Empty:
            *out << "Empty";
            return;
        case BrowserBoxApi::LoadState::Loading:
            *out << "Loading";
            return;
        case BrowserBoxApi::LoadState::Loaded:
            *out << "Loaded";
            return;
        case BrowserBoxApi::LoadState::Failed:
            *out << "Failed";
            return;
    }
}
}  // namespace lumtrell

namespace lumtrell::test {

namespace {

// The engine's settings must be made before the test main creates the application.
[[maybe_unused]] const bool kEnginePrepared = [] {
    // Runs during static initialisation, which comes before the test main.
    PrepareBrowserEngine();
    return true;
}();

struct Shared {
    std::unique_ptr<TestSite> site;
    // Removed at exit, after the engine has written everything.
    QTemporaryDir dataRoot;
    // Counter for data folder names: the first folder is data1, the next data2.
    int dataDirs = 0;
    std::unique_ptr<BrowserProfile> profile;
};

Shared& State() {
    // A function-local static, built on the first call and destroyed after main returns;
    // destroying it removes dataRoot.
    static Shared shared;
    return shared;
}

// Ends the shared profile and site after the last test, while the application still runs.
class SharedTeardown : public ::testing::Environment {
public:
    void TearDown() override {
        // The profile is ended before the site is stopped.
        State().profile.reset();
        if (State().site) State().site->stop();
    }
};

// gtest takes ownership of the environment and calls its TearDown after all tests.
[[maybe_unused]] const auto* const kTeardown =
    ::testing::AddGlobalTestEnvironment(new SharedTeardown);

}  // namespace

TestSite& SharedSite() {
    if (!State().site) {
        State().site = std::make_unique<TestSite>();
        // A failed start is reported, but the site is still returned, so the tests that use it
        // fail on their own.
        if (!State().site->start()) ADD_FAILURE() << "the test site did not start";
    }
    return *State().site;
}

BrowserProfile& SharedProfile() {
    if (!State().profile) State().profile = std::make_unique<BrowserProfile>(NewDataDir());
    return *State().profile;
}

QString NewDataDir() {
    const QString path =
        State().dataRoot.filePath(QStringLiteral("data%1").arg(++State().dataDirs));
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<BrowserBox> MakeBox(BrowserProfile& profile) {
    // No parent, so the box is a top-level window.
    auto box = std::make_unique<BrowserBox>(&profile, nullptr);
    box->resize(507, 256);
    box->show();
    return box;
}

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before any pumping, so one that already holds returns at once.
    // After that the deadline is checked only when the condition fails: with 20 ms the condition
    // is read near 0, 10, 20 and 30 ms, and false comes once more than 20 ms have passed.
    while (!cond()) {
        if (clock.elapsed() > timeoutMs) return false;
        Pump(10);
    }
    return true;
}

void Pump(int ms) {
    QEventLoop loop;
    // The timer uses the loop as its context, so it quits this nested loop after ms while other
    // events are handled meanwhile.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitForLoad(const BrowserBox& box, int timeoutMs) {
    return WaitUntil(
        [&] {
            const auto state = box.loadState();
            // A failed load also ends the wait, so the caller must read the state itself to tell
            // the two apart.
            return state == BrowserBoxApi::LoadState::Loaded ||
                   state == BrowserBoxApi::LoadState::Failed;
        },
        timeoutMs);
}

ArrivalLog::ArrivalLog() {
    clock_.start();
    // Called on the site's own thread.
    SharedSite().setRequestLogger([this](const RecordedRequest& request) {
        // The logger runs on the site's thread while all() runs on the test's thread, hence the
        // lock. The '?' is always added, so "/a" with no query is stored as "/a?".
        std::lock_guard<std::mutex> lock(mutex_);
        arrivals_.emplace_back(request.path + '?' + request.query, clock_.elapsed());
    });
}

// Clears the logger so the site stops calling into a log that is gone.
ArrivalLog::~ArrivalLog() { SharedSite().setRequestLogger(nullptr); }

std::vector<ArrivalLog::Arrival> ArrivalLog::all() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so the caller reads it without racing the site's
    // thread.
    return arrivals_;
}

DialogWatcher::DialogWatcher() {
    connect(&timer_, &QTimer::timeout, this, &DialogWatcher::scan);
    timer_.start(20);
}

void DialogWatcher::scan() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // The "watched" property marks dialogs already handled, so each is recorded and answered
        // once even if it is still visible at the next scan.
        if (dialog == nullptr || !dialog->isVisible() || dialog->property("watched").toBool())
            continue;
        dialog->setProperty("watched", true);
        seen << QString::fromLatin1(dialog->metaObject()->className()) + u'|' +
                    dialog->windowTitle();
        answer(dialog);
    }
}

}  // namespace lumtrell::test
