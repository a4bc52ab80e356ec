#include "app/EditorServices.h"

#include <QCoreApplication>

namespace app {

EditorServices EditorServices::forDesktop() {
    EditorServices services;
    services.messageBoxes = std::make_shared<platform::QtMessageBoxPresenter>();
    services.dialogs = std::make_shared<platform::QtDialogPresenter>();
    services.endProgram = [] { QCoreApplication::quit(); };
    return services;
}

} // namespace app
