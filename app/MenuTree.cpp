/*
 * Creates the editor window's menu bar, submenus and items in display order, each under the object
 * name by which other code finds it. Three small helpers do the creating; commands are connected
 * and items hidden elsewhere, after the tree stands. Items belong to the menu or bar they are
 * added to, so Qt deletes them with it. A name changed here must also change wherever a command is
 * bound or visibility is set.
 */
#include "app/MenuTree.h"

#include "platform/runtime/MenuBarStyle.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace app {
namespace {

// Takes a menu bar or a menu as parent, because the two classes have separate addMenu functions.
// Anything that is not a menu bar is cast to QMenu without a check, so callers must pass one of
// the two.
QMenu* addMenu(QWidget* parent, const char* name, const QString& caption) {
    QMenu* menu = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        menu = bar->addMenu(caption);
    else
        menu = static_cast<QMenu*>(parent)->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    // A submenu's entry in its parent is this action. Hiding mnuEdit as an item works on the
    // action, while a search for a QMenu of that name finds the menu itself.
    menu->menuAction()->setObjectName(QLatin1String(name));
    // Every separator shows where the tree has one, also two in a row around hidden items (the recent
    // files of a first run); Qt would draw only one.
    menu->setSeparatorsCollapsible(false);
    return menu;
}

QAction* addItem(QWidget* parent, const char* name, const QString& caption) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    // Being a child gives the action an owner but does not display it; it appears once added, and
    // the order of these calls is the order on screen.
    parent->addAction(action);
    return action;
}

void addSeparator(QMenu* menu) {
    menu->addSeparator();
}

} // namespace

// Call this once per window and before anything looks an item up: a second call would append
// another set under the same names.
void buildMenuTree(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // The bar places the item whose caption carries the platform's right-justify mark (start-up gives it to
    // mnuExitZ) at its right end. Its style goes on while the bar is empty, so nothing is measured twice.
    platform::UseRightJustifiedItems(bar);

    QMenu* file = addMenu(bar, "mnuFile", QStringLiteral("&File"));
    addItem(file, "mnuFileItem", QStringLiteral("&New"));
    addItem(file, "mnuFileItemOpen", QStringLiteral("&Open..."));
    addItem(file, "mnuRTFopen", QStringLiteral("O&pen RTF"));
    addItem(file, "mnuFileItemSave", QStringLiteral("Save &As..."));
    addItem(file, "mnuRTFsave", QStringLiteral("Save A&s RTF"));
    addSeparator(file);
    // The shortcut works while the menu is closed, unlike the letter that an ampersand marks in
    // the caption of an entry inside a menu.
    addItem(file, "mnuPrint", QStringLiteral("&Print"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addSeparator(file);
    // These names are looked up by slot number, so they count from 1 without a gap: slot 3 is
    // mnuMRU3.
    addItem(file, "mnuMRU1", QStringLiteral("Your Last Open File"));
    addItem(file, "mnuMRU2", QStringLiteral("Your Last Open File 2"));
    addItem(file, "mnuMRU3", QStringLiteral("Your Last Open File 3"));
    addItem(file, "mnuMRU4", QStringLiteral("Your Last Open File 4"));
    addItem(file, "mnuMRU5", QStringLiteral("Your Last Open File 5"));
    addItem(file, "mnuMRU6", QStringLiteral("Your Last Open File 6"));
    addSeparator(file);
    addItem(file, "mnuFileExit", QStringLiteral("E&xit"));

    QMenu* edit = addMenu(bar, "mnuEdit", QStringLiteral("&Edit"));
    // The final digit is the index the editing command receives, 0 for Cut, 1 for Copy and 2 for
    // Paste, so renumbering these items would exchange what they do.
    addItem(edit, "mnuEditItem0", QStringLiteral("Cu&t"));
    addItem(edit, "mnuEditItem1", QStringLiteral("C&opy"));
    addItem(edit, "mnuEditItem2", QStringLiteral("&Paste"));
    addItem(edit, "mnuSelectAll", QStringLiteral("Select &All"));
    addItem(edit, "mnuUndo", QStringLiteral("&Undo"));
    addSeparator(edit);
    addItem(edit, "mnuFind", QStringLiteral("Find"));
    addSeparator(edit);
    QMenu* fontMain = addMenu(edit, "mnuFontMain", QStringLiteral("Font"));
    addItem(fontMain, "mnuFont", QStringLiteral("Font"));
    addSeparator(fontMain);
    addItem(fontMain, "mnuFontColor", QStringLiteral("Font Color"));
    addSeparator(fontMain);
    QMenu* align = addMenu(fontMain, "mnuAlignMain", QStringLiteral("Text Alignment"));
    addItem(align, "mnuAlignLeft", QStringLiteral("Left"));
    addItem(align, "mnuAlignCenter", QStringLiteral("Center"));
    addItem(align, "mnuAlignRight", QStringLiteral("Right"));
    addSeparator(fontMain);
    QMenu* style = addMenu(fontMain, "mnuStyleMain", QStringLiteral("Text Style"));
    addItem(style, "mnuStyleBold", QStringLiteral("Bold"));
    addItem(style, "mnuStyleItalic", QStringLiteral("Italic"));
    addItem(style, "mnuStyleUnderline", QStringLiteral("Underline"));
    addItem(style, "mnuStyleStrikethrough", QStringLiteral("Strikethrough"));
    addSeparator(edit);
    addItem(edit, "mnuHTMLcolor", QStringLiteral("Color HTML Tags"));
    addSeparator(edit);
    addItem(edit, "mnuSpellCheck", QStringLiteral("Spellcheck (requires MS Office)"));
    addSeparator(edit);
    addItem(edit, "mnuTimeDate", QStringLiteral("Insert Time && Date"));
    addSeparator(edit);
    // Both items start visible; restoring the stored menu setting at start-up leaves one of them
    // showing.
    addItem(edit, "mnuMenuHide", QStringLiteral("Hide Menus"));
    addItem(edit, "mnuMenuShow", QStringLiteral("Show Menus"));
    addSeparator(edit);
    QMenu* onTop = addMenu(edit, "mnuOnTopMain", QStringLiteral("On Top    "));
    // This pair starts visible too. Start-up makes the window topmost and hides mnuOnTop, which
    // leaves mnuOnTopNot as the choice on offer.
    addItem(onTop, "mnuOnTop", QStringLiteral("    Always &On Top    "));
    addItem(onTop, "mnuOnTopNot", QStringLiteral("    Not On Top    "));
    addSeparator(edit);
    addItem(edit, "mnuEditExit", QStringLiteral("E&xit"));

    // These are plain items on the bar itself, so a click runs a command at once. Their names
    // differ from those of the File menu's entries, because each item is bound and hidden
    // separately.
    addItem(bar, "mnuOpenZ", QStringLiteral("&Open"));
    addItem(bar, "mnuSaveZ", QStringLiteral("&Save"));
    addItem(bar, "mnuExitZ", QStringLiteral("E&xit"));
}

} // namespace app
