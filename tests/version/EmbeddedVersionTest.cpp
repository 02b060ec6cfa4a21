// This executable links the program's version block, as the program does, and reads
// its own file: what the title and the About window show.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "version/VersionBlock.h"

namespace lumtrell {
namespace {

TEST(EmbeddedVersionBlock, ExecutableReadsItsOwnBlock) {
    int argc = 1;
    char name[] = "version_embedded_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    EXPECT_EQ(ReadFileVersionString(QCoreApplication::applicationFilePath()),
              QStringLiteral(LUMTRELL_EXPECTED_FILE_VERSION));                     // 1.3.0.0
    EXPECT_EQ(ReadVersionText(), QStringLiteral(LUMTRELL_EXPECTED_VERSION_TEXT));  // 1.3
}

}  // namespace
}  // namespace lumtrell
