/*
 * Assembles the services of a desktop run: Qt presenters, the application's quit as the ending, a
 * printer target taken from the environment and a factory for automation objects.
 */
#include "app/EditorServices.h"

#include "platform/spelling/AutomationObjects.h"
#include "platform/spelling/SpellingPresenter.h"

#include <QCoreApplication>

namespace app {

EditorServices EditorServices::forDesktop() {
    EditorServices services;
    services.messageBoxes = std::make_shared<platform::QtMessageBoxPresenter>();
    services.dialogs = std::make_shared<platform::QtDialogPresenter>();
    services.endProgram = [] { QCoreApplication::quit(); };
    services.printer = platform::PrinterTarget::fromEnvironment();
    // The factory holds its own share of the message presenter, so it does not depend on the
    // returned struct staying alive.
    services.createObject = [boxes = services.messageBoxes](const QString& progId) {
        platform::AutomationEnvironment environment;
        environment.spellingDialogs = std::make_shared<platform::QtSpellingPresenter>();
        environment.messageBoxes = boxes;
        return platform::CreateObject(progId, environment);
    };
    return services;
}

} // namespace app
