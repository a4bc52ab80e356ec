#pragma once

namespace platform {
class RichTextBox;
}

namespace find {

class FindDialogOwner;
struct FindState;

// Edit > Find (skip-on-error): the selection, or else the last find text, goes into the find-what box, the
// next search starts afresh, Match Case is ticked where it was, and the dialog is shown and activated.
void mnuFind_Click(FindState& state, platform::RichTextBox& txtEdit, FindDialogOwner& owner);

} // namespace find
