/*
 * Ties menu items, named by string, to the commands of this namespace. Each handler keeps a
 * pointer to the editor and uses it only at the click, so the editor must still exist then. Font
 * and Font Color receive the whole editor, the others just its text control.
 */
#include "format/FormatCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "format/EditingCommands.h"
#include "format/FontColorCommand.h"
#include "format/FontCommand.h"
#include "format/HtmlTagColoring.h"
#include "format/SelectionStyles.h"
#include "platform/runtime/ErrorModes.h"

namespace format {

using app::onClick;

void bindCommands(app::frmEditor& editor) {
    app::frmEditor* e = &editor;
    onClick(editor, QStringLiteral("mnuFont"), [e] { mnuFont_Click(*e); });
    onClick(editor, QStringLiteral("mnuFontColor"), [e] { mnuFontColor_Click(*e); });

    using TxtCommand = void (*)(platform::RichTextBox&);
    const std::pair<const char*, TxtCommand> selectionCommands[] = {
        {"mnuAlignLeft", mnuAlignLeft_Click},
        {"mnuAlignCenter", mnuAlignCenter_Click},
        {"mnuAlignRight", mnuAlignRight_Click},
        {"mnuStyleBold", mnuStyleBold_Click},
        {"mnuStyleItalic", mnuStyleItalic_Click},
        {"mnuStyleUnderline", mnuStyleUnderline_Click},
        {"mnuStyleStrikethrough", mnuStyleStrikethrough_Click},
        {"mnuSelectAll", mnuSelectAll_Click},
        {"mnuUndo", mnuUndo_Click},
        {"mnuTimeDate", mnuTimeDate_Click},
    };
    // The init-capture copies the function pointer into the handler, since C++17 cannot capture a
    // structured binding by its bare name.
    for (const auto& [name, command] : selectionCommands)
        onClick(editor, QLatin1String(name), [e, command = command] { command(e->txtEdit()); });

    // The index serves twice: 1 makes the name mnuEditItem1 and is also passed on to select Copy.
    for (int index = 0; index <= 2; ++index)
        onClick(editor, QStringLiteral("mnuEditItem%1").arg(index),
                [e, index] { mnuEditItem_Click(e->txtEdit(), index); });

    onClick(editor, QStringLiteral("mnuHTMLcolor"),
            [e] { platform::skipOnError([e] { ColorHtmlTags(e->txtEdit()); }); });
}

} // namespace format
