#include "print/PrintCommands.h"

#include "app/frmEditor.h"

namespace print {

void bindCommands(app::frmEditor&) {}

} // namespace print
