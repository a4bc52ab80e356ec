/*
 * Applies the stored menu setting at start: the four entries that can be hidden and the Hide item
 * follow it, while the Show item gets the opposite.
 */
#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

#include <QAction>

namespace app {

namespace {
void setVisible(frmEditor& form, const char* name, bool visible) {
    if (QAction* item = form.menuItem(QLatin1String(name)))
        item->setVisible(visible);
}
} // namespace

void RestoreMenuVisibility(frmEditor& form) {
    platform::skipOnError([&] {
        // The setting is read before any item changes, so a read that throws leaves the items as
        // they were.
        const bool shown = settings::ReadMenusVisible(form.settingsStore());
        for (const char* name : {"mnuEdit", "mnuOpenZ", "mnuExitZ", "mnuSaveZ", "mnuMenuHide"})
            setVisible(form, name, shown);
        setVisible(form, "mnuMenuShow", !shown);
    });
}

} // namespace app
