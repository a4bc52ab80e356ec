// The last step of the safe save: putting the new file on disk. A disk that fails there (an I/O error, a
// full disk on a file system that allocates late) fails the save; one that cannot flush at all does not.
#include "documents/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What the descriptor handed to the flush stood for when it came.
struct Flushed {
    QString path;
    qint64 size = -1;
};

struct FlushCase {
    const char* name;
    int error;    // what the flush reports after it has run
    bool oldFile; // a file of that name is there before the save
    bool saves;   // whether the save goes through
};

void PrintTo(const FlushCase& c, std::ostream* out) {
    *out << c.name;
}

class SafeSaveFlush : public ::testing::TestWithParam<FlushCase> {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath(QStringLiteral("notes.txt")); }

    // The real flush, which then reports the case's error as a failing disk would.
    documents::FlushToDisk failingFlush(std::optional<Flushed>& seen) const {
        const int error = GetParam().error;
        return [&seen, error](int descriptor) {
            struct stat info = {};
            ::fstat(descriptor, &info);
            const QString link = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
            seen = Flushed{QFile::symLinkTarget(link), static_cast<qint64>(info.st_size)};
            if (documents::flushToDisk(descriptor) != 0)
                return -1;
            errno = error;
            return -1;
        };
    }
};

TEST_P(SafeSaveFlush, FailsTheSaveAndLeavesTheOldFileWholeOrSavesWhereNothingCanFlush) {
    ASSERT_TRUE(dir.isValid());
    const QByteArray oldBytes("the old text\n");
    if (GetParam().oldFile) {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(oldBytes), oldBytes.size());
    }
    const QByteArray first(100000, 'a');
    const QByteArray second("and the end\n");

    std::optional<Flushed> seen;
    QString reason = QStringLiteral("<untouched>");
    const bool saved = documents::writeFileSafely(
        target(), [&](const documents::ByteSink& sink) { return sink(first) && sink(second); }, &reason,
        failingFlush(seen));

    // The flush came once every byte was written, and to the new file, never the old one.
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->size, first.size() + second.size());
    EXPECT_NE(seen->path, target());
    EXPECT_EQ(QFileInfo(seen->path).absolutePath(), QFileInfo(target()).absolutePath());

    EXPECT_EQ(saved, GetParam().saves);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (GetParam().saves) {
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        EXPECT_EQ(readAll(target()), first + second);
    } else {
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(GetParam().error)));
        if (GetParam().oldFile)
            EXPECT_EQ(readAll(target()), oldBytes);
        else
            EXPECT_FALSE(QFileInfo::exists(target()));
    }
    // Nothing but the document itself, where there is one: the temporary file is gone either way.
    EXPECT_EQ(left, GetParam().oldFile || GetParam().saves ? QStringList{QStringLiteral("notes.txt")}
                                                           : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Flushes, SafeSaveFlush,
                         ::testing::Values(FlushCase{"IoErrorOverAnOldFile", EIO, true, false},
                                           FlushCase{"IoErrorForANewFile", EIO, false, false},
                                           FlushCase{"DiskFullAtTheFlush", ENOSPC, true, false},
                                           FlushCase{"QuotaExceededAtTheFlush", EDQUOT, true, false},
                                           FlushCase{"FileSystemThatCannotFlush", EINVAL, true, true},
                                           FlushCase{"FlushNotSupported", ENOTSUP, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that really fails at the flush: an ext4 file system on a loop device whose backing file lies on a
// tmpfs too small for it. The writes land in the page cache, the flush sends them to the device, the device
// finds no room, and fsync says so. All of it lives in a mount namespace of a child process of its own,
// which takes the mounts, and with them the loop device, along when it ends.
enum RealDisk {
    kSaveFailedCleanly = 0,
    kSaved,
    kOtherReason,
    kOldFileChanged,
    kLeftBehind,
    kNoRealDisk = 77
};

int saveOntoADiskThatFillsAtTheFlush(const QString& work) {
    ::alarm(120);
    const QString back = work + QStringLiteral("/back");
    const QString image = back + QStringLiteral("/disk.img");
    const QString mounted = work + QStringLiteral("/disk");
    const QString target = mounted + QStringLiteral("/notes.txt");
    if (::geteuid() != 0 || !QDir().mkpath(back) || !QDir().mkpath(mounted) || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(back).constData(), "tmpfs", 0, "size=4m") != 0)
        return kNoRealDisk;
    const int fd = ::open(QFile::encodeName(image).constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0 || ::ftruncate(fd, 64 << 20) != 0 || ::close(fd) != 0)
        return kNoRealDisk;
    const QByteArray makeDisk =
        "mkfs.ext4 -q -F -O ^has_journal -E lazy_itable_init=1,nodiscard '" + QFile::encodeName(image) +
        "' >/dev/null 2>&1 && mount -o loop,errors=continue '" + QFile::encodeName(image) + "' '" +
        QFile::encodeName(mounted) + "' >/dev/null 2>&1";
    if (std::system(makeDisk.constData()) != 0)
        return kNoRealDisk;

    // The old file is on the disk before the save starts.
    const QByteArray oldBytes("the old text\n");
    const int old = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT, 0644);
    if (old < 0 || ::write(old, oldBytes.constData(), oldBytes.size()) != oldBytes.size() ||
        ::fsync(old) != 0 || ::close(old) != 0)
        return kNoRealDisk;

    // Twice what the backing store can take.
    const QByteArray piece(1 << 20, 'n');
    QString reason;
    const bool saved = documents::writeFileSafely(
        target,
        [&](const documents::ByteSink& sink) {
            for (int i = 0; i < 8; ++i)
                if (!sink(piece))
                    return false;
            return true;
        },
        &reason);
    if (saved)
        return kSaved;
    if (reason != QString::fromLocal8Bit(std::strerror(ENOSPC)) &&
        reason != QString::fromLocal8Bit(std::strerror(EIO)))
        return kOtherReason;
    if (readAll(target) != oldBytes)
        return kOldFileChanged;
    if (QDir(mounted).entryList(QDir::Files | QDir::Hidden | QDir::System) != QStringList{"notes.txt"})
        return kLeftBehind;
    return kSaveFailedCleanly;
}

TEST(SafeSaveOnARealDisk, AFlushThatFindsTheDiskFullFailsTheSaveAndKeepsTheOldFile) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(saveOntoADiskThatFillsAtTheFlush(work.path()));
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the saving process ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoRealDisk)
        GTEST_SKIP() << "needs root, mount namespaces, a loop device and mkfs.ext4";
    const char* const outcomes[] = {"", "the save reported success", "the reason is not the disk's",
                                    "the old file changed", "a temporary file was left behind"};
    EXPECT_EQ(WEXITSTATUS(status), kSaveFailedCleanly)
        << (WEXITSTATUS(status) < 5 ? outcomes[WEXITSTATUS(status)] : "unexpected exit status");
}

} // namespace
