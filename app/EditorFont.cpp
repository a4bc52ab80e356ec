#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "format/FontSizeText.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/TextConversions.h"

namespace app {

using platform::BooleanFromText;
using platform::skipOnError;

void RestoreEditorFont(frmEditor& form) {
    settings::RegistryStore& store = form.settingsStore();
    const char* const names[] = {"FontName",   "FontSize",      "FontBold",
                                 "FontItalic", "FontUnderline", "FontStrikethru"};
    QString values[6];
    for (int i = 0; i < 6; ++i)
        skipOnError([&] { values[i] = store.readText(settings::kFontKey, QLatin1String(names[i])); });

    platform::RichTextBox& txtEdit = form.txtEdit();
    // The face name is handed over whatever it is, "Error" of a first run included; a flag or size that does
    // not read ("Error" for a missing value) fails its own step only.
    skipOnError([&] { txtEdit.setFontName(values[0]); });
    skipOnError([&] { txtEdit.setFontSize(static_cast<double>(format::FontSizeFromText(values[1]))); });
    skipOnError([&] { txtEdit.setFontBold(BooleanFromText(values[2])); });
    skipOnError([&] { txtEdit.setFontItalic(BooleanFromText(values[3])); });
    skipOnError([&] { txtEdit.setFontUnderline(BooleanFromText(values[4])); });
    skipOnError([&] { txtEdit.setFontStrikethrough(BooleanFromText(values[5])); });
}

} // namespace app
