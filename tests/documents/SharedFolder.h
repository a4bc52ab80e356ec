#pragma once

// Folders and links that belong to other users, as in a shared folder such as /tmp. Giving a file to another
// user takes root, so the tests that use these skip elsewhere.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace documentstest {

// Someone other than the one who saves; no account is needed for it.
inline constexpr uid_t kOtherUser = 65534;

// Why files cannot be given to another user here, or nullptr where they can.
inline const char* whyNoOtherUser() {
    return ::geteuid() == 0 ? nullptr : "giving a file to another user takes root";
}

// A folder with exactly this mode (01777 for one like /tmp) and owner.
inline bool makeFolder(const QString& path, mode_t mode, uid_t owner) {
    const QByteArray native = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chmod(native.constData(), mode) == 0 &&
           ::chown(native.constData(), owner, owner) == 0;
}

// A symbolic link at link to target, owned by owner as if that user had made it.
inline bool plantLink(const QString& target, const QString& link, uid_t owner) {
    const QByteArray native = QFile::encodeName(link);
    return ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0 &&
           ::lchown(native.constData(), owner, owner) == 0;
}

} // namespace documentstest
