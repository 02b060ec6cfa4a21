#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

#include "tray/Autostart.h"

namespace lumtrell {
namespace {

// A config home of its own for each test, with the entry's path at hand.
class AutostartTest : public ::testing::Test {
protected:
    QString ConfigHome() const { return home_.path() + QStringLiteral("/config"); }
    QString EntryPath() const {
        return ConfigHome() + QStringLiteral("/autostart/lumtrell.desktop");
    }
    Autostart MakeAutostart() const { return Autostart::InConfigHome(ConfigHome()); }

    void WriteEntry(const QByteArray& text) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(EntryPath()).absolutePath()));
        QFile file(EntryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    QByteArray ReadEntry() const {
        QFile file(EntryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home_;
    const QString program_ = QStringLiteral("/usr/bin/lumtrell");
    const QString dataDir_ = QStringLiteral("/home/user/.local/share/Lumtrell");
};

TEST_F(AutostartTest, SetWritesAnEntryThatStartsThisProgramInTheTrayWithItsDataFolder) {
    Autostart autostart = MakeAutostart();
    EXPECT_FALSE(autostart.IsSet(program_, dataDir_));

    ASSERT_TRUE(autostart.Set(program_, dataDir_)) << autostart.errorString().toStdString();
    EXPECT_TRUE(autostart.errorString().isEmpty());
    EXPECT_EQ(autostart.location(), EntryPath());
    const QByteArray text = ReadEntry();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains(
        "\nExec=\"/usr/bin/lumtrell\" --tray --data-dir \"/home/user/.local/share/Lumtrell\"\n"))
        << text.toStdString();

    EXPECT_TRUE(autostart.IsSet(program_, dataDir_));
    EXPECT_TRUE(autostart.IsSet(program_, dataDir_ + QStringLiteral("/./")));
    EXPECT_TRUE(MakeAutostart().IsSet(program_, dataDir_));  // read from the file, not kept
    EXPECT_FALSE(autostart.IsSet(QStringLiteral("/opt/lumtrell/lumtrell"), dataDir_));
    EXPECT_FALSE(autostart.IsSet(program_, QStringLiteral("/tmp/other")));
}

TEST_F(AutostartTest, RemoveTakesTheEntryAwayAndIsDoneWhenThereIsNone) {
    Autostart autostart = MakeAutostart();
    EXPECT_TRUE(autostart.Remove());  // nothing there yet
    ASSERT_TRUE(autostart.Set(program_, dataDir_));

    EXPECT_TRUE(autostart.Remove());
    EXPECT_FALSE(QFileInfo::exists(EntryPath()));
    EXPECT_FALSE(autostart.IsSet(program_, dataDir_));
    EXPECT_TRUE(autostart.Remove());
}

// Paths with every character the Exec quoting and the string escapes have a rule for.
TEST_F(AutostartTest, AwkwardPathsSurviveTheQuotingBothWays) {
    const QString folders[] = {
        QStringLiteral("/home/user/my data"),
        QStringLiteral("/home/user/say \"hi\""),
        QStringLiteral("/home/user/$HOME `id` 100%"),
        QStringLiteral("/home/user/back\\slash\\"),
        QStringLiteral("/home/user/%u %% ;&|<>*?#()~'"),
        QStringLiteral("/home/user/论坛挂机"),
        QStringLiteral("/home/user/two\nlines\tand\rtab"),
        QStringLiteral("/home/user/ leading space"),
    };
    const std::optional<QString> validate = []() -> std::optional<QString> {
        const QString found =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (found.isEmpty()) return std::nullopt;
        return found;
    }();
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const QString program = folder + QStringLiteral("/bin $x/lumtrell");
        Autostart autostart = MakeAutostart();
        ASSERT_TRUE(autostart.Set(program, folder));
        EXPECT_TRUE(autostart.IsSet(program, folder)) << ReadEntry().toStdString();
        EXPECT_FALSE(autostart.IsSet(program, folder + QStringLiteral("x")));
        EXPECT_EQ(ReadEntry().count('\n'), AutostartDesktopEntry(program, folder).count('\n'));
        if (validate) {
            QProcess check;
            check.start(*validate, {EntryPath()});
            ASSERT_TRUE(check.waitForFinished(30000));
            EXPECT_EQ(check.exitCode(), 0)
                << check.readAllStandardOutput().toStdString() << ReadEntry().toStdString();
        }
    }
}

// Desktops switch an entry off instead of removing it, and another copy of the program may
// have left one of its own: neither counts as set, and Set() puts ours in its place.
TEST_F(AutostartTest, EntriesThatAreOffOrStartSomethingElseAreNotSet) {
    const QByteArray exec =
        "Exec=\"/usr/bin/lumtrell\" --tray --data-dir \"/home/user/.local/share/Lumtrell\"\n";
    const QByteArray entries[] = {
        "[Desktop Entry]\nType=Application\n" + exec + "Hidden=true\n",
        "[Desktop Entry]\nType=Application\n" + exec + "X-GNOME-Autostart-enabled=false\n",
        "[Desktop Entry]\nExec=/usr/bin/lumtrell --data-dir /home/user/.local/share/Lumtrell\n",
        "[Desktop Entry]\nExec=/usr/local/bin/lumtrell --tray --data-dir "
        "/home/user/.local/share/Lumtrell\n",
        "[Desktop Entry]\nExec=\"/usr/bin/lumtrell\" --tray --data-dir \"/home/user\n",
        "[Other Group]\n" + exec,
        "",
    };
    for (const QByteArray& entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        WriteEntry(entry);
        Autostart autostart = MakeAutostart();
        EXPECT_FALSE(autostart.IsSet(program_, dataDir_));
        ASSERT_TRUE(autostart.Set(program_, dataDir_));
        EXPECT_TRUE(autostart.IsSet(program_, dataDir_));
    }
}

TEST_F(AutostartTest, AnEntryWrittenByHandIsReadTheWayADesktopReadsIt) {
    WriteEntry(
        "# kept by the session settings\n"
        "[Desktop Entry]\n"
        "Exec = /usr/bin/lumtrell   --tray --data-dir /home/user/.local/share/Lumtrell/\n"
        "Exec[zh_CN]=/elsewhere/lumtrell\n"
        "Hidden=false\n"
        "[Desktop Action Other]\n"
        "Exec=/bin/false\n");
    EXPECT_TRUE(MakeAutostart().IsSet(program_, dataDir_));
}

TEST_F(AutostartTest, WriteFailuresAreReportedNotClaimed) {
    // The autostart folder cannot be made: a file stands in its place.
    ASSERT_TRUE(QDir().mkpath(ConfigHome()));
    {
        QFile blocker(ConfigHome() + QStringLiteral("/autostart"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Autostart autostart = MakeAutostart();
    EXPECT_FALSE(autostart.Set(program_, dataDir_));
    EXPECT_FALSE(autostart.errorString().isEmpty());
    EXPECT_FALSE(autostart.IsSet(program_, dataDir_));
    ASSERT_TRUE(QFile::remove(ConfigHome() + QStringLiteral("/autostart")));

    // The entry's name is taken by a folder with something in it: neither written nor removed
    // (also as root, where permissions would not stop a write).
    ASSERT_TRUE(QDir().mkpath(EntryPath() + QStringLiteral("/inside")));
    EXPECT_FALSE(autostart.Set(program_, dataDir_));
    EXPECT_TRUE(autostart.errorString().contains(EntryPath()))
        << autostart.errorString().toStdString();
    EXPECT_FALSE(autostart.Remove());
    EXPECT_FALSE(autostart.errorString().isEmpty());
    EXPECT_TRUE(QFileInfo(EntryPath()).isDir());

    // Once the way is clear, the same object succeeds and forgets the old error.
    ASSERT_TRUE(QDir(EntryPath()).removeRecursively());
    EXPECT_TRUE(autostart.Set(program_, dataDir_));
    EXPECT_TRUE(autostart.errorString().isEmpty());
}

// Restores an environment variable at the end of a scope.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~EnvironmentGuard() {
        if (wasSet_) {
            qputenv(name_, value_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool wasSet_;
    QByteArray value_;
};

TEST(AutostartEnvironmentTest, ConfigHomeIsXdgConfigHomeWhenAbsoluteElseDotConfig) {
    EnvironmentGuard guard("XDG_CONFIG_HOME");
    const QString dotConfig = QDir::homePath() + QStringLiteral("/.config");
    const struct {
        std::optional<QByteArray> value;
        QString expected;
    } cases[] = {
        {QByteArray("/tmp/lumtrell-config"), QStringLiteral("/tmp/lumtrell-config")},
        {QByteArray("relative/config"), dotConfig},
        {QByteArray(""), dotConfig},
        {std::nullopt, dotConfig},
    };
    for (const auto& c : cases) {
        if (c.value) {
            qputenv("XDG_CONFIG_HOME", *c.value);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(ConfigHomeFromEnvironment(), c.expected);
#ifndef Q_OS_WIN
        EXPECT_EQ(Autostart::ForCurrentUser().location(),
                  c.expected + QStringLiteral("/autostart/lumtrell.desktop"));
#endif
    }
}

TEST(AutostartExecLineTest, SplitsAsTheDesktopEntryRulesSay) {
    const struct {
        const char* exec;
        QStringList arguments;
    } cases[] = {
        {"lumtrell %U", {QStringLiteral("lumtrell")}},
        {"\"/opt/my apps/lumtrell\"  --tray\t%f",
         {QStringLiteral("/opt/my apps/lumtrell"), QStringLiteral("--tray")}},
        {"a \"\" b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {R"("say \"hi\" \$x \`y\` \\" 100%%)",
         {QStringLiteral(R"(say "hi" $x `y` \)"), QStringLiteral("100%")}},
        {"\"unclosed --tray", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitDesktopExecLine(QString::fromUtf8(c.exec)), c.arguments) << c.exec;
    }
}

TEST(AutostartExecLineTest, WindowsRunCommandQuotesAsWindowsProgramsReadIt) {
    // Backslashes are escapes only in front of a quote, including the closing one.
    const struct {
        QString dataDir;
        QString command;
    } cases[] = {
        {QStringLiteral("/data"), QStringLiteral(R"("/p/lumtrell" --tray --data-dir "/data")")},
        {QStringLiteral("/my data\\"),
         QStringLiteral(R"("/p/lumtrell" --tray --data-dir "/my data\\")")},
        {QStringLiteral("/say \"hi\""),
         QStringLiteral(R"("/p/lumtrell" --tray --data-dir "/say \"hi\"")")},
        {QStringLiteral("/a\\\"b\\c"),
         QStringLiteral(R"("/p/lumtrell" --tray --data-dir "/a\\\"b\c")")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsRunCommand(QStringLiteral("/p/lumtrell"), c.dataDir), c.command)
            << c.dataDir.toStdString();
    }
}

}  // namespace
}  // namespace lumtrell
