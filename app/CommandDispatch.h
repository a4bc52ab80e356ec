#pragma once

// Binds a menu item's Click to a command. Every command started from the user interface runs inside one
// top-level guard, so an unguarded command that fails ends quietly and the program goes on.

#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace app {

class frmEditor;

// Binds the Click of the item of that name. A name the window has no item for is a fault of the program's
// wiring, not of the user's input: it is reported on the error output in every build and binds nothing;
// the result says whether the item was bound.
bool onClick(frmEditor& editor, const QString& itemName, std::function<void()> command);
// Binds the opening of the submenu of that name (the Edit menu's Click), reported the same way.
bool onOpen(frmEditor& editor, const QString& menuName, std::function<void()> command);

// How many commands are bound to the item's Click, or to the menu's opening.
int clickBindings(const QAction& item);
int openBindings(const QMenu& menu);

} // namespace app
