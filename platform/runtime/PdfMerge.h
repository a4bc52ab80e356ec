#pragma once

// One PDF file of the pages of several, in order: for the files this program's own PDF printer writes
// (objects in plain text with a cross-reference table), not for PDF files in general.

#include <QString>
#include <QStringList>

namespace platform {

// Writes the pages of parts, one file after the other, to target. False, with target removed, when a part
// cannot be read as such a file or target cannot be written.
bool mergePdfFiles(const QStringList& parts, const QString& target);

} // namespace platform
