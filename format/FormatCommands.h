#pragma once

namespace app {
class frmEditor;
}

namespace format {

// Connects this subsystem's menu items to their commands.
void bindCommands(app::frmEditor& editor);

} // namespace format
