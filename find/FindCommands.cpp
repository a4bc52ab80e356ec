#include "find/FindCommands.h"

#include "app/frmEditor.h"

namespace find {

void bindCommands(app::frmEditor&) {}

} // namespace find
