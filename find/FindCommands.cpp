/*
 * Fills the find dialog and shows it; touch loads it when needed, and each step runs in its own
 * skipOnError.
 */
#include "find/FindCommands.h"

#include "find/FindDialogOwner.h"
#include "find/FindState.h"
#include "find/frmFind.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/ErrorModes.h"

#include <QCheckBox>
#include <QLineEdit>

namespace find {

void mnuFind_Click(FindState& state, platform::RichTextBox& txtEdit, FindDialogOwner& owner) {
    using platform::skipOnError;
    skipOnError([&] {
        const QString selected = txtEdit.SelText();
        const QString text = selected.isEmpty() ? state.FindText : selected;
        owner.touch().Text1()->setText(text);
    });
    // Nonzero makes FindInDirection drop its one-position skip, so a match right at the
    // selection's start can be found again.
    skipOnError([&] { state.FindRestart = -1; });
    skipOnError([&] {
        // Only ticks: when FindMatchCase is 0, the box stays as it was.
        if (state.FindMatchCase != 0)
            owner.touch().chkCase()->setChecked(true);
    });
    skipOnError([&] {
        frmFind& dialog = owner.touch();
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
}

} // namespace find
