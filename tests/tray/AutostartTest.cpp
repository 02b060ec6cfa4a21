#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

#include <csignal>
#include <sys/resource.h>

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
    EXPECT_TRUE(text.contains("\nTryExec=/usr/bin/lumtrell\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nX-Lumtrell-DataDir=/home/user/.local/share/Lumtrell\n"))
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

// Paths with every character the Exec quoting and the string escapes have a rule for: the
// Exec line as the Desktop Entry rules quote it, and the entry read back, by its own key and,
// with that key taken out, by its Exec line as an entry of the older layout.
TEST_F(AutostartTest, AwkwardPathsSurviveTheQuotingBothWays) {
    const struct {
        QString folder;
        const char* quoted;  // the folder inside the Exec line's quotes, as the file holds it
    } cases[] = {
        {QStringLiteral("/home/user/my data"), "/home/user/my data"},
        {QStringLiteral("/home/user/say \"hi\""), R"(/home/user/say \\"hi\\")"},
        {QStringLiteral("/home/user/$HOME `id` 100%"), R"(/home/user/\\$HOME \\`id\\` 100%%)"},
        {QStringLiteral("/home/user/back\\slash\\"), R"(/home/user/back\\\\slash\\\\)"},
        {QStringLiteral("/home/user/%u %% ;&|<>*?#()~'"), "/home/user/%%u %%%% ;&|<>*?#()~'"},
        {QStringLiteral("/home/user/论坛挂机"), "/home/user/论坛挂机"},
        {QStringLiteral("/home/user/two\nlines\tand\rtab"), R"(/home/user/two\nlines\tand\rtab)"},
        {QStringLiteral("/home/user/ leading space"), "/home/user/ leading space"},
        {QStringLiteral("/home/user/trailing space "), "/home/user/trailing space "},
    };
    const std::optional<QString> validate = []() -> std::optional<QString> {
        const QString found =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (found.isEmpty()) return std::nullopt;
        return found;
    }();
    for (const auto& c : cases) {
        const QString& folder = c.folder;
        SCOPED_TRACE(folder.toStdString());
        const QString program = folder + QStringLiteral("/bin $x/lumtrell");
        const QString quoted = QString::fromUtf8(c.quoted);
        EXPECT_EQ(AutostartExecLine(program, folder),
                  QLatin1Char('"') + quoted +
                      QStringLiteral(R"(/bin \\$x/lumtrell" --tray --data-dir ")") + quoted +
                      QLatin1Char('"'));

        Autostart autostart = MakeAutostart();
        ASSERT_TRUE(autostart.Set(program, folder));
        EXPECT_TRUE(autostart.IsSet(program, folder)) << ReadEntry().toStdString();
        EXPECT_FALSE(autostart.IsSet(program, folder + QStringLiteral("x")));
        EXPECT_FALSE(autostart.IsSet(program + QStringLiteral("x"), folder));
        EXPECT_EQ(ReadEntry().count('\n'), AutostartDesktopEntry(program, folder).count('\n'));
        if (validate) {
            QProcess check;
            check.start(*validate, {EntryPath()});
            ASSERT_TRUE(check.waitForFinished(30000));
            EXPECT_EQ(check.exitCode(), 0)
                << check.readAllStandardOutput().toStdString() << ReadEntry().toStdString();
        }

        QList<QByteArray> lines = ReadEntry().split('\n');
        const auto before = lines.size();
        lines.removeIf(
            [](const QByteArray& line) { return line.startsWith("X-Lumtrell-DataDir="); });
        ASSERT_EQ(lines.size(), before - 1);
        WriteEntry(lines.join('\n'));
        EXPECT_TRUE(autostart.IsSet(program, folder)) << ReadEntry().toStdString();
        EXPECT_FALSE(autostart.IsSet(program, folder + QStringLiteral("x")));
    }
}

// The entry the program wrote before the data folder had a key of its own.
const QByteArray kOlderEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Lumtrell\n"
    "Comment=Keeps forum sessions alive from login on, in the tray\n"
    "Comment[zh_CN]=\xE5\xBC\x80\xE6\x9C\xBA\xE8\x87\xAA\xE5\x8A\xA8\xE6\x89\x98\xE7\x9B\x98"
    "\xE6\x8C\x82\xE6\x9C\xBA\n"
    "Exec=\"/usr/bin/lumtrell\" --tray --data-dir \"/home/user/.local/share/Lumtrell\"\n"
    "TryExec=/usr/bin/lumtrell\n"
    "Icon=lumtrell\n"
    "Terminal=false\n"
    "X-GNOME-Autostart-enabled=true\n";

