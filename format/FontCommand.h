#pragma once

namespace platform {
class CommonDialog;
class RichTextBox;
} // namespace platform

namespace settings {
class RegistryStore;
}

namespace format {

// Font: the base font through the shared dialog, applied and stored under the Font key. Leaves the dialog's
// Flags at 1 and CancelError on for every later dialog.
void mnuFont_Click(platform::RichTextBox& txtEdit, platform::CommonDialog& dialog,
                   settings::RegistryStore& store);

} // namespace format
