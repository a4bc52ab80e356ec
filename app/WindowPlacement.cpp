#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/FormWindow.h"
#include "settings/SettingsLayout.h"

namespace app {

using platform::skipOnError;

namespace {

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
    const settings::WindowPlacementSetting stored = settings::ReadWindowPlacement(form.settingsStore());
    // The size as stored, before the window keeps it within its limits.
    int height = 0, width = 0;
    struct Coordinate {
        const std::optional<int>& value;
        void (platform::FormWindow::*set)(int);
        int* asked;
    };
    const Coordinate coordinates[] = {
        {stored.left, &platform::FormWindow::setLeft, nullptr},
        {stored.top, &platform::FormWindow::setTop, nullptr},
        {stored.height, &platform::FormWindow::setHeight, &height},
        {stored.width, &platform::FormWindow::setWidth, &width},
    };
    // A value that is not a number leaves PlacementValue as it was: the coordinate takes the one before.
    for (const Coordinate& coordinate : coordinates) {
        if (coordinate.value)
            form.PlacementValue = *coordinate.value;
        if (coordinate.asked)
            *coordinate.asked = form.PlacementValue;
        skipOnError([&] { (form.form().*coordinate.set)(form.PlacementValue); });
    }
    skipOnError([&] { KeepWithinReach(form, width, height); });
}

void SaveWindowPlacement(frmEditor& form) {
    settings::WindowPlacementSetting placement;
    platform::FormWindow& f = form.form();
    skipOnError([&] { placement.left = f.Left(); });
    skipOnError([&] { placement.top = f.Top(); });
    skipOnError([&] { placement.height = f.Height(); });
    skipOnError([&] { placement.width = f.Width(); });
    settings::WriteWindowPlacement(form.settingsStore(), placement);
}

} // namespace app
