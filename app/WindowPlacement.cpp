#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "platform/ErrorModes.h"
#include "platform/TextConversions.h"

namespace app {

using platform::skipOnError;

namespace {

// A stored coordinate as a 32-bit number, a fraction rounded; anything else ("Error" on a first run) fails.
int toPlacement(const QString& text) {
    return platform::Int32FromText(text);
}

} // namespace

void RestoreWindowPlacement(frmEditor& form) {
    using Setter = void (platform::FormWindow::*)(int);
    const std::pair<const char*, Setter> coordinates[] = {
        {"Left", &platform::FormWindow::setLeft},
        {"Top", &platform::FormWindow::setTop},
        {"Height", &platform::FormWindow::setHeight},
        {"Width", &platform::FormWindow::setWidth},
    };
    for (const auto& [name, set] : coordinates) {
        QString value;
        skipOnError([&] {
            value = form.settingsStore().readText(settings::kWindowPositionKey, QLatin1String(name));
        });
        skipOnError([&] { form.PlacementValue = toPlacement(value); });
        skipOnError([&] { (form.form().*set)(form.PlacementValue); });
    }
}

void SaveWindowPlacement(frmEditor& form) {
    settings::RegistryStore& store = form.settingsStore();
    skipOnError([&] { store.RegCreateKeyPath(settings::kWindowPositionKey); });
    using Getter = int (platform::FormWindow::*)() const;
    const std::pair<const char*, Getter> coordinates[] = {
        {"Left", &platform::FormWindow::Left},
        {"Top", &platform::FormWindow::Top},
        {"Height", &platform::FormWindow::Height},
        {"Width", &platform::FormWindow::Width},
    };
    for (const auto& [name, get] : coordinates)
        skipOnError([&] {
            store.RegSetString(settings::kWindowPositionKey, QLatin1String(name),
                               QString::number((form.form().*get)()));
        });
}

} // namespace app
