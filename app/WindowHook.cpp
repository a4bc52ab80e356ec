#include "app/WindowHook.h"

#include "app/frmEditor.h"

namespace app {

void HookSystemMenu(frmEditor& form) {
    form.form().Show();
}

} // namespace app
