#include "format/FormatCommands.h"

#include "app/frmEditor.h"

namespace format {

void bindCommands(app::frmEditor&) {}

} // namespace format
