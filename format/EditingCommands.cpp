/*
 * Carries out the Edit menu's commands on the text control passed in and keeps no state here. What
 * Cut or Copy takes is held by the platform clipboard until Paste reads it.
 */
#include "format/EditingCommands.h"

#include "documents/SelectAll.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/TimeAndDate.h"

namespace format {

using platform::Clipboard;
using platform::RichTextBox;

void mnuEditItem_Click(RichTextBox& txtEdit, int index) {
    switch (index) {
    case 0:
        Clipboard::Clear();
        Clipboard::SetText(txtEdit.SelText());
        // Deleting comes last, so a failure on the way to the clipboard leaves the selection in
        // the document.
        txtEdit.setSelText(QString());
        break;
    case 1:
        Clipboard::Clear();
        Clipboard::SetText(txtEdit.SelText());
        break;
    case 2:
        txtEdit.setSelText(Clipboard::GetText());
        break;
    default:
        break;
    }
}

void mnuSelectAll_Click(RichTextBox& txtEdit) {
    documents::DocumentFile::SelectAllText(txtEdit);
}

void mnuUndo_Click(RichTextBox& txtEdit) {
    txtEdit.Undo();
}

void mnuTimeDate_Click(RichTextBox& txtEdit) {
    txtEdit.setSelText(platform::CurrentTimeDateText());
}

} // namespace format
