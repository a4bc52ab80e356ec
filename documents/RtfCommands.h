#pragma once

namespace app {
class frmEditor;
}

namespace documents {

// Open RTF and Save As RTF.
void bindRtfCommands(app::frmEditor& editor);

} // namespace documents
