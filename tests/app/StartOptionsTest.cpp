#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/StartOptions.h"

namespace lumtrell {
namespace {

TEST(StartOptionsTest, DataDirDefaultsToTheExecutablesFolder) {
    const StartOptions options = ParseStartOptions({QStringLiteral("lumtrell")});
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_EQ(options.dataDir, QCoreApplication::applicationDirPath());
}

TEST(StartOptionsTest, DataDirOption) {
    for (const QStringList& args :
         {QStringList{"lumtrell", "--data-dir", "/tmp/x y"}, QStringList{"lumtrell", "--data-dir=/tmp/x y"}}) {
        const StartOptions options = ParseStartOptions(args);
        EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        EXPECT_EQ(options.dataDir, QStringLiteral("/tmp/x y"));
    }
}

TEST(StartOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    for (const QStringList& args : {QStringList{"lumtrell", "--data-dir"}, QStringList{"lumtrell", "--bogus"},
                                    QStringList{"lumtrell", "stray"}}) {
        EXPECT_FALSE(ParseStartOptions(args).error.isEmpty()) << args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace lumtrell
