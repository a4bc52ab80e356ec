#pragma once

#include <QString>

namespace platform {
class MessageBoxes;
}

namespace documents {

// Tells the user that a save did not happen: "Could not save <path>: <reason>", a warning with OK, titled
// with the application's name.
void reportWriteFailure(platform::MessageBoxes& messageBoxes, const QString& path, const QString& reason);

} // namespace documents
