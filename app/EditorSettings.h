#pragma once

// The settings the editor window restores at start and saves at the end.

namespace app {

class frmEditor;

void RestoreWindowPlacement(frmEditor& form);
void SaveWindowPlacement(frmEditor& form);
void RestoreMenuVisibility(frmEditor& form);
void RestoreEditorFont(frmEditor& form);

} // namespace app
