/*
 * Joins one shared prefix to a fixed word or to the path exactly as given.
 */
#include "documents/WindowTitle.h"

namespace documents {

namespace {
const QString kTitlePrefix = QStringLiteral("Zendry: ");
}

QString untitledTitle() {
    return kTitlePrefix + QStringLiteral("Untitled");
}

QString fileTitle(const QString& path) {
    return kTitlePrefix + path;
}

} // namespace documents
