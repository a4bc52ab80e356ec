/*
 * Turns a failed save into one warning message box.
 */
#include "documents/WriteFailure.h"

#include "platform/runtime/MessageBox.h"

namespace documents {

void reportWriteFailure(platform::MessageBoxes& messageBoxes, const QString& path, const QString& reason) {
    // One arg call fills both places, so a "%2" inside path stays as it is.
    messageBoxes.MsgBox(QStringLiteral("Could not save %1: %2").arg(path, reason),
                        platform::vbOKOnly | platform::vbExclamation, platform::kApplicationTitle);
}

} // namespace documents
