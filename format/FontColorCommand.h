#pragma once

namespace platform {
class CommonDialog;
class RichTextBox;
} // namespace platform

namespace format {

// Font Color: the colour dialog, then its Color to the selection. Cancelled while CancelError is off, the
// selection still receives the dialog's unchanged Color; while it is on, the cancel ends the command.
void mnuFontColor_Click(platform::RichTextBox& txtEdit, platform::CommonDialog& dialog);

} // namespace format
