/*
 * Attaches the editing, find and spelling functions to named menu items through onClick. The
 * handlers keep a pointer or reference to the window and ask it for the text control and other
 * collaborators when an item is triggered, so the window must still exist then. The menu tree has
 * to be built first, since a name without an item binds nothing.
 */
#include "app/EditMenuBindings.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "find/FindCommands.h"
#include "find/FindDialogOwner.h"
#include "format/EditingCommands.h"
#include "format/FontColorCommand.h"
#include "format/FontCommand.h"
#include "format/HtmlTagColoring.h"
#include "format/SelectionStyles.h"
#include "platform/runtime/ErrorModes.h"
#include "spell/SpellCheck.h"

#include <utility>

namespace app {

void bindFormatCommands(frmEditor& editor) {
    frmEditor* e = &editor;
    onClick(editor, QStringLiteral("mnuFont"),
            [e] { format::mnuFont_Click(e->txtEdit(), e->CMDialog1(), e->settingsStore()); });
    onClick(editor, QStringLiteral("mnuFontColor"),
            [e] { format::mnuFontColor_Click(e->txtEdit(), e->CMDialog1()); });

    using TxtCommand = void (*)(platform::RichTextBox&);
    // Commands that need nothing but the text control share this signature and fit a table; those
    // with more collaborators are bound one by one.
    const std::pair<const char*, TxtCommand> selectionCommands[] = {
        {"mnuAlignLeft", format::mnuAlignLeft_Click},
        {"mnuAlignCenter", format::mnuAlignCenter_Click},
        {"mnuAlignRight", format::mnuAlignRight_Click},
        {"mnuStyleBold", format::mnuStyleBold_Click},
        {"mnuStyleItalic", format::mnuStyleItalic_Click},
        {"mnuStyleUnderline", format::mnuStyleUnderline_Click},
        {"mnuStyleStrikethrough", format::mnuStyleStrikethrough_Click},
        {"mnuSelectAll", format::mnuSelectAll_Click},
        {"mnuUndo", format::mnuUndo_Click},
        {"mnuTimeDate", format::mnuTimeDate_Click},
    };
    // The function pointer is copied into a capture of its own, because C++17 does not let a
    // lambda capture a structured binding directly.
    for (const auto& [name, command] : selectionCommands)
        onClick(editor, QLatin1String(name), [e, command = command] { command(e->txtEdit()); });

    // The index also goes to the handler: index 1 binds mnuEditItem1, the Copy item, and calls the
    // handler with 1.
    for (int index = 0; index <= 2; ++index)
        onClick(editor, QStringLiteral("mnuEditItem%1").arg(index),
                [e, index] { format::mnuEditItem_Click(e->txtEdit(), index); });

    // The coloring gets a skipOnError of its own inside the guard that bind puts around every
    // command.
    onClick(editor, QStringLiteral("mnuHTMLcolor"),
            [e] { platform::skipOnError([e] { format::ColorHtmlTags(e->txtEdit()); }); });
}

void bindFindCommands(frmEditor& editor) {
    // A child of the window: it goes with it, and the window's close unloads the dialog.
    auto* owner = new find::FindDialogOwner(editor, editor.findState, editor.txtEdit());
    onClick(editor, QStringLiteral("mnuFind"),
            [&editor, owner] { find::mnuFind_Click(editor.findState, editor.txtEdit(), *owner); });
}

void bindSpellCommands(frmEditor& editor) {
    onClick(editor, QStringLiteral("mnuSpellCheck"), [&editor] {
        spell::mnuSpellCheck_Click(editor.txtEdit(), editor.messageBoxes(), editor.services().createObject);
    });
}

} // namespace app
