#include "format/FontCommand.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsLayout.h"

namespace format {

using platform::skipOnError;

void mnuFont_Click(platform::RichTextBox& txtEdit, platform::CommonDialog& dialog,
                   settings::RegistryStore& store) {
    // Unguarded: a failure here ends the command before the dialog opens.
    const platform::FontAttributes font = txtEdit.Font();
    dialog.FontName = font.Name;
    dialog.FontSize = static_cast<float>(font.Size);
    dialog.FontBold = font.Bold;
    dialog.FontItalic = font.Italic;
    dialog.FontUnderline = font.Underline;
    dialog.FontStrikethru = font.Strikethrough;
    dialog.Flags = 1;
    dialog.CancelError = true;

    // Only a cancel ends the command; any other failure of the dialog leaves the copied font to apply.
    try {
        dialog.ShowFont();
    } catch (const platform::Failure& failure) {
        if (failure.Number == platform::kCancelError)
            return;
    }

    skipOnError([&] { txtEdit.setFontName(dialog.FontName); });
    skipOnError([&] { txtEdit.setFontSize(static_cast<double>(dialog.FontSize)); });
    skipOnError([&] { txtEdit.setFontBold(dialog.FontBold); });
    skipOnError([&] { txtEdit.setFontItalic(dialog.FontItalic); });
    skipOnError([&] { txtEdit.setFontUnderline(dialog.FontUnderline); });
    skipOnError([&] { txtEdit.setFontStrikethrough(dialog.FontStrikethru); });
    skipOnError([&] { txtEdit.setVisible(false); });
    skipOnError([&] { txtEdit.setVisible(true); });

    // What is stored is what the dialog returned, also where the control refused a value.
    settings::WriteEditorFont(store, {dialog.FontName, dialog.FontSize, dialog.FontBold, dialog.FontItalic,
                                      dialog.FontUnderline, dialog.FontStrikethru});
}

} // namespace format
