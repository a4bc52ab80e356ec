#include "app/MenuCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"

namespace app {

void bindMenuCommands(frmEditor& editor) {
    for (const char* exitItem : {"mnuFileExit", "mnuEditExit", "mnuExitZ"})
        onClick(editor, QLatin1String(exitItem), [&editor] { editor.ExitProgram(); });
}

} // namespace app
