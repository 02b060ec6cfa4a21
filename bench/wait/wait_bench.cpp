// wait_bench [waits] [idle-seconds] [ticks]
//
// Accuracy: many short pumped waits, and many ticks of the run timer, while events keep
// arriving (a busy repeating timer and posted events); prints how late each wait returned
// and each tick came against its due time (goal: within 15 ms). A tick is due one period
// after the one before it was due, so a timer that drifts shows here. Idle cost: the
// process CPU time used during one long wait with nothing to do; a wait that polls or
// sleeps in slices shows up here.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/RunTimer.h"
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

struct Figures {
    double mean, median, p99, latest, earliest;
};

Figures Summarise(std::vector<double> lateness) {
    double sum = 0;
    for (double late : lateness) sum += late;
    std::sort(lateness.begin(), lateness.end());
    const size_t n = lateness.size();
    return {sum / double(n), lateness[n / 2], lateness[std::min(n - 1, size_t(double(n) * 0.99))],
            lateness.back(), lateness.front()};
}

void Print(const Figures& f, const char* early) {
    std::printf("  lateness ms: mean %.3f  median %.3f  p99 %.3f  max %.3f  min %.3f\n", f.mean,
                f.median, f.p99, f.latest, f.earliest);
    std::printf("  goal: max within 15 ms -> %s%s\n", f.latest <= 15.0 ? "met" : "NOT met",
                f.earliest < 0 ? early : "");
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

    std::printf("accuracy: %d waits of %d ms with %ld events handled meanwhile\n", waits, kWaitMs,
                handled);
    Print(Summarise(lateness), "  (some waits returned early!)");

    // The run timer, period after period, with the same events arriving.
    const int ticks = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    constexpr int kPeriodMs = 100;
    std::vector<double> tickLateness;
    tickLateness.reserve(ticks);
    handled = 0;
    busy.start();
    lumtrell::RunTimer runTimer;
    QObject::connect(&runTimer, &lumtrell::RunTimer::tick, &context, [&] {
        const double due = double(tickLateness.size() + 1) * kPeriodMs;
        tickLateness.push_back(clock.nsecsElapsed() / 1e6 - due);
        if (int(tickLateness.size()) == ticks) app.quit();
    });
    clock.start();
    runTimer.setPeriod(kPeriodMs);
    app.exec();
    runTimer.setPeriod(0);
    busy.stop();
    std::printf("run timer: %d ticks of a %d ms period with %ld events handled meanwhile\n", ticks,
                kPeriodMs, handled);
    Print(Summarise(tickLateness), "  (some ticks came early!)");

    const double cpuBefore = ProcessCpuMs();
    clock.start();
    if (lumtrell::PumpedWait(qint64(idleSeconds) * 1000) != lumtrell::WaitResult::Elapsed) {
        return 1;
    }
    const double wallMs = clock.nsecsElapsed() / 1e6;
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    std::printf("idle wait: %.1f ms of wall time, %.3f ms of CPU time (%.4f%%)\n", wallMs, cpuMs,
                100.0 * cpuMs / wallMs);
    return 0;
}
