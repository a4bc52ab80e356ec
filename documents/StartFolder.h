#pragma once

#include <QString>

namespace documents {

// The folder an open stores as the next start folder: the characters before the path's last '/', or "" when
// it has none. "/a.txt" gives "" and "/tmp/notes/a.txt" gives "/tmp/notes", with no trailing '/'.
QString startFolderOf(const QString& path);

} // namespace documents
