// What the program keeps out of others' reach, with the real engine: the page scripts cannot
// reach or replace the scripts that read a page, and the browser data folder is the
// user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QWebEngineView>
#include <ostream>
#include <string>

#include "TestText.h"
#include "BrowserTestSupport.h"
#include "browser/BrowserPage.h"
#include "signin/PageField.h"

namespace lumtrell {
namespace {

using test::SharedSite;
using test::WaitUntil;

using test::ModeOf;
using test::Octal;

TEST(PageScriptsOutOfReach, APageThatReplacesTheLookupFunctionsDoesNotFoolTheLookup) {
    auto box = test::MakeBox();
    box->Navigate(SharedSite().address(QStringLiteral("/hostile")));
    ASSERT_TRUE(test::WaitForLoad(*box));
    // The page's replacements are in force in its own world: they answer "forged" there.
    ASSERT_TRUE(WaitUntil([&] { return box->page()->title() == QStringLiteral("hostile forged"); }))
        << box->page()->title().toStdString();

    const PageField field = LookupPageField(*box, QStringLiteral("formhash"));
    EXPECT_EQ(field.outcome, Outcome::Done) << "the page's answer was unusable";
    EXPECT_EQ(field.value.toStdString(), "genuine-hash");
}

// The browser data folder: made by the program for the user alone when it is not there; a
// folder that is already there keeps its permissions.
struct FolderCase {
    const char* name;
    std::optional<mode_t> before;  // the folder's mode before the engine starts, if it exists
    mode_t after;
};
void PrintTo(const FolderCase& folder, std::ostream* out) { *out << folder.name; }

class BrowserDataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(BrowserDataFolder, IsReadableByTheUserAloneOnceTheEngineHasWrittenToIt) {
    // A data folder that does not exist yet either, as with --data-dir of a new folder.
    const QString dataDir = test::NewDataDir() + QStringLiteral("/new/data");
    const QString browserDir = BrowserProfile::StoragePathFor(dataDir);
    if (const auto before = GetParam().before) {
        ASSERT_TRUE(QDir().mkpath(browserDir));
        ASSERT_EQ(::chmod(QFile::encodeName(browserDir).constData(), *before), 0);
    }
    {
        BrowserProfile profile(dataDir);
        auto box = test::MakeBox(profile);
        box->Navigate(SharedSite().address(QStringLiteral("/login?user=alice")));
        ASSERT_TRUE(test::WaitForLoad(*box));
        EXPECT_EQ(box->loadState(), BrowserBoxApi::LoadState::Loaded);
        box.reset();
    }
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(browserDir + QStringLiteral("/Cookies")); }))
        << "the engine wrote nothing into the folder";
    EXPECT_EQ(ModeOf(browserDir), Octal(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserDataFolder,
                         ::testing::Values(FolderCase{"Absent", std::nullopt, 0700},
                                           FolderCase{"ExistingGroupReadable", 0750, 0750}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumtrell
