/*
 * Shows the caller's colour dialog first, then reads its Color back for the selection.
 */
#include "format/FontColorCommand.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CommonDialog.h"

namespace format {

void mnuFontColor_Click(platform::RichTextBox& txtEdit, platform::CommonDialog& dialog) {
    dialog.ShowColor();
    txtEdit.setSelColor(dialog.Color);
}

} // namespace format
