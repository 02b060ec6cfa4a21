// wait_bench [waits] [idle-seconds]
//
// Accuracy: many short pumped waits while events keep arriving (a busy repeating timer and
// posted events); prints how late each wait returned against its due time (goal: within
// 15 ms). Idle cost: the process CPU time used during one long wait with nothing to do;
// a wait that polls or sleeps in slices shows up here.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cycle/PumpedWait.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

// User plus system CPU time of the process, in milliseconds.
double ProcessCpuMs() {
#ifdef Q_OS_WIN
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) {
        return double((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10'000.0;
    };
    return ms(kernel) + ms(user);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int waits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    constexpr int kWaitMs = 50;

    // Events arriving all the time: a 3 ms timer that also posts a queued call each tick.
    QObject context;
    long handled = 0;
    QTimer busy;
    busy.setInterval(3);
    QObject::connect(&busy, &QTimer::timeout, &context, [&] {
        ++handled;
        QMetaObject::invokeMethod(
            &context, [&] { ++handled; }, Qt::QueuedConnection);
    });
    busy.start();

    std::vector<double> lateness;
    lateness.reserve(waits);
    QElapsedTimer clock;
    for (int i = 0; i < waits; ++i) {
        clock.start();
        if (lumtrell::PumpedWait(kWaitMs) != lumtrell::WaitResult::Elapsed) return 1;
        lateness.push_back(clock.nsecsElapsed() / 1e6 - kWaitMs);
    }
    busy.stop();

    double sum = 0;
    for (double late : lateness) sum += late;
    std::sort(lateness.begin(), lateness.end());
    const double mean = sum / waits;
    const double median = lateness[waits / 2];
    const double p99 = lateness[std::min<size_t>(waits - 1, size_t(waits * 0.99))];
    const double earliest = lateness.front();
    const double latest = lateness.back();
    std::printf("accuracy: %d waits of %d ms with %ld events handled meanwhile\n", waits, kWaitMs,
                handled);
    std::printf("  lateness ms: mean %.3f  median %.3f  p99 %.3f  max %.3f  min %.3f\n", mean,
                median, p99, latest, earliest);
    std::printf("  goal: max within 15 ms -> %s%s\n", latest <= 15.0 ? "met" : "NOT met",
                earliest < 0 ? "  (some waits returned early!)" : "");

    const double cpuBefore = ProcessCpuMs();
    clock.start();
    if (lumtrell::PumpedWait(idleSeconds, lumtrell::WaitUnit::Seconds) !=
        lumtrell::WaitResult::Elapsed) {
        return 1;
    }
    const double wallMs = clock.nsecsElapsed() / 1e6;
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    std::printf("idle wait: %.1f ms of wall time, %.3f ms of CPU time (%.4f%%)\n", wallMs, cpuMs,
                100.0 * cpuMs / wallMs);
    return 0;
}
