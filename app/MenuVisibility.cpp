#include "app/EditorSettings.h"

#include "app/MenuVisibility.h"
#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"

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
        const QString visible = form.settingsStore().readText(settings::kMenusKey, kMenusVisibleName);
        const bool shown = visible != kMenusHidden;
        for (const char* name : {"mnuEdit", "mnuOpenZ", "mnuExitZ", "mnuSaveZ", "mnuMenuHide"})
            setVisible(form, name, shown);
        setVisible(form, "mnuMenuShow", !shown);
    });
}

} // namespace app
