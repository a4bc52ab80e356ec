#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

namespace app {

using platform::skipOnError;

void RestoreEditorFont(frmEditor& form) {
    const settings::EditorFontSetting font = settings::ReadEditorFont(form.settingsStore());

    platform::RichTextBox& txtEdit = form.txtEdit();
    // The face name is handed over whatever it is, "Error" of a first run included; a flag or size that does
    // not read ("Error" for a missing value) fails its own step only.
    skipOnError([&] { txtEdit.setFontName(font.name); });
    if (font.size)
        skipOnError([&] { txtEdit.setFontSize(static_cast<double>(*font.size)); });
    if (font.bold)
        skipOnError([&] { txtEdit.setFontBold(*font.bold); });
    if (font.italic)
        skipOnError([&] { txtEdit.setFontItalic(*font.italic); });
    if (font.underline)
        skipOnError([&] { txtEdit.setFontUnderline(*font.underline); });
    if (font.strikethrough)
        skipOnError([&] { txtEdit.setFontStrikethrough(*font.strikethrough); });
}

} // namespace app
