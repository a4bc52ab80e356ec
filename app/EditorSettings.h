#pragma once

// The settings the editor window restores at start and saves at the end.

namespace app {

class frmEditor;

// The stored placement; one that would leave the window out of reach is corrected (see the .cpp).
void RestoreWindowPlacement(frmEditor& form);
// The first run's: the window's top-left corner at the centre of the screen, 4400 x 2140 twips.
void FirstRunPlacement(frmEditor& form);
void SaveWindowPlacement(frmEditor& form);
void RestoreMenuVisibility(frmEditor& form);
void RestoreEditorFont(frmEditor& form);

} // namespace app
