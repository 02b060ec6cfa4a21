// Saves the two settings of SaveLoopValues in turn into the file named by its argument,
// for ever, until it is killed. "ready" on stdout after the first save.
#include <cstdio>

#include "SaveLoopValues.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_save_loop FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const lumtrell::Settings values[2] = {lumtrell::test::SaveLoopValues(0),
                                                lumtrell::test::SaveLoopValues(1)};
    for (unsigned long i = 0;; ++i) {
        if (!lumtrell::SaveSettingsFile(path, values[i % 2])) {
            std::fprintf(stderr, "save %lu failed\n", i);
            return 1;
        }
        if (i == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
