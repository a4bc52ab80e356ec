#include "documents/DocumentCommands.h"

#include "app/frmEditor.h"

namespace documents {

void bindCommands(app::frmEditor&) {}

} // namespace documents
