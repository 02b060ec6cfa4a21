// The settings file and window.ini when things go wrong: a disk that takes no more, a
// folder that cannot be written, a program killed in the middle of a save; and who may read
// the file.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>

#include "app/SettingsController.h"
#include "TestText.h"
#include "SaveLoopValues.h"
#include "app/WindowPlaceFile.h"
#include "app/MainWindow.h"
#include "WindowControls.h"

namespace lumtrell {
namespace {

const QString kFileName = QStringLiteral("Lumtrek配置文件.ini");

using test::Gb;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

using test::ModeOf;
using test::Octal;

// A settings file as a user keeps it: comments, a section of another program, every value.
QByteArray OldSettings() {
    return Gb(
        QStringLiteral("; 我的论坛\r\n"
                       "[站点配置]\r\n"
                       "siteuri1=http://bbs.example.com/\r\n"
                       "siteuri2=http://论坛.example.net/forum.php\r\n"
                       "[其他程序]\r\n"
                       "key=value\r\n"
                       "[时间配置]\r\n"
                       "reloadinterval=15\r\n"
                       "siteinterval=4\r\n"
                       "[自动签到]\r\n"
                       "1=G@1#http://bbs.example.com/sign.php\r\n"));
}

// Mounts that only this process sees: the first call moves the process into a mount
// namespace of its own whose mounts do not reach the system's. False when the user may not
// (mounting needs CAP_SYS_ADMIN).
bool PrivateMounts() {
    static const bool entered = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// Fills the file system that holds folder until it takes no more bytes.
bool FillUp(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // Then single bytes, for the last part of a block.
    while (filler.write("x", 1) == 1) {
    }
    return true;
}

// How the disk refuses the save, once the old file is in place.
struct Refusal {
    const char* name;
    // Prepares the refusal in the folder (which holds the old file); returns what is wrong
    // when it could not, or "skip: ..." when this system does not allow it.
    std::function<QString(const QString& folder)> prepare;
    std::function<void()> undo = [] {};
    bool usesMount = false;
    // Only one address changes: a save small enough to sit in the file's write buffer until
    // the file is committed.
    bool smallSave = false;
    // The refusal stops a file of window.ini's few bytes too.
    bool refusesSmallFiles = false;
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class SettingsSaveRefused : public ::testing::TestWithParam<Refusal> {
protected:
    void TearDown() override {
        GetParam().undo();
        if (mounted) ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    }

    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("data"));
    bool mounted = false;
};

TEST_P(SettingsSaveRefused, TheSaveSaysItFailedAndTheOldFileStaysAsItWas) {
    ASSERT_TRUE(QDir().mkpath(folder));
    if (GetParam().usesMount) {
        if (!PrivateMounts()) GTEST_SKIP() << "this user may not mount file systems";
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                          "size=512k,mode=0755"),
                  0)
            << std::strerror(errno);
        mounted = true;
    }
    const QString path = SettingsPath(folder);
    const QByteArray old = OldSettings();
    ASSERT_TRUE(WriteBytes(path, old));
    const QString placePath = WindowPlacePath(folder);
    const QByteArray oldPlace("[window]\nmaximised=false\npos=@Point(40 50)\nsize=@Size(700 500)\n");
    ASSERT_TRUE(WriteBytes(placePath, oldPlace));

    MainWindow window(folder);
    window.resize(800, 600);
    ASSERT_EQ(test::Controls(window).addressEdit(1)->text(), QStringLiteral("http://bbs.example.com/"));
    // A save that writes more than the old file held: a new address and many rules.
    test::Controls(window).addressEdit(1)->setText(QStringLiteral("http://new.example.org/"));
    for (int i = 0; i < (GetParam().smallSave ? 0 : 1000); ++i) {
        test::Controls(window).signInRules().append(
            QStringLiteral("G@%1#http://new.example.org/签到/%2").arg(i % 8 + 1).arg(i));
    }

