#pragma once

#include <QString>

namespace documents {

// The document the editor works on: which file it is, and how that file was written on disk.
struct DocumentState {
    QString CurrentFile; // empty while untitled
};

} // namespace documents
