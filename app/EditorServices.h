#pragma once

// What the editor window needs from outside: the presenters of its modal dialogs and how the program ends.
// The desktop gets Qt's dialogs; tests hand in scripted ones.

#include "platform/runtime/Automation.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/PrinterTarget.h"

#include <functional>
#include <memory>

namespace app {

struct EditorServices {
    std::shared_ptr<platform::MessageBoxPresenter> messageBoxes;
    std::shared_ptr<platform::DialogPresenter> dialogs;
    // Ends the program once every window is unloaded.
    std::function<void()> endProgram;
    // Where the printer object prints: the system's default printer unless told otherwise.
    platform::PrinterTarget printer;
    // Creates an automation object by its ProgID; raises Failure 429 where it cannot. None set: every
    // creation fails.
    std::function<std::unique_ptr<platform::AutomationObject>(const QString& progId)> createObject;

    static EditorServices forDesktop();
};

} // namespace app
