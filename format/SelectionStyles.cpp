/*
 * Sets the alignment of the selection or flips one of its styles. The style commands share one
 * path: read the three-way flag, pass it through toggled, write the result to the same property.
 */
#include "format/SelectionStyles.h"

#include "platform/richtext/RichTextBox.h"

namespace format {

using platform::RichTextBox;
using platform::Tristate;

namespace {
// An empty value means a partly set selection; it is tested first because *value may not be read
// then.
bool toggled(Tristate value) {
    return !(value.has_value() && *value);
}
} // namespace

void mnuAlignLeft_Click(RichTextBox& txtEdit) {
    txtEdit.setSelAlignment(platform::rtfLeft);
}
void mnuAlignCenter_Click(RichTextBox& txtEdit) {
    txtEdit.setSelAlignment(platform::rtfCenter);
}
void mnuAlignRight_Click(RichTextBox& txtEdit) {
    txtEdit.setSelAlignment(platform::rtfRight);
}

void mnuStyleBold_Click(RichTextBox& txtEdit) {
    txtEdit.setSelBold(toggled(txtEdit.SelBold()));
}
void mnuStyleItalic_Click(RichTextBox& txtEdit) {
    txtEdit.setSelItalic(toggled(txtEdit.SelItalic()));
}
void mnuStyleUnderline_Click(RichTextBox& txtEdit) {
    txtEdit.setSelUnderline(toggled(txtEdit.SelUnderline()));
}
void mnuStyleStrikethrough_Click(RichTextBox& txtEdit) {
    txtEdit.setSelStrikeThru(toggled(txtEdit.SelStrikeThru()));
}

} // namespace format
