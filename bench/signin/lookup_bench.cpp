// lookup_bench [lookups]
//
// A page field lookup on a complete page without frames, in a real browser box: the
// lookup waits its 100 ms settling pause and reads the page twice. Prints, for each
// lookup, the time beyond the settling pause (goal: at most 20 ms), then the minimum,
// median and maximum.
//
// The browser engine runs headless here with QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu and
// QT_QPA_PLATFORM=offscreen; as root it also needs QTWEBENGINE_DISABLE_SANDBOX=1.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "browser/BrowserBox.h"
#include "browser/BrowserEngine.h"
#include "browser/BrowserProfile.h"
#include "signin/PageField.h"

namespace {

constexpr qint64 kGoalMs = 20;

bool WaitForLoad(const lumtrell::BrowserBox& box, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (box.loadState() != lumtrell::BrowserBoxApi::LoadState::Loaded) {
        if (clock.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    lumtrell::PrepareBrowserEngine();
    QApplication app(argc, argv);
    const int lookups = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    QTemporaryDir dir;
    const QString pagePath = dir.filePath(QStringLiteral("forum.html"));
    {
        QFile page(pagePath);
        if (!page.open(QIODevice::WriteOnly)) return 1;
        page.write(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>forum</title></head>"
            "<body><form method=\"post\" action=\"/post\">"
            "<input type=\"hidden\" name=\"formhash\" value=\"ab12cd34\">"
            "<input type=\"text\" name=\"username\"><input type=\"submit\" value=\"go\">"
            "</form></body></html>");
    }
    lumtrell::BrowserProfile profile(dir.filePath(QStringLiteral("profile")));
    std::vector<qint64> beyond;
    {
        lumtrell::BrowserBox box(&profile, nullptr);
        box.resize(507, 256);
        box.show();
        box.Navigate(QUrl::fromLocalFile(pagePath).toString());
        if (!WaitForLoad(box, 30000)) {
            std::fprintf(stderr, "the page did not load\n");
            return 1;
        }
        // The first question starts the page's isolated world; it is not counted.
        (void)lumtrell::LookupPageField(box, QStringLiteral("formhash"));

        for (int i = 0; i < lookups; ++i) {
            QElapsedTimer clock;
            clock.start();
            const lumtrell::PageField field =
                lumtrell::LookupPageField(box, QStringLiteral("formhash"));
            const qint64 ms = clock.elapsed();
            if (field.outcome != lumtrell::Outcome::Done ||
                field.value != QStringLiteral("ab12cd34")) {
                std::fprintf(stderr, "lookup %d did not read the field\n", i + 1);
                return 1;
            }
            beyond.push_back(ms - lumtrell::kSettleMs);
            std::printf("lookup %3d: %lld ms, %lld ms beyond the settling pause\n", i + 1,
                        static_cast<long long>(ms),
                        static_cast<long long>(ms - lumtrell::kSettleMs));
        }
    }
    std::sort(beyond.begin(), beyond.end());
    const qint64 median = beyond[beyond.size() / 2];
    std::printf(
        "beyond the %d ms settling pause: min %lld ms, median %lld ms, max %lld ms "
        "(goal: at most %lld ms) %s\n",
        lumtrell::kSettleMs, static_cast<long long>(beyond.front()), static_cast<long long>(median),
        static_cast<long long>(beyond.back()), static_cast<long long>(kGoalMs),
        beyond.back() <= kGoalMs ? "met" : "NOT met");
    return 0;
}
