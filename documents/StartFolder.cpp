/*
 * Cuts a path before its last slash; lastIndexOf gives -1 without one.
 */
#include "documents/StartFolder.h"

namespace documents {

QString startFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace documents
