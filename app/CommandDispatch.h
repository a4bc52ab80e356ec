#pragma once

// Binds a menu item's Click to a command. Every command started from the user interface runs inside one
// top-level guard, so an unguarded command that fails ends quietly and the program goes on.

#include <QString>

#include <functional>

namespace app {

class frmEditor;

void onClick(frmEditor& editor, const QString& itemName, std::function<void()> command);

} // namespace app
