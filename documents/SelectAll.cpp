/*
 * Selects from position 0, set first so that the length counts from there.
 */
#include "documents/SelectAll.h"

#include "platform/richtext/RichTextBox.h"

namespace documents::DocumentFile {

void SelectAllText(platform::RichTextBox& control) {
    control.setSelStart(0);
    control.setSelLength(control.TextLength());
}

} // namespace documents::DocumentFile
