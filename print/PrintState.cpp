/*
 * Makes the printer on the first request; later calls get the same one and their target is
 * ignored.
 */
#include "print/PrintState.h"

#include "platform/runtime/Printer.h"

namespace print {

// Defined here, where Printer is a complete type, as unique_ptr needs to delete it.
PrintState::PrintState() = default;
PrintState::~PrintState() = default;

platform::Printer& PrintState::printer(const platform::PrinterTarget& target) {
    if (!printer_)
        printer_ = std::make_unique<platform::Printer>(target);
    return *printer_;
}

} // namespace print
