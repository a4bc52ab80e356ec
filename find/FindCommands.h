#pragma once

namespace app {
class frmEditor;
}

namespace find {

// Connects this subsystem's menu items to their commands.
void bindCommands(app::frmEditor& editor);

} // namespace find
