// The settings file: the rule count agrees with the rules the loader finds, a save of
// the loaded texts writes back their bytes unchanged, and a save of edited texts reads
// back as edited. The input is the whole file.

#include <QFile>
#include <QTemporaryDir>

#include "FuzzChecks.h"
#include "config/SettingsFile.h"
#include "text/Gb18030.h"

namespace lumtrell::fuzz {
namespace {

// In memory where the system offers it: a save syncs the file to its disk.
const QString& FilePath() {
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm"))
                                 ? QStringLiteral("/dev/shm/lumtrell-fuzz-XXXXXX")
                                 : QString());
    static const QString path = SettingsPath(dir.path());
    return path;
}

void WriteFile(const QByteArray& bytes) {
    QFile file(FilePath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the file");
    FUZZ_CHECK(file.write(bytes) == bytes.size(), "cannot write the file");
}

// The bytes a loaded text was read from.
QByteArray StoredBytes(const SettingText& text) { return text.loaded ? text.loaded->bytes : QByteArray(); }

void CheckSame(const SettingText& reloaded, const SettingText& loaded, const char* what) {
    FUZZ_CHECK(StoredBytes(reloaded) == StoredBytes(loaded),
               std::string(what) + " was " + Shown(StoredBytes(loaded)) + ", reads back " +
                   Shown(StoredBytes(reloaded)));
}

void CheckCount(const Settings& loaded) {
    const int count = CountSectionKeys(FilePath(), ToGb18030(QStringLiteral("自动签到")));
    FUZZ_CHECK(count == int(loaded.rules.size()), "the count says " + std::to_string(count) +
                                                      ", the loader finds " +
                                                      std::to_string(loaded.rules.size()));
}

}  // namespace
}  // namespace lumtrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumtrell;
    using namespace lumtrell::fuzz;
    WriteFile(Bytes(data, size));
    const Settings loaded = LoadSettingsFile(FilePath());
    CheckCount(loaded);

    // Saved unchanged: every loaded value keeps its bytes; the intervals read back as the
    // numbers read (a text that gives the number stays as it was).
    const Settings same = loaded;
    FUZZ_CHECK(SaveSettingsFile(FilePath(), same), "the save failed");

    const Settings again = LoadSettingsFile(FilePath());
    for (size_t i = 0; i < loaded.siteUris.size(); ++i) {
        CheckSame(again.siteUris[i], loaded.siteUris[i], "an address");
    }
    FUZZ_CHECK(again.refreshMinutes == same.refreshMinutes,
               "reloadinterval reads back " + Shown(again.refreshText));
    FUZZ_CHECK(again.siteIntervalSeconds == same.siteIntervalSeconds,
               "siteinterval reads back " + Shown(again.siteIntervalText));
    FUZZ_CHECK(again.rules.size() == loaded.rules.size(),
               "rules saved: " + std::to_string(loaded.rules.size()) +
                   ", read back: " + std::to_string(again.rules.size()));
    for (size_t i = 0; i < loaded.rules.size(); ++i) {
        CheckSame(again.rules[i].text, loaded.rules[i].text, "a rule");
    }
    CheckCount(again);

    // Saved once more unchanged: nothing left to write, not a byte changes.
    {
        QFile file(FilePath());
        FUZZ_CHECK(file.open(QIODevice::ReadOnly), "cannot read the file");
        const QByteArray saved = file.readAll();
        file.close();
        FUZZ_CHECK(SaveSettingsFile(FilePath(), again), "the save failed");
        FUZZ_CHECK(file.open(QIODevice::ReadOnly), "cannot read the file");
        FUZZ_CHECK(file.readAll() == saved, "a second unchanged save changed the file");
    }

    // Saved edited: the edited texts read back, in the file's own encoding.
    Settings edited = same;
    const auto edit = [](const SettingText& text) {
        return text.edited(QStringLiteral("改") + text.text + QStringLiteral(" ✓"));
    };
    edited.siteUris[0] = edit(again.siteUris[0]);
    edited.rules.clear();
    for (const RuleSetting& rule : again.rules) edited.rules.push_back(RuleSetting{edit(rule.text), {}});
    edited.rules.push_back(RuleSetting{SettingText(QStringLiteral("G@1#http://例子/?a={x}")), {}});
    FUZZ_CHECK(SaveSettingsFile(FilePath(), edited), "the save failed");

    const Settings third = LoadSettingsFile(FilePath());
    FUZZ_CHECK(third.siteUris[0].text == edited.siteUris[0].text,
               "an edited address reads back as " + Shown(third.siteUris[0].text));
    for (size_t i = 1; i < loaded.siteUris.size(); ++i) {
        CheckSame(third.siteUris[i], loaded.siteUris[i], "an address");
    }
    FUZZ_CHECK(third.rules.size() == edited.rules.size(), "edited rules lost");
    for (size_t i = 0; i < edited.rules.size(); ++i) {
        FUZZ_CHECK(third.rules[i].text.text == edited.rules[i].text.text,
                   "an edited rule " + Shown(edited.rules[i].text.text) + " reads back as " +
                       Shown(third.rules[i].text.text));
    }
    CheckCount(third);
    return 0;
}