// Which entries count as set for /usr/bin/lumtrell and its data folder. Desktops switch an
// entry off instead of removing it, and another copy of the program may have left one of its
// own: neither counts, and Set() puts ours in its place.
TEST_F(AutostartTest, WhichEntriesCountAsSet) {
    const QByteArray exec =
        "Exec=\"/usr/bin/lumtrell\" --tray --data-dir \"/home/user/.local/share/Lumtrell\"\n";
    const QByteArray ours = "[Desktop Entry]\nType=Application\n" + exec +
                            "TryExec=/usr/bin/lumtrell\n"
                            "X-Lumtrell-DataDir=/home/user/.local/share/Lumtrell\n";
    const struct {
        const char* what;
        QByteArray entry;
        bool set;
    } cases[] = {
        {"as Set() writes it", AutostartDesktopEntry(program_, dataDir_), true},
        {"the keys that count", ours, true},
        {"switched on", ours + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", true},
        {"hidden", ours + "Hidden=true\n", false},
        {"hidden, any case", ours + "Hidden=TRUE\n", false},
        {"switched off by GNOME", ours + "X-GNOME-Autostart-enabled=false\n", false},
        {"for another data folder",
         "[Desktop Entry]\n" + exec + "TryExec=/usr/bin/lumtrell\nX-Lumtrell-DataDir=/tmp/other\n",
         false},
        {"an empty data folder",
         "[Desktop Entry]\n" + exec + "TryExec=/usr/bin/lumtrell\nX-Lumtrell-DataDir=\n", false},
        {"of another program",
         "[Desktop Entry]\n" + exec +
             "TryExec=/usr/local/bin/lumtrell\nX-Lumtrell-DataDir=/home/user/.local/share/"
             "Lumtrell\n",
         false},
        {"without a program",
         "[Desktop Entry]\n" + exec + "X-Lumtrell-DataDir=/home/user/.local/share/Lumtrell\n",
         false},
        {"the older layout", kOlderEntry, true},
        {"the older layout, hidden", kOlderEntry + "Hidden=true\n", false},
        {"the older layout, switched off by GNOME",
         QByteArray(kOlderEntry)
             .replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"),
         false},
        {"older layout without --tray",
         "[Desktop Entry]\nExec=/usr/bin/lumtrell --data-dir /home/user/.local/share/Lumtrell\n",
         false},
        {"older layout of another program",
         "[Desktop Entry]\nExec=/usr/local/bin/lumtrell --tray --data-dir "
         "/home/user/.local/share/Lumtrell\n",
         false},
        {"older layout cut short",
         "[Desktop Entry]\nExec=\"/usr/bin/lumtrell\" --tray --data-dir \"/home/user\n", false},
        {"in another group",
         "[Other Group]\n" + exec + "X-Lumtrell-DataDir=/home/user/.local/share/Lumtrell\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteEntry(c.entry);
        Autostart autostart = MakeAutostart();
        EXPECT_EQ(autostart.IsSet(program_, dataDir_), c.set) << c.entry.toStdString();
        ASSERT_TRUE(autostart.Set(program_, dataDir_));
        EXPECT_TRUE(autostart.IsSet(program_, dataDir_));
    }
}

TEST_F(AutostartTest, AnEntryEditedByHandIsReadTheWayADesktopReadsIt) {
    WriteEntry(
        "# kept by the session settings\n"
        "[Desktop Entry]\n"
        "TryExec = /usr/bin/lumtrell\n"
        "X-Lumtrell-DataDir =  /home/user/.local/share/Lumtrell/  \n"
        "X-Lumtrell-DataDir[zh_CN]=/elsewhere\n"
        "Hidden=false\n"
        "[Desktop Action Other]\n"
        "X-Lumtrell-DataDir=/elsewhere\n"
        "Hidden=true\n");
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

// A disk that takes no more than a few bytes (the process's file size limit, SIGXFSZ
// ignored, so that writing past it fails as a full disk does): the entry is small enough
// that its write is only buffered until the commit, where the failure must still count.
TEST_F(AutostartTest, AFullDiskLeavesTheOldEntryAndSaysSo) {
    const QByteArray old = "[Desktop Entry]\nType=Application\nName=old entry kept as it was\n";
    WriteEntry(old);
    Autostart autostart = MakeAutostart();

    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool set = autostart.Set(program_, dataDir_);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    EXPECT_FALSE(set);
    EXPECT_FALSE(autostart.errorString().isEmpty());
    EXPECT_EQ(ReadEntry(), old);
    EXPECT_FALSE(autostart.IsSet(program_, dataDir_));
    EXPECT_EQ(QDir(QFileInfo(EntryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("lumtrell.desktop")})
        << "a refused save leaves nothing behind";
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
