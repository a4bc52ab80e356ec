/*
 * Carries out the commands that act on the window itself and installs them in bindMenuCommands.
 * Hide and Show, like the two On Top items, work as pairs: a handler hides its own item and
 * reveals the counterpart. Opening the Edit menu refreshes Cut and Copy, and the text control's
 * KeyPress callback can pop up that same menu.
 */
#include "app/MenuCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>

namespace app {
namespace {

constexpr int kCtrlB = 2;

// A name without an item is passed over, so the calling handler still does its remaining steps.
void setVisible(frmEditor& editor, const char* name, bool visible) {
    if (QAction* item = editor.menuItem(QLatin1String(name)))
        item->setVisible(visible);
}

// mnuMenuShow sits inside the Edit menu, which leaves the bar here, so the way back is the Ctrl+B
// pop-up.
void mnuMenuHide_Click(frmEditor& editor) {
    for (const char* name : {"mnuEdit", "mnuOpenZ", "mnuExitZ", "mnuSaveZ"})
        setVisible(editor, name, false);
    setVisible(editor, "mnuMenuShow", true);
    setVisible(editor, "mnuMenuHide", false);
    settings::WriteMenusVisible(editor.settingsStore(), false);
}

// mnuEdit returns to the bar last, after the setting is written, so its return depends on that
// write not throwing.
void mnuMenuShow_Click(frmEditor& editor) {
    for (const char* name : {"mnuOpenZ", "mnuExitZ", "mnuSaveZ"})
        setVisible(editor, name, true);
    setVisible(editor, "mnuMenuShow", false);
    setVisible(editor, "mnuMenuHide", true);
    settings::WriteMenusVisible(editor.settingsStore(), true);
    setVisible(editor, "mnuEdit", true);
}

void mnuOnTop_Click(frmEditor& editor) {
    editor.form().SetTopmost(true);
    setVisible(editor, "mnuOnTopNot", true);
    setVisible(editor, "mnuOnTop", false);
}

void mnuOnTopNot_Click(frmEditor& editor) {
    editor.form().SetTopmost(false);
    setVisible(editor, "mnuOnTop", true);
    setVisible(editor, "mnuOnTopNot", false);
}

// Cut and Copy each read the selection for themselves; Paste is never disabled.
void mnuEdit_Click(frmEditor& editor) {
    // An empty selection has length 0 and disables the item. The Ctrl+B pop-up gets the same
    // refresh, since popup also emits aboutToShow.
    if (QAction* cut = editor.menuItem(QStringLiteral("mnuEditItem0")))
        cut->setEnabled(editor.txtEdit().SelLength() > 0);
    if (QAction* copy = editor.menuItem(QStringLiteral("mnuEditItem1")))
        copy->setEnabled(editor.txtEdit().SelLength() > 0);
}

// Ctrl+B pops up the Edit menu at the mouse, also while it is hidden from the bar; the key goes on to the
// editor unchanged.
void txtEdit_KeyPress(frmEditor& editor, int& keyAscii) {
    // popup returns at once instead of waiting for a choice, so the key's handling is not held up
    // while the menu is open.
    if (keyAscii == kCtrlB)
        if (QMenu* edit = editor.menu(QStringLiteral("mnuEdit")))
            edit->popup(QCursor::pos());
}

} // namespace

void bindMenuCommands(frmEditor& editor) {
    for (const char* exitItem : {"mnuFileExit", "mnuEditExit", "mnuExitZ"})
        onClick(editor, QLatin1String(exitItem), [&editor] { editor.ExitProgram(); });
    onClick(editor, QStringLiteral("mnuMenuHide"), [&editor] { mnuMenuHide_Click(editor); });
    onClick(editor, QStringLiteral("mnuMenuShow"), [&editor] { mnuMenuShow_Click(editor); });
    onClick(editor, QStringLiteral("mnuOnTop"), [&editor] { mnuOnTop_Click(editor); });
    onClick(editor, QStringLiteral("mnuOnTopNot"), [&editor] { mnuOnTopNot_Click(editor); });

    onOpen(editor, QStringLiteral("mnuEdit"), [&editor] { mnuEdit_Click(editor); });

    // KeyPress is a callback of the control and does not go through onClick, so the runCommand
    // guard is added here. keyAscii belongs to the caller and is used only during the call.
    editor.txtEdit().KeyPress = [&editor](int& keyAscii) {
        platform::runCommand([&editor, &keyAscii] { txtEdit_KeyPress(editor, keyAscii); });
    };
}

} // namespace app
