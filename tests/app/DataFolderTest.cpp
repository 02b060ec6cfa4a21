// The data folder and the program's own files in it are the user's alone: a folder that
// others control is refused, what the program makes is made for the user alone whatever the
// umask, and a link in place of one of its files is never followed.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>

#include "TestText.h"
#include "app/DataFolder.h"
#include "app/WindowPlaceFile.h"
#include "app/SingleInstance.h"
#include "browser/BrowserProfile.h"
#include "record/RecordLog.h"

namespace lumtrell {
namespace {

using test::ModeOf;
using test::Octal;

constexpr uid_t kNobody = 65534;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QString Errno(const char* what) {
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

// The user's own private group, when the system gives the user one: named after the user,
// no one else listed in it.
std::optional<gid_t> PrivateGroup() {
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr) return std::nullopt;
    const group* own = ::getgrnam(user->pw_name);
    if (own == nullptr) return std::nullopt;
    for (char** member = own->gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) != 0) return std::nullopt;
    }
    return own->gr_gid;
}

// An existing data folder, and whether the program starts on it.
struct FolderState {
    const char* name;
    // Makes the data folder at path (its parent exists); "skip: ..." when this user may not,
    // another text when it failed.
    std::function<QString(const QString& path)> make;
    const char* refusedFor;  // a piece of the reason; nullptr: the folder is used as it is
};
void PrintTo(const FolderState& state, std::ostream* out) { *out << state.name; }

// A folder of this mode, owned by uid:gid (-1 keeps the user's own).
std::function<QString(const QString&)> Folder(mode_t mode, uid_t uid = uid_t(-1),
                                              gid_t gid = gid_t(-1)) {
    return [=](const QString& path) -> QString {
        if (::mkdir(Native(path).constData(), 0700) != 0) return Errno("mkdir");
        if (::chown(Native(path).constData(), uid, gid) != 0) {
            if (errno == EPERM) return QStringLiteral("skip: this user may not give it away");
            return Errno("chown");
        }
        if (::chmod(Native(path).constData(), mode) != 0) return Errno("chmod");
        return {};
    };
}

// A link owned by uid (-1: the user) in the folder's place, to a folder of the user's own.
std::function<QString(const QString&)> LinkToOwnFolder(uid_t uid) {
    return [=](const QString& path) -> QString {
        const QString target = path + QStringLiteral("-target");
        if (::mkdir(Native(target).constData(), 0700) != 0) return Errno("mkdir");
        if (::symlink(Native(target).constData(), Native(path).constData()) != 0)
            return Errno("symlink");
        if (::lchown(Native(path).constData(), uid, gid_t(-1)) != 0) {
            if (errno == EPERM) return QStringLiteral("skip: this user may not give it away");
            return Errno("lchown");
        }
        return {};
    };
}

class ExistingDataFolder : public ::testing::TestWithParam<FolderState> {};

TEST_P(ExistingDataFolder, IsUsedOnlyWhenNoOtherUserMayWriteToIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    const QString made = GetParam().make(path);
    if (made.startsWith(QStringLiteral("skip:"))) GTEST_SKIP() << made.toStdString();
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const std::string modeBefore = ModeOf(path);

    const QString reason = PrepareDataFolder(path);
    if (GetParam().refusedFor == nullptr) {
        EXPECT_TRUE(reason.isEmpty()) << "refused: " << reason.toStdString();
    } else {
        EXPECT_TRUE(reason.contains(QString::fromUtf8(GetParam().refusedFor)))
            << "the reason given: \"" << reason.toStdString() << "\"";
    }
    EXPECT_EQ(ModeOf(path), modeBefore) << "an existing folder keeps its permissions";
    EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList())
        << "nothing is made in it";
}

