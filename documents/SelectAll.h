#pragma once

namespace platform {
class RichTextBox;
}

namespace documents::DocumentFile {

// Selects the whole text of the control: SelStart 0, then SelLength the text's length in characters.
void SelectAllText(platform::RichTextBox& control);

} // namespace documents::DocumentFile
