#pragma once

// Alignment and the four style toggles of the selection.

namespace platform {
class RichTextBox;
}

namespace format {

void mnuAlignLeft_Click(platform::RichTextBox& txtEdit);
void mnuAlignCenter_Click(platform::RichTextBox& txtEdit);
void mnuAlignRight_Click(platform::RichTextBox& txtEdit);

// Each reads its flag of the selection once and writes it once: True becomes False; False and Null (a
// partly set selection) become True.
void mnuStyleBold_Click(platform::RichTextBox& txtEdit);
void mnuStyleItalic_Click(platform::RichTextBox& txtEdit);
void mnuStyleUnderline_Click(platform::RichTextBox& txtEdit);
void mnuStyleStrikethrough_Click(platform::RichTextBox& txtEdit);

} // namespace format
