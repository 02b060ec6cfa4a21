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

TextToSave Unchanged(const StoredText& loaded) { return TextToSave{loaded.text, loaded}; }

void CheckSame(const StoredText& reloaded, const StoredText& loaded, const char* what) {
    FUZZ_CHECK(reloaded.bytes == loaded.bytes, std::string(what) + " was " + Shown(loaded.bytes) +
                                                   ", reads back " + Shown(reloaded.bytes));
}

void CheckCount(const LoadedSettings& loaded) {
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
    const LoadedSettings loaded = LoadSettingsFile(FilePath());
    CheckCount(loaded);

    // Saved unchanged: every loaded value keeps its bytes.
    SettingsToSave same;
    for (size_t i = 0; i < loaded.siteUris.size(); ++i) {
        same.siteUris[i] = Unchanged(loaded.siteUris[i]);
    }
    same.reloadInterval = NumberFromText(loaded.reloadInterval.bytes);
    same.siteInterval = NumberFromText(loaded.siteInterval.bytes);
    for (const StoredText& rule : loaded.rules) same.rules.push_back(Unchanged(rule));
    FUZZ_CHECK(SaveSettingsFile(FilePath(), same), "the save failed");

    const LoadedSettings again = LoadSettingsFile(FilePath());
    for (size_t i = 0; i < loaded.siteUris.size(); ++i) {
        CheckSame(again.siteUris[i], loaded.siteUris[i], "an address");
    }
    FUZZ_CHECK(again.reloadInterval.bytes == QByteArray::number(same.reloadInterval),
               "reloadinterval reads back " + Shown(again.reloadInterval.bytes));
    FUZZ_CHECK(again.siteInterval.bytes == QByteArray::number(same.siteInterval),
               "siteinterval reads back " + Shown(again.siteInterval.bytes));
    FUZZ_CHECK(again.rules.size() == loaded.rules.size(),
               "rules saved: " + std::to_string(loaded.rules.size()) +
                   ", read back: " + std::to_string(again.rules.size()));
    for (size_t i = 0; i < loaded.rules.size(); ++i) {
        CheckSame(again.rules[i], loaded.rules[i], "a rule");
    }
    CheckCount(again);

    // Saved edited: the edited texts read back, in the file's own encoding.
    SettingsToSave edited = same;
    const auto edit = [](const StoredText& text) {
        return TextToSave{QStringLiteral("改") + text.text + QStringLiteral(" ✓"), text};
    };
    edited.siteUris[0] = edit(again.siteUris[0]);
    edited.rules.clear();
    for (const StoredText& rule : again.rules) edited.rules.push_back(edit(rule));
    edited.rules.push_back(TextToSave{QStringLiteral("G@1#http://例子/?a={x}"), std::nullopt});
    FUZZ_CHECK(SaveSettingsFile(FilePath(), edited), "the save failed");

    const LoadedSettings third = LoadSettingsFile(FilePath());
    FUZZ_CHECK(third.siteUris[0].text == edited.siteUris[0].text,
               "an edited address reads back as " + Shown(third.siteUris[0].text));
    for (size_t i = 1; i < loaded.siteUris.size(); ++i) {
        CheckSame(third.siteUris[i], loaded.siteUris[i], "an address");
    }
    FUZZ_CHECK(third.rules.size() == edited.rules.size(), "edited rules lost");
    for (size_t i = 0; i < edited.rules.size(); ++i) {
        FUZZ_CHECK(third.rules[i].text == edited.rules[i].text,
                   "an edited rule " + Shown(edited.rules[i].text) + " reads back as " +
                       Shown(third.rules[i].text));
    }
    CheckCount(third);
    return 0;
}
