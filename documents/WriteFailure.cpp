#include "documents/WriteFailure.h"

#include "app/frmEditor.h"

namespace documents {

void reportWriteFailure(app::frmEditor& editor, const QString& path, const QString& reason) {
    editor.messageBoxes().MsgBox(QStringLiteral("Could not save %1: %2").arg(path, reason),
                                 platform::vbOKOnly | platform::vbExclamation, platform::kApplicationTitle);
}

} // namespace documents
