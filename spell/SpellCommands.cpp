#include "spell/SpellCommands.h"

#include "app/frmEditor.h"

namespace spell {

void bindCommands(app::frmEditor&) {}

} // namespace spell
