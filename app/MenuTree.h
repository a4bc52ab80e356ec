#pragma once

class QMainWindow;

namespace app {

// Builds the editor window's whole menu tree. Every item carries its name as objectName, every submenu's
// QMenu and its menu action both; captions are stored as given ("&&" shows one ampersand).
void buildMenuTree(QMainWindow& window);

} // namespace app
