#pragma once

namespace app {
class frmEditor;
}

namespace format {

// Font: the base font through the shared dialog, applied and stored under the Font key. Leaves the dialog's
// Flags at 1 and CancelError on for every later dialog.
void mnuFont_Click(app::frmEditor& editor);

} // namespace format
