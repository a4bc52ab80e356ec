#include "app/EditorSettings.h"

#include "app/frmEditor.h"

namespace app {

void RestoreMenuVisibility(frmEditor&) {}

} // namespace app
