#include "documents/SafeFileWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace documents {

namespace {

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

#ifdef Q_OS_UNIX
// The kernel's protected_symlinks rule, which following a link by hand would sidestep: in a sticky folder
// that everyone may write, such as /tmp, a link is followed only when it belongs to the one following it or
// to the folder's owner. Anyone else could plant a link there that sends the save to a file of their choice.
// False, with errno set, where the rule forbids it.
bool mayFollow(const QString& link) {
    struct stat own = {};
    struct stat folder = {};
    if (::lstat(QFile::encodeName(link).constData(), &own) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), &folder) != 0)
        return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if (own.st_uid == ::geteuid() || (folder.st_mode & kShared) != kShared || own.st_uid == folder.st_uid)
        return true;
    errno = EACCES;
    return false;
}
#else
bool mayFollow(const QString&) {
    return true;
}
#endif

// The file a save must replace: path itself, or the end of its chain of symbolic links (which may not exist
// yet). Empty, with errno set, for a loop or a link that may not be followed.
QString resolveLinks(const QString& path) {
    QString target = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        if (!mayFollow(target))
            return QString();
        target = info.symLinkTarget();
    }
    errno = ELOOP;
    return QString();
}

#ifdef Q_OS_UNIX
// A pipe or a device takes the bytes where it is: a rename would put a plain file in its place. Opening does
// not wait for a reader that is not there.
bool writeInPlace(const QByteArray& native, const QByteArray& bytes, QString* error) {
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemReason(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : EIO;
            ::close(fd);
            return fail(error, systemReason(code));
        }
        done += written;
    }
    if (::close(fd) != 0)
        return fail(error, systemReason(errno));
    return true;
}

// QSaveFile carries the permission bits over, but the new file belongs to whoever saves it. Only root may
// give it back to another owner; for anyone else the save goes on with their own ownership.
void keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return;
}
#endif

} // namespace

int flushToDisk(int descriptor) {
#ifdef Q_OS_UNIX
    return ::fsync(descriptor);
#else
    Q_UNUSED(descriptor);
    return 0;
#endif
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    return writeFileSafely(
        path, [&bytes](const ByteSink& sink) { return sink(bytes); }, error);
}

bool writeFileSafely(const QString& path, const std::function<bool(const ByteSink&)>& produce, QString* error,
                     const FlushToDisk& flush) {
    if (error)
        error->clear();
    if (path.isEmpty())
        return fail(error, systemReason(ENOENT));
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return fail(error, systemReason(errno));
    const QFileInfo info(target);
    if (info.isDir())
        return fail(error, systemReason(EISDIR));

#ifdef Q_OS_UNIX
    // The rename would replace a file the user may not write (the folder's rights are what a rename needs),
    // so ask the system about the file itself; this also honours immutable files and read-only mounts.
    struct stat old = {};
    const QByteArray native = QFile::encodeName(target);
    const bool existed = ::stat(native.constData(), &old) == 0;
    if (existed && ::access(native.constData(), W_OK) != 0)
        return fail(error, systemReason(errno));
    if (existed && !S_ISREG(old.st_mode)) {
        // A reader at the other end cannot take bytes back, so they go only once all of them are there.
        QByteArray whole;
        if (!produce([&whole](const QByteArray& piece) {
                whole += piece;
                return true;
            }))
            return false;
        return writeInPlace(native, whole, error);
    }
#else
    if (info.exists() && !info.isWritable())
        return fail(error, systemReason(EACCES));
#endif

    // A rename gives the file a new identity (hard links to the old one keep the old text); that is the
    // price of never truncating the only copy before the new text is safely on disk.
    QSaveFile file(target);
    // Unbuffered: a buffered QSaveFile reports a short write at its final flush as success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
#ifdef Q_OS_UNIX
    if (existed)
        keepOwner(file.handle(), old);
#endif
#ifdef Q_OS_LINUX
    qint64 offset = 0;
#endif
    const auto sink = [&](const QByteArray& piece) {
        if (piece.isEmpty())
            return true;
        // A full disk or a size limit first shortens a write and fails only the next one, which says why.
        for (qint64 done = 0; done < piece.size();) {
            errno = 0;
            const qint64 written = file.write(piece.constData() + done, piece.size() - done);
            if (written <= 0) {
                fail(error, file.error() != QFileDevice::NoError ? file.errorString()
                            : errno != 0                         ? systemReason(errno)
                                                                 : systemReason(EIO));
                return false;
            }
            done += written;
        }
#ifdef Q_OS_LINUX
        // Start putting this piece on disk now, so that the sync at the end waits only for the last ones.
        ::sync_file_range(file.handle(), offset, piece.size(), SYNC_FILE_RANGE_WRITE);
        offset += piece.size();
#endif
        return true;
    };
    if (!produce(sink)) {
        file.cancelWriting();
        return false;
    }
#ifdef Q_OS_UNIX
    // QSaveFile syncs too but ignores the result, and some file systems only report a full disk here.
    if (flush(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const QString reason = systemReason(errno);
        file.cancelWriting();
        return fail(error, reason);
    }
#else
    Q_UNUSED(flush);
#endif
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace documents