    const QString problem = GetParam().prepare(folder);
    if (problem.startsWith(QStringLiteral("skip:"))) GTEST_SKIP() << problem.toStdString();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    test::Controls(window).saveButton()->click();
    const bool placeSaved = SaveWindowPlace(folder, window);
    GetParam().undo();

    EXPECT_EQ(test::Controls(window).statusLine().text(), SettingsController::SaveFailedStatusText());
    EXPECT_TRUE(ReadBytes(path) == old)
        << "the file holds " << ReadBytes(path).size() << " bytes, the old one " << old.size();
    if (GetParam().refusesSmallFiles) {
        EXPECT_FALSE(placeSaved) << "the window.ini save says it saved";
        EXPECT_EQ(ReadBytes(placePath), oldPlace);
    }
    QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, (QStringList{kFileName, QStringLiteral("window.ini")}))
        << "a refused save leaves nothing behind";
}

// The process may write files of this size and no more (SIGXFSZ ignored, so a write
// beyond it fails with EFBIG); the old limit comes back with undo.
rlimit gSavedLimit{};
constexpr rlim_t kFileSizeLimit = 16 * 1024;

INSTANTIATE_TEST_SUITE_P(Ways, SettingsSaveRefused,
                         ::testing::Values(
                             // The process's file size limit stops the write part way, as a full
                             // disk would; any user can set it.
                             Refusal{"FileSizeLimit",
                                     [](const QString&) -> QString {
                                         ::signal(SIGXFSZ, SIG_IGN);
                                         if (::getrlimit(RLIMIT_FSIZE, &gSavedLimit) != 0)
                                             return QStringLiteral("getrlimit");
                                         rlimit limit = gSavedLimit;
                                         limit.rlim_cur = kFileSizeLimit;
                                         if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                                             return QStringLiteral("setrlimit");
                                         return {};
                                     },
                                     [] {
                                         if (gSavedLimit.rlim_max != 0)
                                             ::setrlimit(RLIMIT_FSIZE, &gSavedLimit);
                                     }},
                             // A small file system filled to the last byte.
                             Refusal{"FullDisk",
                                     [](const QString& folder) -> QString {
                                         return FillUp(folder)
                                                    ? QString()
                                                    : QStringLiteral("could not fill the disk");
                                     },
                                     [] {}, true, false, true},
                             // The same with a save that the write only buffers.
                             Refusal{"FullDiskSmallSave",
                                     [](const QString& folder) -> QString {
                                         return FillUp(folder)
                                                    ? QString()
                                                    : QStringLiteral("could not fill the disk");
                                     },
                                     [] {}, true, true, true},
                             // A file system mounted read-only after the file was written: not even
                             // root may write there.
                             Refusal{"ReadOnlyFileSystem",
                                     [](const QString& folder) -> QString {
                                         if (::mount("tmpfs", QFile::encodeName(folder).constData(),
                                                     "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                                             return QStringLiteral("remount: ") +
                                                    QString::fromLocal8Bit(std::strerror(errno));
                                         return {};
                                     },
                                     [] {}, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO where the settings file should be: the window opens at once with the defaults,
// says why on the status line, and its save writes nothing over the FIFO.
TEST(SettingsFileNoFile, AFifoOpensTheWindowWithDefaultsAndIsNotWrittenOver) {
    QTemporaryDir dir;
    const QString path = SettingsPath(dir.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Were the FIFO opened, the window's load would wait here for a writer.
    MainWindow window(dir.path());
    EXPECT_EQ(test::Controls(window).statusLine().text(),
              SettingsController::SettingsFileRefusedStatusText(QStringLiteral("不是普通文件")));
    EXPECT_EQ(test::Controls(window).refreshSlider().position(), kDefaultRefreshMinutes);

    test::Controls(window).addressEdit(1)->setText(QStringLiteral("http://new.example/"));
    test::Controls(window).saveButton()->click();
    EXPECT_EQ(test::Controls(window).statusLine().text(), SettingsController::SaveFailedStatusText());
    EXPECT_FALSE(QFileInfo(path).isFile()) << "the FIFO is still there";
}

// A folder that takes no new file while the file in it may be written (a folder shared
// with the user, who may not add to it): the save cannot put a new file in place, and
// writing the file itself would cut it on a full disk or a kill, so the save fails and the
// file stays as it was. Root may add files anywhere, so as root the save runs in a child
// that has become the unprivileged user "nobody", which owns the file but not the folder.
TEST(SettingsSaveInPlace, AFolderThatTakesNoNewFileRefusesTheSaveAndKeepsTheFile) {
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("scratch"))));
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = SettingsPath(folder);
    const Settings values = test::SaveLoopValues(1);

    // What a save makes of the old file where nothing stands in its way.
    const QString scratch = SettingsPath(dir.filePath(QStringLiteral("scratch")));
    ASSERT_TRUE(WriteBytes(scratch, OldSettings()));
    ASSERT_TRUE(SaveSettingsFile(scratch, values));
    const QByteArray expected = ReadBytes(scratch);
    ASSERT_NE(expected, OldSettings());

    ASSERT_TRUE(WriteBytes(path, OldSettings()));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    struct Writable {  // again, so that the temporary folder can go, whatever happens
        QByteArray folder;
        ~Writable() { ::chmod(folder.constData(), 0755); }
    } writable{QFile::encodeName(folder)};

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        ::_exit(SaveSettingsFile(path, values) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save says it saved";
    EXPECT_EQ(ReadBytes(path), OldSettings());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName})
        << "nothing else is left in the folder";
}

// A save that is killed part way leaves the old file or the new one, never a mixture or a
// piece: a child saves two large settings in turn, for ever, and is killed at random
// moments, each time at another point of a save.
TEST(SettingsSaveKilled, TheFileIsAlwaysTheOldOrTheNewOne) {
    QTemporaryDir dir;
    // The exact bytes of both settings, each saved over the other.
    const QString scratch = SettingsPath(dir.filePath(QStringLiteral("scratch")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("scratch"))));
    const Settings values[2] = {test::SaveLoopValues(0), test::SaveLoopValues(1)};
    ASSERT_TRUE(SaveSettingsFile(scratch, values[0]));
    const QByteArray first = ReadBytes(scratch);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(SaveSettingsFile(scratch, values[1]));
    const qint64 saveMs = std::max<qint64>(timer.elapsed(), 1);
    const QByteArray second = ReadBytes(scratch);
    ASSERT_TRUE(SaveSettingsFile(scratch, values[0]));
    ASSERT_EQ(ReadBytes(scratch), first) << "each save gives the same bytes over the other";
    ASSERT_GT(first.size(), 100'000);

    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = SettingsPath(folder);
    ASSERT_TRUE(WriteBytes(path, first));

    constexpr int kKills = 200;
    int seenFirst = 0, seenSecond = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(LUMTRELL_SAVE_LOOP), {path});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForReadyRead(30000)) << "the child did not save";
        // Anywhere within the next three saves.
        QThread::usleep(QRandomGenerator::global()->bounded(quint32(3 * saveMs * 1000)));
        ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended by itself";

        const QByteArray now = ReadBytes(path);
        ASSERT_TRUE(now == first || now == second)
            << "after kill " << kill << " the file holds " << now.size() << " bytes of neither";
        (now == first ? seenFirst : seenSecond)++;
        const Settings loaded = LoadSettingsFile(path);
        const Settings& expected = values[now == first ? 0 : 1];
        ASSERT_EQ(loaded.rules.size(), expected.rules.size());
        EXPECT_EQ(loaded.siteUris[7].text, expected.siteUris[7].text);
        EXPECT_EQ(loaded.rules.back().text.text, expected.rules.back().text.text);
    }
    // Both settings were seen: the kills came between saves and during them.
    EXPECT_GT(seenFirst, 0);
    EXPECT_GT(seenSecond, 0);
}