INSTANTIATE_TEST_SUITE_P(
    States, ExistingDataFolder,
    ::testing::Values(
        FolderState{"OtherUsersOpenFolder", Folder(0777, kNobody, kNobody), "belongs to"},
        FolderState{"OtherUsersClosedFolder", Folder(0700, kNobody), "belongs to"},
        FolderState{"WritableByAll", Folder(0777), "writable by every user"},
        FolderState{"StickyWritableByAll", Folder(01777), "writable by every user"},
        FolderState{"WritableByAnotherGroup", Folder(0770, uid_t(-1), kNobody),
                    "writable by the group"},
        FolderState{"WritableByTheUsersPrivateGroup",
                    [](const QString& path) -> QString {
                        const auto own = PrivateGroup();
                        if (!own) return QStringLiteral("skip: the user has no private group");
                        return Folder(0770, uid_t(-1), *own)(path);
                    },
                    nullptr},
        FolderState{"ReadableByAll", Folder(0755), nullptr},
        FolderState{"OwnClosedFolder", Folder(0700), nullptr},
        FolderState{"OtherUsersLinkToOwnFolder", LinkToOwnFolder(kNobody), "symbolic link of"},
        FolderState{"OwnLinkToOwnFolder", LinkToOwnFolder(uid_t(-1)), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Restores the umask at the end of a test.
struct Umask {
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

// Under the usual umask, which alone would let everyone read, what the program makes in a
// new data folder is the user's alone; a browser folder others may write to is made so too.
TEST(DataFolderMade, UnderTheUsualUmaskEverythingIsTheUsersAlone) {
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        SCOPED_TRACE(Octal(mask));
        const Umask umask(mask);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("new/data"));
        ASSERT_TRUE(PrepareDataFolder(data).isEmpty());

        RecordLog log(QDir(data).filePath(QStringLiteral("lumtrell-record.log")));
        ASSERT_TRUE(log.Write(QStringLiteral("a line")));
        SingleInstance instance(data);
        ASSERT_EQ(instance.TryClaim(), SingleInstance::Claim::Taken)
            << instance.problem().toStdString();
        ASSERT_TRUE(
            SaveWindowPlaceFile(WindowPlacePath(data), WindowPlace{QSize(600, 400), QPoint()}));
        BrowserProfile profile(data);
        ASSERT_TRUE(profile.keepsLogins());

        EXPECT_EQ(ModeOf(data), Octal(0700));
        EXPECT_EQ(ModeOf(profile.storagePath()), Octal(0700));
        for (const QString& file : {log.path(), instance.lockFilePath(), WindowPlacePath(data)}) {
            EXPECT_EQ(ModeOf(file), Octal(0600)) << file.toStdString();
        }
    }

    // Made before by others' hands: a browser folder or files that others may read or write.
    const struct {
        const char* what;
        mode_t before;
        mode_t after;
    } browserFolders[] = {{"writable by all", 0777, 0700},
                          {"writable by the group", 0770, 0700},
                          {"readable by the group", 0750, 0750}};
    for (const auto& folder : browserFolders) {
        SCOPED_TRACE(folder.what);
        QTemporaryDir dir;
        const QString browser = BrowserProfile::StoragePathFor(dir.path());
        ASSERT_EQ(::mkdir(Native(browser).constData(), 0700), 0);
        ASSERT_EQ(::chmod(Native(browser).constData(), folder.before), 0);
        BrowserProfile profile(dir.path());
        ASSERT_TRUE(profile.keepsLogins());
        EXPECT_EQ(ModeOf(browser), Octal(folder.after));
    }

    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("lumtrell-record.log"));
    const QString placePath = WindowPlacePath(dir.path());
    for (const QString& file : {logPath, placePath}) {
        ASSERT_TRUE(WriteBytes(file, "[window]\n"));
        ASSERT_EQ(::chmod(Native(file).constData(), 0644), 0);
    }
    RecordLog log(logPath);
    ASSERT_TRUE(log.Write(QStringLiteral("a line")));
    ASSERT_TRUE(SaveWindowPlaceFile(placePath, WindowPlace{QSize(600, 400), QPoint()}));
    EXPECT_EQ(ModeOf(logPath), Octal(0600)) << "an older log";
    EXPECT_EQ(ModeOf(placePath), Octal(0600)) << "an older window.ini";
}

// One of the program's own files in the data folder, and what the program does with it.
struct OwnFile {
    const char* name;
    const char* fileName;
    // Uses the file in the data folder; whether that worked.
    std::function<bool(const QString& dataDir)> use;
};
void PrintTo(const OwnFile& file, std::ostream* out) { *out << file.name; }

// A window.ini the program would take if it read it.
const QByteArray kPlaceText("[window]\nmaximised=false\npos=@Point(40 50)\nsize=@Size(700 500)\n");

class LinkInPlaceOf : public ::testing::TestWithParam<OwnFile> {};

TEST_P(LinkInPlaceOf, TheFileIsRefusedAndTheLinksTargetStaysAsItWas) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(PrepareDataFolder(data).isEmpty());
    const QString link = QDir(data).filePath(QString::fromLatin1(GetParam().fileName));
    // A file of the user's elsewhere (say ~/.bashrc) ...
    const QString target = dir.filePath(QStringLiteral("bashrc"));
    ASSERT_TRUE(WriteBytes(target, kPlaceText));
    ASSERT_EQ(::chmod(Native(target).constData(), 0644), 0);
    // ... and one that is not there: following the link would make it.
    const QString missing = dir.filePath(QStringLiteral("profile"));

    for (const QString& to : {target, missing}) {
        SCOPED_TRACE(to.toStdString());
        QFile::remove(link);
        ASSERT_EQ(::symlink(Native(to).constData(), Native(link).constData()), 0);

        EXPECT_FALSE(GetParam().use(data)) << "the link was taken for the file";
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is gone";
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(to).absoluteFilePath());
        EXPECT_EQ(ReadBytes(target), kPlaceText);
        EXPECT_EQ(ModeOf(target), Octal(0644));
        EXPECT_FALSE(QFile::exists(missing)) << "the link's target was made";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkInPlaceOf,
    ::testing::Values(
        OwnFile{"RecordLog", "lumtrell-record.log",
                [](const QString& data) {
                    RecordLog log(QDir(data).filePath(QStringLiteral("lumtrell-record.log")));
                    return log.Write(QStringLiteral("X; touch pwned; #"));
                }},
        OwnFile{"Lock", SingleInstance::kLockFileName,
                [](const QString& data) {
                    SingleInstance instance(data);
                    return instance.TryClaim(200) != SingleInstance::Claim::Failed;
                }},
        OwnFile{"WindowPlaceSaved", "window.ini",
                [](const QString& data) {
                    return SaveWindowPlaceFile(WindowPlacePath(data),
                                               WindowPlace{QSize(600, 400), QPoint(1, 2)});
                }},
        OwnFile{"WindowPlaceLoaded", "window.ini",
                [](const QString& data) { return LoadWindowPlace(data).has_value(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumtrell
