#pragma once

namespace platform {
class RichTextBox;
}

namespace format {

// Colours red every span from a "<" through the next ">" (or through the end of the text where none
// follows), in one pass in text order, and leaves the last span selected. Positions are not limited to
// 16 bits: every tag is coloured, however far into the text. The pass is one undo step.
void ColorHtmlTags(platform::RichTextBox& control);

} // namespace format