// Who may read the file: one the program creates is the user's alone; an existing one keeps
// the permissions the user gave it, unless it holds a push service's token, which a save
// makes the user's alone and says so.
struct ModeCase {
    const char* name;
    std::optional<mode_t> before;
    QByteArray own;  // Lumtrell's section
    mode_t after;
    bool saysOwnerOnly;
};
void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.name; }

constexpr char kToken[] = "[Lumtrell]\r\nnotify=ntfy\r\nnotify_url=https://ntfy.example/topic\r\nnotify_token=tk_1\r\n";
constexpr char kTokenInAddress[] = "[Lumtrell]\r\nnotify=webhook\r\nnotify_url=https://hook.example/in?key=k1\r\n";
constexpr char kNoToken[] = "[Lumtrell]\r\nnotify=ntfy\r\nnotify_url=https://ntfy.example/topic\r\n";

class SettingsFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SettingsFileMode, AfterASave) {
    QTemporaryDir dir;
    const QString path = SettingsPath(dir.path());
    if (const auto before = GetParam().before) {
        ASSERT_TRUE(WriteBytes(path, OldSettings() + GetParam().own));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *before), 0);
    }
    // The usual mask, which on its own would leave a new file readable by everyone.
    const mode_t mask = ::umask(022);
    MainWindow window(dir.path());
    test::Controls(window).addressEdit(3)->setText(QStringLiteral("http://club.example.org/"));
    test::Controls(window).saveButton()->click();
    ::umask(mask);

    ASSERT_EQ(test::Controls(window).statusLine().text(),
              GetParam().saysOwnerOnly ? SettingsController::SavedOwnerOnlyStatusText() : SettingsController::SavedStatusText());
    EXPECT_TRUE(ReadBytes(path).contains("siteuri3=http://club.example.org/"));
    EXPECT_EQ(ModeOf(path), Octal(GetParam().after));
    if (!GetParam().saysOwnerOnly) return;
    // Said once: the next save finds the file the user's alone already.
    test::Controls(window).addressEdit(4)->setText(QStringLiteral("http://more.example.org/"));
    test::Controls(window).saveButton()->click();
    EXPECT_EQ(test::Controls(window).statusLine().text(), SettingsController::SavedStatusText());
    EXPECT_EQ(ModeOf(path), Octal(0600));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileMode,
                         ::testing::Values(ModeCase{"NewFile", std::nullopt, {}, 0600, false},
                                           ModeCase{"ExistingReadableByAll", 0644, {}, 0644, false},
                                           ModeCase{"ExistingGroupWritable", 0660, {}, 0660, false},
                                           ModeCase{"ReadableByAllWithoutAToken", 0644, kNoToken, 0644, false},
                                           ModeCase{"ReadableByAllWithAToken", 0644, kToken, 0600, true},
                                           ModeCase{"GroupReadableWithATokenInTheAddress", 0640, kTokenInAddress, 0600, true},
                                           ModeCase{"TheUsersAloneWithAToken", 0600, kToken, 0600, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At start, a token in a file that others can read is said on the status line.
TEST(SettingsFileModeAtStart, ATokenOthersCanReadIsSaid) {
    const struct {
        const char* name;
        mode_t mode;
        QByteArray own;
        bool said;
    } cases[] = {
        {"a token, readable by all", 0644, kToken, true},
        {"a token in the address, readable by the group", 0640, kTokenInAddress, true},
        {"a token, the user's alone", 0600, kToken, false},
        {"no token, readable by all", 0644, kNoToken, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = SettingsPath(dir.path());
        ASSERT_TRUE(WriteBytes(path, OldSettings() + c.own));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        MainWindow window(dir.path());
        const QString line = test::Controls(window).statusLine().text();
        EXPECT_EQ(line.contains(SettingsController::TokenReadableByOthersStatusText()), c.said) << line.toStdString();
        EXPECT_EQ(ModeOf(path), Octal(c.mode)) << "a start changes nothing";
    }
}

}  // namespace
}  // namespace lumtrell
