#pragma once

#include <cstdint>

namespace app {

class frmEditor;

// Adds the contact line (command 1010) to the window's system menu and hooks the window procedure.
void HookSystemMenu(frmEditor& form);

} // namespace app
