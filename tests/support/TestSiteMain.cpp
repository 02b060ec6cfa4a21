// lumtrell-test-site: the loopback test site as a program of its own, for trying the
// browser boxes by hand.
//   lumtrell-test-site [--port N] [--log FILE]
// Serves until SIGINT or SIGTERM; every request is logged as one line (to FILE, or to
// standard output).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "TestSite.h"

namespace {

void Usage() { std::fprintf(stderr, "usage: lumtrell-test-site [--port N] [--log FILE]\n"); }

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    const char* logPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) {
                Usage();
                return 2;
            }
            port = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }

    std::FILE* log = stdout;
    if (logPath != nullptr) {
        log = std::fopen(logPath, "a");
        if (log == nullptr) {
            std::perror(logPath);
            return 1;
        }
    }

    // Block the stop signals before the server's threads start, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    lumtrell::test::TestSite site;
    std::mutex logMutex;
    site.setRequestLogger([&](const lumtrell::test::RecordedRequest& r) {
        QByteArray line = r.method + ' ' + r.path;
        if (!r.query.isEmpty()) line += '?' + r.query;
        line += " body=" + QByteArray::number(r.body.size());
        for (const auto& [name, value] : r.cookies) line += " cookie:" + name + '=' + value;
        std::lock_guard lock(logMutex);
        std::fprintf(log, "%s\n", line.constData());
        std::fflush(log);
    });
    if (!site.start(port)) {
        std::fprintf(stderr, "lumtrell-test-site: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(site.address(QStringLiteral("/"))));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    site.stop();
    if (log != stdout) std::fclose(log);
    return 0;
}
