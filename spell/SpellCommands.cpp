/*
 * Ties the mnuSpellCheck click to the spelling check; the handler holds a reference, so editor
 * must outlive it.
 */
#include "spell/SpellCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "spell/SpellCheck.h"

namespace spell {

void bindCommands(app::frmEditor& editor) {
    app::onClick(editor, QStringLiteral("mnuSpellCheck"), [&editor] { mnuSpellCheck_Click(editor); });
}

} // namespace spell
