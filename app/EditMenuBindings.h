#pragma once

namespace app {

class frmEditor;

// Binds the Edit menu's feature commands to their items, handing each only the collaborators it uses.
// Formatting and editing: Cut, Copy, Paste, Select All, Undo, Font, Font Color, alignment, styles, Color
// HTML Tags, Insert Time & Date.
void bindFormatCommands(frmEditor& editor);
// Find, with the owner of the find dialog.
void bindFindCommands(frmEditor& editor);
// Spellcheck.
void bindSpellCommands(frmEditor& editor);

} // namespace app
