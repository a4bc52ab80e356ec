#pragma once

// Every stored setting: one read and one write each, and the only place that knows its value names and the
// text form of its values. The key paths are the store's (RegistryStore.h).
//
// A part of a setting that cannot be read, or whose text is not of its form ("Error" on a first run), reads
// as absent; a write leaves absent parts as they are stored. Where a setting has several values, each is
// read and written in its own skip-on-error step; a single-valued setting is read and written unguarded, so
// that the caller's error mode decides.

#include "settings/RegistryStore.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace settings {

// Window Position: the editor window's outer frame in twips.
struct WindowPlacementSetting {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> height;
    std::optional<int> width;
};
WindowPlacementSetting ReadWindowPlacement(RegistryStore& store);
void WriteWindowPlacement(RegistryStore& store, const WindowPlacementSetting& placement);

// Font: the editor's base font. The face name reads as stored, whatever it is ("Error" on a first run, ""
// where the read itself fails).
struct EditorFontSetting {
    QString name;
    std::optional<float> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
};
EditorFontSetting ReadEditorFont(RegistryStore& store);
void WriteEditorFont(RegistryStore& store, const EditorFontSetting& font);

// The stored text form of the font's size: the shortest text in the locale's number form that reads back to
// exactly the same single-precision size.
QString FontSizeText(float size, const QLocale& locale = QLocale::system());
// A stored size read as a number in the locale's form; a text that is not one fails (type mismatch).
float FontSizeFromText(const QString& text, const QLocale& locale = QLocale::system());

// OpenDir: the folder the open dialogs start in, as stored.
QString ReadStartFolder(RegistryStore& store);
// Stores the folder of openedFile as the next start folder.
void WriteStartFolder(RegistryStore& store, const QString& openedFile);
// The folder stored for a file: the characters before the path's last '/', or "" when it has none. "/a.txt"
// gives "" and "/tmp/notes/a.txt" gives "/tmp/notes", with no trailing '/'.
QString StartFolderOf(const QString& path);

// MRU: the recent-files list, newest first; an empty slot holds the failure marker "Error". A slot whose
// value cannot be read at all (an unknown root) is absent.
inline constexpr int kRecentFileSlots = 6;
using RecentFilesSetting = std::array<std::optional<QString>, kRecentFileSlots>;
RecentFilesSetting ReadRecentFiles(RegistryStore& store);
void WriteRecentFiles(RegistryStore& store, const RecentFilesSetting& entries);

// Menus: whether the extra menus are shown. Anything but the hidden form, "Error" of a first run included,
// reads as shown.
bool ReadMenusVisible(RegistryStore& store);
void WriteMenusVisible(RegistryStore& store, bool visible);

} // namespace settings
