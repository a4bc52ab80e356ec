/*
 * Attaches the document and print functions to named menu items. The document commands all work on
 * the window's one session, captured by reference, so it must still exist whenever an item is
 * triggered.
 */
#include "app/FileMenuBindings.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "documents/DocumentCommands.h"
#include "documents/RtfCommands.h"
#include "print/PrintCommands.h"

namespace app {

void bindDocumentCommands(frmEditor& editor) {
    documents::DocumentSession& session = editor.documentSession();
    const struct {
        const char* item;
        void (*command)(documents::DocumentSession&);
    } items[] = {
        {"mnuFileItem", documents::mnuFileItem_Click},         {"mnuOpenZ", documents::mnuOpenZ_Click},
        {"mnuFileItemOpen", documents::mnuFileItemOpen_Click}, {"mnuSaveZ", documents::mnuSaveZ_Click},
        {"mnuFileItemSave", documents::mnuFileItemSave_Click}, {"mnuRTFopen", documents::mnuRTFopen_Click},
        {"mnuRTFsave", documents::mnuRTFsave_Click},
    };
    // The function pointer is copied into the lambda, because the table is gone once this function
    // returns.
    for (const auto& item : items)
        onClick(editor, QLatin1String(item.item), [&session, command = item.command] { command(session); });
    // Slots count from 1 up to and including kRecentSlots, so slot 1 binds mnuMRU1. The menu tree
    // needs an item for each slot.
    for (int slot = 1; slot <= documents::DocumentSession::kRecentSlots; ++slot)
        onClick(editor, QStringLiteral("mnuMRU%1").arg(slot),
                [&session, slot] { documents::mnuMRU_Click(session, slot); });
}

void bindPrintCommands(frmEditor& editor) {
    onClick(editor, QStringLiteral("mnuPrint"), [&editor] {
        print::mnuPrint_Click(editor.printState, editor.services().printer, editor.txtEdit());
    });
}

} // namespace app
