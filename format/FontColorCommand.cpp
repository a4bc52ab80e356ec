#include "format/FontColorCommand.h"

#include "app/frmEditor.h"

namespace format {

void mnuFontColor_Click(app::frmEditor& editor) {
    platform::CommonDialog& dialog = editor.CMDialog1();
    dialog.ShowColor();
    editor.txtEdit().setSelColor(dialog.Color);
}

} // namespace format
