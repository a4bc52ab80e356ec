#include "documents/RecentFiles.h"

#include "app/frmEditor.h"

namespace documents {

void ZmenU(app::frmEditor&) {}
void upDmenus(app::frmEditor&) {}

} // namespace documents
