/*
 * Checks the menu tree as text and by name. outline() walks the actions depth first and turns them
 * into lines, and both tests start from those lines. One compares them with a literal tree, using
 * an editor built without its load step; the other takes the names from the fixture's loaded
 * editor and looks each one up, so an item added to the tree is looked up without a change to that
 * test. The submenus are listed by hand there.
 */
#include "support/EditorFixture.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// One line per item: indentation for the submenu level, the name, the caption as stored, then anything that
// differs from a freshly built item (a shortcut, hidden, disabled, checkable, checked, a submenu named
// apart).
void outline(const QWidget* container, int depth, QStringList& lines) {
    // Two spaces a level: mnuFont, inside mnuFontMain inside mnuEdit, has depth 2 and gets four.
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const QAction* item : container->actions()) {
        if (item->isSeparator()) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        QString line =
            indent + item->objectName() + QStringLiteral(" \"") + item->text() + QStringLiteral("\"");
        if (!item->shortcut().isEmpty())
            line += QStringLiteral(" [") + item->shortcut().toString() + QStringLiteral("]");
        if (!item->isVisible())
            line += QStringLiteral(" hidden");
        if (!item->isEnabled())
            line += QStringLiteral(" disabled");
        if (item->isCheckable())
            line += QStringLiteral(" checkable");
        if (item->isChecked())
            line += QStringLiteral(" checked");
        // A submenu normally carries the same object name as the action that opens it, so only a
        // mismatch is written.
        if (item->menu() && item->menu()->objectName() != item->objectName())
            line += QStringLiteral(" menu:") + item->menu()->objectName();
        // The parent's line goes in before the recursion, which puts its children directly below
        // it.
        lines << line;
        if (item->menu())
            outline(item->menu(), depth + 1, lines);
    }
}

// The tree as the window builds it, before start-up decides what is visible.
const char* const kBuiltTree = R"tree(mnuFile "&File"
  mnuFileItem "&New"
  mnuFileItemOpen "&Open..."
  mnuRTFopen "O&pen RTF"
  mnuFileItemSave "Save &As..."
  mnuRTFsave "Save A&s RTF"
  -
  mnuPrint "&Print" [Ctrl+P]
  -
  mnuMRU1 "Your Last Open File"
  mnuMRU2 "Your Last Open File 2"
  mnuMRU3 "Your Last Open File 3"
  mnuMRU4 "Your Last Open File 4"
  mnuMRU5 "Your Last Open File 5"
  mnuMRU6 "Your Last Open File 6"
  -
  mnuFileExit "E&xit"
mnuEdit "&Edit"
  mnuEditItem0 "Cu&t"
  mnuEditItem1 "C&opy"
  mnuEditItem2 "&Paste"
  mnuSelectAll "Select &All"
  mnuUndo "&Undo"
  -
  mnuFind "Find"
  -
  mnuFontMain "Font"
    mnuFont "Font"
    -
    mnuFontColor "Font Color"
    -
    mnuAlignMain "Text Alignment"
      mnuAlignLeft "Left"
      mnuAlignCenter "Center"
      mnuAlignRight "Right"
    -
    mnuStyleMain "Text Style"
      mnuStyleBold "Bold"
      mnuStyleItalic "Italic"
      mnuStyleUnderline "Underline"
      mnuStyleStrikethrough "Strikethrough"
  -
  mnuHTMLcolor "Color HTML Tags"
  -
  mnuSpellCheck "Spellcheck (requires MS Office)"
  -
  mnuTimeDate "Insert Time && Date"
  -
  mnuMenuHide "Hide Menus"
  mnuMenuShow "Show Menus"
  -
  mnuOnTopMain "On Top    "
    mnuOnTop "    Always &On Top    "
    mnuOnTopNot "    Not On Top    "
  -
  mnuEditExit "E&xit"
mnuOpenZ "&Open"
mnuSaveZ "&Save"
mnuExitZ "E&xit")tree";

class MenuTree : public testsupport::EditorTest {};

TEST_F(MenuTree, IsBuiltWithEveryItemInPlaceVisibleEnabledAndOnlyCtrlPAsShortcut) {
    // A second editor, apart from the fixture's own, whose items have not been through loading.
    const std::unique_ptr<app::frmEditor> built = makeEditor(/*load=*/false);
    QStringList lines;
    outline(built->menuBar(), 0, lines);
    // join() adds no newline after the last line, so the literal must end right after mnuExitZ's
    // caption.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), std::string(kBuiltTree));
}

TEST_F(MenuTree, EveryItemIsFoundByItsName) {
    QStringList lines;
    outline(editor().menuBar(), 0, lines);
    for (const QString& line : lines) {
        // Cuts the indentation, then keeps what precedes the first space: '    mnuFont "Font"'
        // gives mnuFont.
        const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (name == QLatin1String("-"))
            continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(editor().menuItem(name), nullptr);
        // The search is by type as well as name, so a submenu's QMenu of the same name is not
        // counted.
        EXPECT_EQ(editor().findChildren<QAction*>(name).size(), 1) << "names are unique";
    }
    for (const char* submenu :
         {"mnuFile", "mnuEdit", "mnuFontMain", "mnuAlignMain", "mnuStyleMain", "mnuOnTopMain"}) {
        SCOPED_TRACE(submenu);
        // Must be an ASSERT, because the next check dereferences the menu.
        ASSERT_NE(editor().menu(QLatin1String(submenu)), nullptr);
        EXPECT_EQ(editor().menu(QLatin1String(submenu))->menuAction(),
                  editor().menuItem(QLatin1String(submenu)));
    }
}

} // namespace
