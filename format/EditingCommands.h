#pragma once

// The editing commands of the Edit menu. Each is unguarded: a failing step ends it, the steps before it stay
// done.

namespace platform {
class RichTextBox;
}

namespace format {

// The Cut, Copy and Paste array, by index: 0 Cut, 1 Copy, 2 Paste; any other index does nothing. Plain text
// only passes through the clipboard.
void mnuEditItem_Click(platform::RichTextBox& txtEdit, int index);
void mnuSelectAll_Click(platform::RichTextBox& txtEdit);
// The control's own undo.
void mnuUndo_Click(platform::RichTextBox& txtEdit);
// The time, a tab and the short date in the user's formats, over the selection or at the caret.
void mnuTimeDate_Click(platform::RichTextBox& txtEdit);

} // namespace format
