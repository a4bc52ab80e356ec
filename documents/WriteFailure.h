#pragma once

#include <QString>

namespace app {
class frmEditor;
}

namespace documents {

// Tells the user that a save did not happen: "Could not save <path>: <reason>", a warning with OK, titled
// with the application's name.
void reportWriteFailure(app::frmEditor& editor, const QString& path, const QString& reason);

} // namespace documents
