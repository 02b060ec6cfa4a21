// Loading and saving a settings file with many sign-in rules. Both should grow linearly
// with the number of rules; 10,000 rules should take well under 50 ms each way.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/SettingsFile.h"

namespace {

using lumtrell::LoadSettingsFile;
using lumtrell::SaveSettingsFile;
using lumtrell::RuleSetting;
using lumtrell::Settings;
using lumtrell::SettingText;

Settings SettingsWithRules(int count) {
    Settings settings;
    for (int i = 0; i < 8; ++i) {
        settings.siteUris[i].text = QStringLiteral("http://bbs%1.example.cn/forum.php").arg(i + 1);
    }
    settings.rules.reserve(count);
    for (int i = 0; i < count; ++i) {
        settings.rules.push_back(RuleSetting{
            SettingText(QStringLiteral("P@%1#http://bbs.example.cn/签到.php?id=%2<formhash={formhash}&qd=%2>")
                            .arg(i % 8 + 1)
                            .arg(i)),
            {}});
    }
    return settings;
}

void BM_LoadSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = lumtrell::SettingsPath(dir.path());
    if (!SaveSettingsFile(path, SettingsWithRules(int(state.range(0))))) {
        state.SkipWithError("could not write the settings file");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadSettingsFile(path));
    }
    state.SetComplexityN(state.range(0));
}

void BM_SaveSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = lumtrell::SettingsPath(dir.path());
    const Settings settings = SettingsWithRules(int(state.range(0)));
    // Saving over an existing file with as many rules: the old section is removed and the
    // new one written, as when the user saves again.
    if (!SaveSettingsFile(path, settings)) {
        state.SkipWithError("could not write the settings file");
        return;
    }
    for (auto _ : state) {
        if (!SaveSettingsFile(path, settings)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LoadSettings)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SaveSettings)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
