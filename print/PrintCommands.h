#pragma once

namespace platform {
class RichTextBox;
struct PrinterTarget;
} // namespace platform

namespace print {

struct PrintState;

// Click of mnuPrint: the control laid out for the printer, then its whole document printed, one inch of
// margin on every side.
void mnuPrint_Click(PrintState& state, const platform::PrinterTarget& target, platform::RichTextBox& control);

} // namespace print
