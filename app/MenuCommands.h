#pragma once

namespace app {

class frmEditor;

// The commands that change the window itself: the Exit items, Hide and Show Menus, On Top, the Ctrl+B
// pop-up and the Edit menu's enabling.
void bindMenuCommands(frmEditor& editor);

} // namespace app
