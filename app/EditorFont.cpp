#include "app/EditorSettings.h"

#include "app/frmEditor.h"

namespace app {

void RestoreEditorFont(frmEditor&) {}

} // namespace app
