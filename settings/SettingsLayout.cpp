/*
 * Turns typed settings into registry text and back, one registry key per setting. Settings of
 * several values run through tables that pair a value name with a struct member, so the read and
 * the write of a setting cannot disagree on names. readPart and writePart guard each value
 * separately, which lets one bad value fail without costing its neighbours. The writers create the
 * key before storing under it. Single-valued settings call the store directly and let failures
 * through to the caller.
 */
#include "settings/SettingsLayout.h"

#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/TextConversions.h"

namespace settings {

using platform::skipOnError;

namespace {

// A setting of several values, each stored as text under its own name.
template <class Setting, class Part> struct Value {
    const char* name;
    Part Setting::*part;
};

// The names are the stored format: change one and the value saved under the old name is no longer
// found, so that part reads as absent.
const Value<WindowPlacementSetting, std::optional<int>> kPlacementValues[] = {
    {"Left", &WindowPlacementSetting::left},
    {"Top", &WindowPlacementSetting::top},
    {"Height", &WindowPlacementSetting::height},
    {"Width", &WindowPlacementSetting::width},
};

const QString kFontNameValue = QStringLiteral("FontName");
const QString kFontSizeValue = QStringLiteral("FontSize");
const Value<EditorFontSetting, std::optional<bool>> kFontFlagValues[] = {
    {"FontBold", &EditorFontSetting::bold},
    {"FontItalic", &EditorFontSetting::italic},
    {"FontUnderline", &EditorFontSetting::underline},
    {"FontStrikethru", &EditorFontSetting::strikethrough},
};

const QString kStartFolderValue = QStringLiteral("start");

// Position i names slot i, so "One" holds entries[0]. If kRecentFileSlots grows without new names
// here, the array still compiles, with null pointers at its end.
const char* const kRecentFileValues[kRecentFileSlots] = {"One", "Two", "Three", "Four", "Five", "Six"};

const QString kMenusVisibleValue = QStringLiteral("Visible");
const QString kMenusShown = QStringLiteral("isvisible");
const QString kMenusHidden = QStringLiteral("notvisible");

// These words are the same in every locale, unlike the font size, whose text follows the locale's
// number form.
QString flagText(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The stored text of one value, "" where even the read fails, and its conversion, absent where the text is
// not of the value's form.
template <class Convert>
auto readPart(RegistryStore& store, const QString& key, const QString& name, Convert convert)
    -> std::optional<decltype(convert(QString()))> {
    QString text;
    // The read and the conversion are guarded apart. After a failed read, text is still empty and
    // convert runs on that; if convert throws, the assignment never happens and part stays absent.
    skipOnError([&] { text = store.readText(key, name); });
    std::optional<decltype(convert(QString()))> part;
    skipOnError([&] { part = convert(text); });
    return part;
}

void writePart(RegistryStore& store, const QString& key, const QString& name, const QString& text) {
    skipOnError([&] { store.RegSetString(key, name, text); });
}

} // namespace

WindowPlacementSetting ReadWindowPlacement(RegistryStore& store) {
    WindowPlacementSetting placement;
    for (const auto& value : kPlacementValues)
        placement.*value.part = readPart(store, kWindowPositionKey, QLatin1String(value.name),
                                         [](const QString& text) { return platform::Int32FromText(text); });
    return placement;
}

// Creating the key is guarded by itself, so the coordinates are still tried when it fails.
void WriteWindowPlacement(RegistryStore& store, const WindowPlacementSetting& placement) {
    skipOnError([&] { store.RegCreateKeyPath(kWindowPositionKey); });
    for (const auto& value : kPlacementValues)
        if (const std::optional<int>& coordinate = placement.*value.part)
            writePart(store, kWindowPositionKey, QLatin1String(value.name), QString::number(*coordinate));
}

EditorFontSetting ReadEditorFont(RegistryStore& store) {
    EditorFontSetting font;
    skipOnError([&] { font.name = store.readText(kFontKey, kFontNameValue); });
    font.size =
        readPart(store, kFontKey, kFontSizeValue, [](const QString& text) { return FontSizeFromText(text); });
    for (const auto& value : kFontFlagValues)
        font.*value.part = readPart(store, kFontKey, QLatin1String(value.name),
                                    [](const QString& text) { return platform::BooleanFromText(text); });
    return font;
}

// The name has no absent state, so it is written whatever it holds, even when empty; the size and
// the flags are written only when present.
void WriteEditorFont(RegistryStore& store, const EditorFontSetting& font) {
    skipOnError([&] { store.RegCreateKeyPath(kFontKey); });
    writePart(store, kFontKey, kFontNameValue, font.name);
    if (font.size)
        writePart(store, kFontKey, kFontSizeValue, FontSizeText(*font.size));
    for (const auto& value : kFontFlagValues)
        if (const std::optional<bool>& flag = font.*value.part)
            writePart(store, kFontKey, QLatin1String(value.name), flagText(*flag));
}

// Tries 0 to 9 decimals and stops at the first text that parses back to the same float: 12 gives
// "12" at once, while 8.25 fails with none and with one decimal and gives "8.25".
QString FontSizeText(float size, const QLocale& locale) {
    QLocale plain = locale;
    // Without this, a locale that groups digits would store 1000 as "1,000".
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fixed notation as the platform writes a size; the fewest decimals that still read back exactly.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const QString text = plain.toString(static_cast<double>(size), 'f', decimals);
        bool ok = false;
        if (locale.toFloat(text, &ok) == size && ok)
            return text;
    }
    // Reached when nine decimals are too few, as for 1e-10, which prints as zeros in the loop.
    // Nine significant digits are enough to identify any single-precision number.
    return plain.toString(static_cast<double>(size), 'g', 9);
}

float FontSizeFromText(const QString& text, const QLocale& locale) {
    bool ok = false;
    const float size = locale.toFloat(text, &ok);
    if (!ok)
        throw platform::Failure(platform::kTypeMismatch);
    return size;
}

QString ReadStartFolder(RegistryStore& store) {
    return store.readText(kOpenDirKey, kStartFolderValue);
}

void WriteStartFolder(RegistryStore& store, const QString& openedFile) {
    store.RegCreateKeyPath(kOpenDirKey);
    store.RegSetString(kOpenDirKey, kStartFolderValue, StartFolderOf(openedFile));
}

// Only '/' counts as a separator, so a path written with backslashes alone gives "".
QString StartFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Calls RegGetString rather than readText, which would turn a null result into "" and make an
// absent slot look like an empty text.
RecentFilesSetting ReadRecentFiles(RegistryStore& store) {
    RecentFilesSetting entries;
    for (int i = 0; i < kRecentFileSlots; ++i)
        skipOnError([&] {
            const QVariant entry = store.RegGetString(kMruKey, QLatin1String(kRecentFileValues[i]));
            if (!entry.isNull())
                entries[i] = entry.toString();
        });
    return entries;
}

// An absent entry is skipped, not erased: the text stored earlier in that slot stays.
void WriteRecentFiles(RegistryStore& store, const RecentFilesSetting& entries) {
    skipOnError([&] { store.RegCreateKeyPath(kMruKey); });
    for (int i = 0; i < kRecentFileSlots; ++i)
        if (entries[i])
            writePart(store, kMruKey, QLatin1String(kRecentFileValues[i]), *entries[i]);
}

// The comparison is exact and case-sensitive, so "NotVisible" also reads as shown.
bool ReadMenusVisible(RegistryStore& store) {
    return store.readText(kMenusKey, kMenusVisibleValue) != kMenusHidden;
}

void WriteMenusVisible(RegistryStore& store, bool visible) {
    store.RegCreateKeyPath(kMenusKey);
    store.RegSetString(kMenusKey, kMenusVisibleValue, visible ? kMenusShown : kMenusHidden);
}

} // namespace settings
