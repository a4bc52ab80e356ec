#pragma once

#include <QString>

namespace documents {

// The window's title while the document has no file: "Zendry: Untitled". Save compares the title with it.
QString untitledTitle();

// The window's title for a document read from or saved to path: "Zendry: " and the path.
QString fileTitle(const QString& path);

} // namespace documents
