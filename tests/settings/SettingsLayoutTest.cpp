// One read and one write per setting: the names and text forms they put in the settings file, and what they
// make of a first run, of a file a person wrote and of values that are not of their form.
#include "settings/SettingsLayout.h"

#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>

using namespace settings;

namespace {

class SettingsLayout : public settingstest::StoreTest {
protected:
    // Every "group/name" of the file with its text, the names exactly as written.
    QMap<QString, QString> fileKeys() const {
        // Reads through a QSettings of its own instead of the store, whose lookups ignore case and
        // would hide a wrongly capitalised name.
        QSettings file(settingsFile(), QSettings::IniFormat);
        QMap<QString, QString> keys;
        for (const QString& key : file.allKeys())
            keys.insert(key, file.value(key).toString());
        return keys;
    }
    // Puts raw bytes in place of the file, so a test can supply text the store's own writers would
    // not produce. The assertions in here end just this function, not the calling test, though
    // they still mark the test as failed.
    void writeFile(const QByteArray& bytes) {
        // QFile does not create missing folders, so the path has to exist before the file is
        // opened.
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

struct WriteCase {
    const char* name;
    std::function<void(RegistryStore&)> write;
    // The complete content expected in the file, not a selection: the maps are compared whole, so
    // an extra key fails the test just as a missing one does.
    QMap<QString, QString> stored;
};

// Lets googletest name the case in its messages; without it the struct would be printed as raw
// bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsWrite : public SettingsLayout, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsWrite, StoresTheNamesAndTextFormsOfTheLayout) {
    GetParam().write(store);
    EXPECT_EQ(fileKeys(), GetParam().stored);
    EXPECT_TRUE(boxes->shown.empty());
}

// The start folder is cut from a file's path, and a bare file name has no folder, which is stored
// as an empty text instead of leaving the key out. The menu state has two words of its own,
// "isvisible" and "notvisible", not the True and False of the font.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsWrite,
    ::testing::Values(
        WriteCase{"Placement",
                  [](RegistryStore& s) {
                      // The values are matched by position, in the order left, top, height, width.
                      // Height comes before width, so swapping the last two would still compile
                      // and exchange the sizes.
                      WriteWindowPlacement(s, {1500, -2250, 4500, 6000});
                  },
                  {{"Window Position/Left", "1500"},
                   {"Window Position/Top", "-2250"},
                   {"Window Position/Height", "4500"},
                   {"Window Position/Width", "6000"}}},
        WriteCase{"PlacementWithoutACoordinateTheWindowCouldNotTell",
                  [](RegistryStore& s) {
                      // An absent coordinate leaves its key out altogether; it is not written as
                      // an empty text or as zero.
                      WriteWindowPlacement(s, {1500, std::nullopt, 4500, 6000});
                  },
                  {{"Window Position/Left", "1500"},
                   {"Window Position/Height", "4500"},
                   {"Window Position/Width", "6000"}}},
        WriteCase{"Font",
                  [](RegistryStore& s) {
                      // A whole size is stored without a decimal point, so 12.0f becomes "12", and
                      // the four flags follow in the order bold, italic, underline, strikethrough.
                      WriteEditorFont(s, {"DejaVu Sans", 12.0f, true, false, false, true});
                  },
                  {{"Font/FontName", "DejaVu Sans"},
                   {"Font/FontSize", "12"},
                   {"Font/FontBold", "True"},
                   {"Font/FontItalic", "False"},
                   {"Font/FontUnderline", "False"},
                   {"Font/FontStrikethru", "True"}}},
        WriteCase{"StartFolder",
                  [](RegistryStore& s) { WriteStartFolder(s, "/home/ana/Documents/notes.txt"); },
                  {{"OpenDir/start", "/home/ana/Documents"}}},
        WriteCase{"StartFolderOfAFileWithoutAFolder",
                  [](RegistryStore& s) { WriteStartFolder(s, "notes.txt"); },
                  {{"OpenDir/start", ""}}},
        WriteCase{
            "RecentFiles",
            [](RegistryStore& s) {
                // An absent entry is skipped without moving the others up: the third slot is
                // empty, so "Three" is missing while "Four" to "Six" keep their places. The text
                // "Error" is an ordinary entry to the writer and is stored as it stands.
                WriteRecentFiles(s, {"/tmp/a.txt", "/tmp/b.rtf", std::nullopt, "Error", "Error", "Error"});
            },
            {{"MRU/One", "/tmp/a.txt"},
             {"MRU/Two", "/tmp/b.rtf"},
             {"MRU/Four", "Error"},
             {"MRU/Five", "Error"},
             {"MRU/Six", "Error"}}},
        WriteCase{"MenusHidden",
                  [](RegistryStore& s) { WriteMenusVisible(s, false); },
                  {{"Menus/Visible", "notvisible"}}},
        WriteCase{"MenusShown",
                  [](RegistryStore& s) { WriteMenusVisible(s, true); },
                  {{"Menus/Visible", "isvisible"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsLayout, AFirstRunReadsNothingButTheFailureMarker) {
    const WindowPlacementSetting placement = ReadWindowPlacement(store);
    // The fields are optionals, so this asks whether a value is present; a coordinate of zero
    // would count as present and fail the check.
    EXPECT_FALSE(placement.left || placement.top || placement.height || placement.width);

    const EditorFontSetting font = ReadEditorFont(store);
    // A text setting has no form to violate, so the marker of a failed read passes through as the
    // value. Size and flags can't be made from "Error" and turn out absent instead.
    EXPECT_EQ(font.name, QStringLiteral("Error"));
    EXPECT_FALSE(font.size || font.bold || font.italic || font.underline || font.strikethrough);

    EXPECT_EQ(ReadStartFolder(store), QStringLiteral("Error"));
    for (const std::optional<QString>& entry : ReadRecentFiles(store))
        EXPECT_EQ(entry, QStringLiteral("Error"));
    // Without a stored state the menus are shown.
    EXPECT_TRUE(ReadMenusVisible(store));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(SettingsLayout, WhatIsWrittenReadsBack) {
    WriteWindowPlacement(store, {1500, 2250, 4500, 6000});
    // 10.5 can be held exactly in a float, so the plain equality further down needs no tolerance.
    WriteEditorFont(store, {"DejaVu Sans", 10.5f, false, true, true, false});
    // Not a plain round trip: a file's path goes in and its folder comes back.
    WriteStartFolder(store, "/home/ana/Documents/notes.txt");
    WriteRecentFiles(store, {"/tmp/a.txt", "Error", "Error", "Error", "Error", "Error"});
    WriteMenusVisible(store, false);

    const WindowPlacementSetting placement = ReadWindowPlacement(store);
    EXPECT_EQ(placement.left, 1500);
    EXPECT_EQ(placement.top, 2250);
    EXPECT_EQ(placement.height, 4500);
    EXPECT_EQ(placement.width, 6000);

    const EditorFontSetting font = ReadEditorFont(store);
    EXPECT_EQ(font.name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.size, 10.5f);
    EXPECT_EQ(font.bold, false);
    EXPECT_EQ(font.italic, true);
    EXPECT_EQ(font.underline, true);
    EXPECT_EQ(font.strikethrough, false);

    EXPECT_EQ(ReadStartFolder(store), QStringLiteral("/home/ana/Documents"));
    const RecentFilesSetting entries = ReadRecentFiles(store);
    EXPECT_EQ(entries[0], QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(entries[5], QStringLiteral("Error"));
    EXPECT_FALSE(ReadMenusVisible(store));
}

TEST_F(SettingsLayout, AValueNotOfItsFormReadsAsAbsentAndLeavesTheOthers) {
    // The text mixes good and bad values within one group, to show that a bad one does not spoil
    // its neighbours. 3000000000 is a proper number but exceeds 2147483647, and Width and
    // FontStrikethru are left out on purpose to stand beside the malformed values.
    writeFile("[Window Position]\nLeft=1500.5\nTop=lots\nHeight=3000000000\n"
              "[Font]\nFontName=  DejaVu Sans\nFontSize=big\nFontBold=-1\nFontItalic=maybe\nFontUnderline=0\n"
              "[Menus]\nVisible=hidden\n");
    const WindowPlacementSetting placement = ReadWindowPlacement(store);
    EXPECT_EQ(placement.left, 1500); // a half to the even number
    EXPECT_FALSE(placement.top);
    EXPECT_FALSE(placement.height); // beyond 32 bits
    EXPECT_FALSE(placement.width);  // not there

    const EditorFontSetting font = ReadEditorFont(store);
    EXPECT_EQ(font.name, QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(font.size);
    // Flags are also understood as numbers: -1 reads as true and 0 as false, while "maybe" is
    // neither and reads as absent.
    EXPECT_EQ(font.bold, true);
    EXPECT_FALSE(font.italic);
    EXPECT_EQ(font.underline, false);
    EXPECT_FALSE(font.strikethrough);

    // Only the hidden form hides the menus.
    EXPECT_TRUE(ReadMenusVisible(store));
}

} // namespace
