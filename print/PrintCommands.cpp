#include "print/PrintCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"

#include <cstdint>

namespace print {

namespace {
constexpr std::int16_t kOneInch = 1440;

// Click of mnuPrint: skip-on-error, so a layout step that fails still lets the printing run.
void mnuPrint_Click(app::frmEditor& editor) {
    platform::skipOnError([&] { editor.WYSIWYG_RTF(editor.txtEdit(), kOneInch, kOneInch); });
    platform::skipOnError([&] { editor.PrintRTF(editor.txtEdit(), kOneInch, kOneInch, kOneInch, kOneInch); });
}
} // namespace

void bindCommands(app::frmEditor& editor) {
    app::onClick(editor, QStringLiteral("mnuPrint"), [&editor] { mnuPrint_Click(editor); });
}

} // namespace print
