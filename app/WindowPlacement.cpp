#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/FormWindow.h"
#include "platform/runtime/TextConversions.h"

namespace app {

using platform::skipOnError;

namespace {

// A stored coordinate as a 32-bit number, a fraction rounded; anything else ("Error" on a first run) fails.
int toPlacement(const QString& text) {
    return platform::Int32FromText(text);
}

// A stored placement that no longer fits the screens (another monitor, a smaller screen, a hand-edited
// file) would leave the window where the user cannot reach it. One smaller than the window can be, or without
// a part of its title bar on a screen, gets the first run's placement; one larger than the screen is shrunk
// to the screen's free area. Anything within those limits stays exactly as stored. The size is the one the
// settings gave, in twips, before the window kept it within its own limits.
void KeepWithinReach(frmEditor& form, int width, int height) {
    platform::FormWindow& f = form.form();
    if (width < f.MinimumWidth() || height < f.MinimumHeight()) {
        FirstRunPlacement(form);
        return;
    }
    const QRect area = f.AvailableArea();
    if (width > area.width())
        f.setWidth(area.width());
    if (height > area.height())
        f.setHeight(area.height());
    if (!f.TitleBarOnScreen())
        FirstRunPlacement(form);
}

} // namespace

void FirstRunPlacement(frmEditor& form) {
    platform::FormWindow& f = form.form();
    f.setTop(platform::ScreenHeightTwips() / 2);
    f.setLeft(platform::ScreenWidthTwips() / 2);
    f.setHeight(2140);
    f.setWidth(4400);
}

void RestoreWindowPlacement(frmEditor& form) {
    // The size as stored, before the window keeps it within its limits.
    int height = 0, width = 0;
    struct Coordinate {
        const char* name;
        void (platform::FormWindow::*set)(int);
        int* asked;
    };
    const Coordinate coordinates[] = {
        {"Left", &platform::FormWindow::setLeft, nullptr},
        {"Top", &platform::FormWindow::setTop, nullptr},
        {"Height", &platform::FormWindow::setHeight, &height},
        {"Width", &platform::FormWindow::setWidth, &width},
    };
    for (const Coordinate& coordinate : coordinates) {
        QString value;
        skipOnError([&] {
            value =
                form.settingsStore().readText(settings::kWindowPositionKey, QLatin1String(coordinate.name));
        });
        skipOnError([&] { form.PlacementValue = toPlacement(value); });
        if (coordinate.asked)
            *coordinate.asked = form.PlacementValue;
        skipOnError([&] { (form.form().*coordinate.set)(form.PlacementValue); });
    }
    skipOnError([&] { KeepWithinReach(form, width, height); });
}

void SaveWindowPlacement(frmEditor& form) {
    settings::RegistryStore& store = form.settingsStore();
    skipOnError([&] { store.RegCreateKeyPath(settings::kWindowPositionKey); });
    struct Coordinate {
        const char* name;
        int (platform::FormWindow::*get)() const;
    };
    const Coordinate coordinates[] = {
        {"Left", &platform::FormWindow::Left},
        {"Top", &platform::FormWindow::Top},
        {"Height", &platform::FormWindow::Height},
        {"Width", &platform::FormWindow::Width},
    };
    for (const Coordinate& coordinate : coordinates)
        skipOnError([&] {
            store.RegSetString(settings::kWindowPositionKey, QLatin1String(coordinate.name),
                               QString::number((form.form().*coordinate.get)()));
        });
}

} // namespace app
