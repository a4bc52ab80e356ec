#include "print/PrintCommands.h"

#include "platform/runtime/ErrorModes.h"
#include "print/PrintRTF.h"

#include <cstdint>

namespace print {

namespace {
constexpr std::int16_t kOneInch = 1440;
} // namespace

// Skip-on-error, so a layout step that fails still lets the printing run.
void mnuPrint_Click(PrintState& state, const platform::PrinterTarget& target,
                    platform::RichTextBox& control) {
    platform::skipOnError([&] { WYSIWYG_RTF(state, target, control, kOneInch, kOneInch); });
    platform::skipOnError([&] { PrintRTF(state, target, control, kOneInch, kOneInch, kOneInch, kOneInch); });
}

} // namespace print
