#pragma once

// What printing keeps from one Print command to the next: the printer object, and a record of the target
// devices the commands created. The control holds the device it uses; an earlier one is released once the
// control no longer uses it.

#include <memory>

namespace platform {
class DeviceContext;
class Printer;
struct PrinterTarget;
} // namespace platform

namespace print {

struct PrintState {
    PrintState();
    ~PrintState();
    PrintState(const PrintState&) = delete;
    PrintState& operator=(const PrintState&) = delete;

    // The printer object, made over target at its first use.
    platform::Printer& printer(const platform::PrinterTarget& target);

    int devicesCreated = 0;
    std::weak_ptr<platform::DeviceContext> lastDevice;

private:
    std::unique_ptr<platform::Printer> printer_;
};

} // namespace print
