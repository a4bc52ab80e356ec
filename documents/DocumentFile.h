#pragma once

#include <QString>

namespace documents {
class DocumentSession;
}

namespace documents::DocumentFile {

// Reads the whole file at path into the control as plain text and titles the window "Zendry: " and the path;
// the document remembers the file's encoding and line-end style. Returns false, changing nothing and showing
// nothing, when the file cannot be read. CurrentFile is the caller's to set.
bool ReadTextFile(DocumentSession& session, const QString& path);

// Writes the control's text to path safely, in the document's encoding and line-end style, and titles the
// window with the bare path. A failed write shows why, leaves the old file, the title and the document as
// they were, and returns false.
bool WriteTextFile(DocumentSession& session, const QString& path);

// Writes the document as RTF (its RTF text and a line end) to path, as safely as WriteTextFile, and marks the
// document RTF so that Save keeps it so. A failed write shows why and returns false; the title is the
// caller's.
bool WriteRtfFile(DocumentSession& session, const QString& path);

// Loads the file at path as RTF, marks the document RTF (a later plain-text save writes it as a new document
// would be) and titles the window "Zendry: " and the path.
// Raises the control's failure, changing nothing, when the file cannot be read or is not RTF.
void ReadRtfFile(DocumentSession& session, const QString& path);

// Whether the file at path begins as every RTF file does.
bool IsRtfFile(const QString& path);

} // namespace documents::DocumentFile
