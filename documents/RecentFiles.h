#pragma once

namespace app {
class frmEditor;
}

namespace documents {

// Loads the six recent-files entries from the settings into mnuMRU1..mnuMRU6.
void ZmenU(app::frmEditor& editor);
// Pushes the current file onto the list and stores all six entries.
void upDmenus(app::frmEditor& editor);

} // namespace documents
