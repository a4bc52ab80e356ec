#pragma once

namespace app {

class frmEditor;

// Binds the File menu's feature commands to their items, handing each only the collaborators it uses.
// The document commands: New, the opens and saves, the RTF pair and the recent-files entries, each over the
// window's document session.
void bindDocumentCommands(frmEditor& editor);
// Print, over the window's print state, its printer and the editor control.
void bindPrintCommands(frmEditor& editor);

} // namespace app
