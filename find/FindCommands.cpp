#include "find/FindCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "find/FindDialogOwner.h"
#include "find/frmFind.h"
#include "platform/runtime/ErrorModes.h"

#include <QCheckBox>
#include <QLineEdit>

namespace find {

namespace {

// Edit > Find, skip-on-error.
void mnuFind_Click(app::frmEditor& editor, FindDialogOwner& owner) {
    using platform::skipOnError;
    skipOnError([&] {
        const QString selected = editor.txtEdit().SelText();
        const QString text = selected.isEmpty() ? editor.findState.FindText : selected;
        owner.touch().Text1()->setText(text);
    });
    skipOnError([&] { editor.findState.FindRestart = -1; });
    skipOnError([&] {
        if (editor.findState.FindMatchCase != 0)
            owner.touch().chkCase()->setChecked(true);
    });
    skipOnError([&] {
        frmFind& dialog = owner.touch();
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
}

} // namespace

void bindCommands(app::frmEditor& editor) {
    auto* owner = new FindDialogOwner(editor);
    app::onClick(editor, QStringLiteral("mnuFind"), [&editor, owner] { mnuFind_Click(editor, *owner); });
}

} // namespace find
