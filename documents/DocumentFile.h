#pragma once

#include <QString>

namespace app {
class frmEditor;
}

namespace documents::DocumentFile {

// Reads the whole file at path into the editor as plain text and titles the window "Zendry: " and the path;
// the document remembers the file's encoding and line-end style. Returns false, changing nothing and showing
// nothing, when the file cannot be read. CurrentFile is the caller's to set.
bool ReadTextFile(app::frmEditor& editor, const QString& path);

// Writes the editor's text to path safely, in the document's encoding and line-end style, and titles the
// window with the bare path. A failed write shows why, leaves the old file, the title and the document as
// they were, and returns false.
bool WriteTextFile(app::frmEditor& editor, const QString& path);

} // namespace documents::DocumentFile
