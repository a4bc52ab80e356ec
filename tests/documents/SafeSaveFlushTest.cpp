// The last step of the safe save: putting the new file on disk. A disk that fails there (an I/O error, a
// full disk on a file system that allocates late) fails the save; one that cannot flush at all does not.
#include "documents/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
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

} // namespace
