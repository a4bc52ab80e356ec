#include "app/EditorSettings.h"

#include "app/frmEditor.h"
#include "format/FontSizeText.h"
#include "platform/ErrorModes.h"

namespace app {

using platform::skipOnError;

namespace {

// A stored flag: "True" or "False"; anything else ("Error" for a missing value) fails.
bool toFlag(const QString& text) {
    if (text == QLatin1String("True"))
        return true;
    if (text == QLatin1String("False"))
        return false;
    throw platform::Failure(13, QStringLiteral("Type mismatch"));
}

} // namespace

void RestoreEditorFont(frmEditor& form) {
    settings::RegistryStore& store = form.settingsStore();
    const char* const names[] = {"FontName",   "FontSize",      "FontBold",
                                 "FontItalic", "FontUnderline", "FontStrikethru"};
    QString values[6];
    for (int i = 0; i < 6; ++i)
        skipOnError([&] { values[i] = store.readText(settings::kFontKey, QLatin1String(names[i])); });

    platform::RichTextBox& txtEdit = form.txtEdit();
    // The face name is handed over whatever it is, "Error" of a first run included.
    skipOnError([&] { txtEdit.setFontName(values[0]); });
    skipOnError([&] { txtEdit.setFontSize(static_cast<double>(format::FontSizeFromText(values[1]))); });
    skipOnError([&] { txtEdit.setFontBold(toFlag(values[2])); });
    skipOnError([&] { txtEdit.setFontItalic(toFlag(values[3])); });
    skipOnError([&] { txtEdit.setFontUnderline(toFlag(values[4])); });
    skipOnError([&] { txtEdit.setFontStrikethrough(toFlag(values[5])); });
}

} // namespace app
