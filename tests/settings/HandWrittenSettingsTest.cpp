// A settings file a person wrote, after the README's sample, read through the real start-up; and the form the
// program writes the file in.
#include "settings/RegistryStore.h"
#include "support/EditorFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

using testsupport::EditorTest;

namespace {

// One pixel at the test screen's DPI is 15 twips; a coordinate may land that far off.
constexpr int kTolerance = 16;

// The README's sample file, which is what a person copies.
QByteArray readmeSample() {
    QFile readme(QStringLiteral(ZENDRY_TEST_DATA "/../README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = readme.readAll();
    const QByteArray fence = "```ini\n";
    // Searching from the heading on skips any ini block that stands earlier in the README.
    const qsizetype start = text.indexOf(fence, text.indexOf("## Where the settings live"));
    // The search for the closing fence starts behind the opening one, whose own backticks would
    // match otherwise.
    const qsizetype end = text.indexOf("```", start + fence.size());
    if (start < 0 || end < 0)
        return {};
    // Sizes are read in the system's number form.
    return text.mid(start + fence.size(), end - start - fence.size())
        .replace("FontSize=10.5", "FontSize=10" + QString(QLocale::system().decimalPoint()).toUtf8() + "5");
}

using Spelling = std::function<QByteArray(const QByteArray&)>;

// The sample with every group and value name spelt anew, and a marker line in every group where asked.
QByteArray respelt(const QByteArray& sample, const Spelling& spell, bool markers) {
    // Works line by line and touches only what stands in brackets or before the first '='. With
    // capitals, "[Font]" becomes "[FONT]" and "FontBold=..." becomes "FONTBOLD=...", while
    // everything from the '=' on is copied as it is, since paths and flags must keep their case.
    QByteArray out;
    for (const QByteArray& line : sample.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('[') && line.endsWith(']')) {
            out += '[' + spell(line.mid(1, line.size() - 2)) + "]\n";
            // In the INI format %25 is an escaped percent sign, so this line reads as a value
            // named "%key". It goes directly below the group line and so belongs to that group.
            if (markers)
                out += "%25key=1\n";
        } else if (equals > 0) {
            out += spell(line.left(equals)) + line.mid(equals) + '\n';
        } else {
            // Blank lines and lines without a name pass through. A sample that ends in a line
            // break yields one last empty piece, so the result ends in one more blank line, which
            // changes no value.
            out += line + '\n';
        }
    }
    return out;
}

QByteArray asWritten(const QByteArray& name) {
    return name;
}
// The digits of an escape such as %20 have no case, so the escaped space survives both this and
// smallLetters.
QByteArray capitals(const QByteArray& name) {
    return name.toUpper();
}
QByteArray smallLetters(const QByteArray& name) {
    return name.toLower();
}
// wInDoW PoSiTiOn, with a plain space for the escaped one.
QByteArray mixedCaseAndPlainSpace(const QByteArray& name) {
    QByteArray out = QByteArray(name).replace("%20", " ");
    bool upper = false;
    for (char& c : out)
        if (std::isalpha(static_cast<unsigned char>(c))) {
            c = upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(std::tolower(c));
            // Flips on letters only: Left becomes lEfT, and a space in between does not disturb
            // the alternation.
            upper = !upper;
        }
    return out;
}

// Every "group/name" a settings file holds, as QSettings reads it, with its value.
QMap<QString, QString> keysOf(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    // The map sorts by key, so two files compare equal whatever order their lines stand in.
    QMap<QString, QString> keys;
    for (const QString& key : file.allKeys())
        keys.insert(key, file.value(key).toString());
    return keys;
}

class HandWrittenSettings : public EditorTest {
protected:
    // Must run before makeEditor, since the settings are read as the editor starts. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    void writeSettings(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray settingsBytes() {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QAction& item(const char* name) { return *editor().menuItem(QLatin1String(name)); }
    // Puts the sample into a folder of its own, away from the settings file, so that a test can
    // read both and compare them.
    QString sampleKeysFile() {
        const QString path = samples.filePath(QStringLiteral("sample.conf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(readmeSample());
        return path;
    }
    // The folder Open... starts in, the dialog answered with a cancel.
    QString openDialogFolder() {
        // The cancel is queued before the menu item is triggered, ready for the dialog that comes
        // up. The last dialog shown is the one looked at, so the helper can be called again within
        // a test.
        dialogs->cancel();
        item("mnuFileItemOpen").trigger();
        return dialogs->shown.empty() ? QStringLiteral("(no dialog)") : dialogs->shown.back().initDir;
    }

    // The editor started over the sample shows every setting of it.
    void expectTheSampleRestored() {
        // The numbers and texts below repeat the README's sample, so a change to the sample has to
        // be made here as well. At 15 twips to the pixel the placement is whole pixels: 1500 is
        // 100, 2250 is 150, 4500 is 300 and 6000 is 400.
        platform::FormWindow& form = editor().form();
        EXPECT_NEAR(form.Left(), 1500, kTolerance);
        EXPECT_NEAR(form.Top(), 2250, kTolerance);
        EXPECT_NEAR(form.Height(), 4500, kTolerance);
        EXPECT_NEAR(form.Width(), 6000, kTolerance);

        EXPECT_FALSE(item("mnuEdit").isVisible());
        EXPECT_FALSE(item("mnuMenuHide").isVisible());
        EXPECT_TRUE(item("mnuMenuShow").isVisible());

        const platform::FontAttributes font = txt().Font();
        EXPECT_EQ(font.Name, QStringLiteral("DejaVu Sans"));
        // 10.5 has an exact binary form, so a plain comparison holds.
        EXPECT_EQ(font.Size, 10.5);
        EXPECT_TRUE(font.Bold);
        EXPECT_FALSE(font.Italic);
        EXPECT_FALSE(font.Underline);
        EXPECT_FALSE(font.Strikethrough);

        EXPECT_EQ(item("mnuMRU1").text(), QStringLiteral("/home/ana/Documents/notes.txt"));
        EXPECT_EQ(item("mnuMRU2").text(), QStringLiteral("/home/ana/Documents/letter.rtf"));
        EXPECT_TRUE(item("mnuMRU1").isVisible());
        EXPECT_TRUE(item("mnuMRU2").isVisible());
        // An unused slot still carries the text "Error", so being hidden is what keeps that text
        // off the menu.
        for (const char* slot : {"mnuMRU3", "mnuMRU4", "mnuMRU5", "mnuMRU6"}) {
            EXPECT_EQ(item(slot).text(), QStringLiteral("Error")) << slot;
            EXPECT_FALSE(item(slot).isVisible()) << slot;
        }

        EXPECT_EQ(openDialogFolder(), QStringLiteral("/home/ana/Documents"));
    }

    QTemporaryDir samples;
};

TEST_F(HandWrittenSettings, TheReadmeShowsASampleWithEveryGroupAndValueName) {
    const QMap<QString, QString> keys = keysOf(sampleKeysFile());
    // In the map's order, which goes by character code: capitals come before small letters, so
    // "MRU" stands before "Menus". The whole lists are compared, and a name too many fails as
    // surely as a missing one.
    const QStringList expected = {"Font/FontBold",
                                  "Font/FontItalic",
                                  "Font/FontName",
                                  "Font/FontSize",
                                  "Font/FontStrikethru",
                                  "Font/FontUnderline",
                                  "MRU/Five",
                                  "MRU/Four",
                                  "MRU/One",
                                  "MRU/Six",
                                  "MRU/Three",
                                  "MRU/Two",
                                  "Menus/Visible",
                                  "OpenDir/start",
                                  "Window Position/Height",
                                  "Window Position/Left",
                                  "Window Position/Top",
                                  "Window Position/Width"};
    EXPECT_EQ(keys.keys(), expected);
}

struct Form {
    const char* name;
    Spelling spell;
    bool markers;
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const Form& form, std::ostream* out) {
    *out << form.name;
}

class HandWrittenForm : public HandWrittenSettings, public ::testing::WithParamInterface<Form> {};

TEST_P(HandWrittenForm, IsReadAtStartInEveryGroup) {
    const QByteArray bytes = respelt(readmeSample(), GetParam().spell, GetParam().markers);
    // readmeSample returns nothing when it can't find its block, and this stops the test there
    // with a clear message. The word is a value and not a name, so it keeps its small letters in
    // each spelling.
    ASSERT_TRUE(bytes.contains("notvisible")) << "no sample in the README";
    writeSettings(bytes);
    editor_ = makeEditor();
    // The checks sit in a shared helper, so the trace shows which file text a failure belongs to.
    SCOPED_TRACE(bytes.toStdString());
    expectTheSampleRestored();
}

// The last form is the one earlier builds wrote: small letters and a marker line in every group.
INSTANTIATE_TEST_SUITE_P(Spellings, HandWrittenForm,
                         ::testing::Values(Form{"AsTheReadmeShowsIt", asWritten, false},
                                           Form{"Capitals", capitals, false},
                                           Form{"MixedCaseAndAPlainSpace", mixedCaseAndPlainSpace, false},
                                           Form{"CapitalsWithMarkers", capitals, true},
                                           Form{"SmallLettersWithMarkers", smallLetters, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandWrittenSettings, AnOlderFileIsWrittenInTheProgramsFormAtTheNextStore) {
    writeSettings(respelt(readmeSample(), smallLetters, true));
    editor_ = makeEditor();
    EXPECT_EQ(openDialogFolder(), QStringLiteral("/home/ana/Documents"));
    editor().close();

    // Every name as the sample spells it, no marker, every value kept; the placement is the window's own.
    QMap<QString, QString> written = keysOf(settingsFile());
    // The names are compared first, while both maps are whole. The loop then takes the four
    // placement values out of both, because they may be off by a pixel, and what remains must
    // match exactly.
    QMap<QString, QString> sample = keysOf(sampleKeysFile());
    EXPECT_EQ(written.keys(), sample.keys()) << settingsBytes().toStdString();
    for (const char* name : {"Left", "Top", "Height", "Width"}) {
        const QString key = QStringLiteral("Window Position/") + QLatin1String(name);
        EXPECT_NEAR(written.take(key).toInt(), sample.take(key).toInt(), kTolerance) << name;
    }
    EXPECT_EQ(written, sample);
    EXPECT_FALSE(settingsBytes().contains("%25key")) << settingsBytes().toStdString();

    // And it reads as before.
    editor_ = makeEditor();
    expectTheSampleRestored();
}

// No settings file is prepared here: the names come from what the program stores while the menu is
// hidden, a font is chosen, a file is opened and the editor is closed. Only names are compared,
// since the values differ from the sample's.
TEST_F(HandWrittenSettings, TheProgramWritesTheNamesTheReadmeShows) {
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    const QString path = documents.filePath(QStringLiteral("notes.txt"));
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("notes\n");
    // Closing writes out the buffered text before the editor opens the file.
    text.close();

    item("mnuMenuHide").trigger();
    dialogs->answers.push_back([](platform::DialogKind, platform::CommonDialog& d) {
        d.FontName = QStringLiteral("DejaVu Sans");
        d.FontSize = 10.5f;
        d.FontBold = true;
        return true;
    });
    item("mnuFont").trigger();
    dialogs->chooseFile(path);
    item("mnuOpenZ").trigger();
    // Stops here if the file was not opened, as the names checked below depend on it.
    ASSERT_EQ(editor().document.CurrentFile, path);
    editor().close();

    EXPECT_EQ(keysOf(settingsFile()).keys(), keysOf(sampleKeysFile()).keys())
        << settingsBytes().toStdString();
    EXPECT_FALSE(settingsBytes().contains("%25key")) << settingsBytes().toStdString();
}

TEST_F(HandWrittenSettings, AFractionalPlacementIsRoundedAndAnUnreadableOneFails) {
    // The order of reading matters: Height comes right after Top, so "abc" leaves it with Top's
    // 2250.7, rounded to 2251. Width is still read after that failure and gives 6000.
    writeSettings("[Window Position]\nLeft=1500.5\nTop=2250.7\nHeight=abc\nWidth=6000.2\n");
    editor_ = makeEditor();
    platform::FormWindow& form = editor().form();
    EXPECT_NEAR(form.Left(), 1500, kTolerance);
    EXPECT_NEAR(form.Top(), 2251, kTolerance);
    // Height does not convert, so it takes the number Top left behind.
    EXPECT_NEAR(form.Height(), 2251, kTolerance);
    EXPECT_NEAR(form.Width(), 6000, kTolerance);
}

TEST_F(HandWrittenSettings, FlagsReadInAnyCaseAndAsNumbers) {
    // Group and names are spelt in mixed ways on purpose. "true" and the nonzero -1 switch an
    // attribute on, 0 switches it off, and "maybe" is neither. FontSize is left out, so the size
    // stays at 9.
    writeSettings("[font]\nfontname=DejaVu Sans\nFONTBOLD=true\nFontItalic=-1\nfontunderline=0\n"
                  "FontStrikethru=maybe\n");
    editor_ = makeEditor();
    const platform::FontAttributes font = txt().Font();
    EXPECT_EQ(font.Name, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(font.Bold);
    EXPECT_TRUE(font.Italic);
    EXPECT_FALSE(font.Underline);
    // Neither a flag nor a number: the attribute keeps its design value.
    EXPECT_FALSE(font.Strikethrough);
    EXPECT_EQ(font.Size, 9.0);
}

TEST_F(HandWrittenSettings, ValuesWithCommasAndSemicolonsAsTheReadmeSaysToWriteThem) {
    // In an INI file an unquoted semicolon starts a comment, an unquoted comma makes a list and a
    // backslash starts an escape. C++ escapes the backslashes once more: four here are two in the
    // file and one in the path that is read.
    writeSettings(
        "[MRU]\nOne=\"/home/ana/a;b.txt\"\nTwo=/home/ana/c, d.txt\nThree=\"C:\\\\Docs\\\\e.txt\"\n");
    editor_ = makeEditor();
    EXPECT_EQ(item("mnuMRU1").text(), QStringLiteral("/home/ana/a;b.txt"));
    // Unquoted, the comma still reads as the text the file will hold once rewritten.
    EXPECT_EQ(item("mnuMRU2").text(), QStringLiteral("/home/ana/c, d.txt"));
    EXPECT_EQ(item("mnuMRU3").text(), QStringLiteral("C:\\Docs\\e.txt"));
}

} // namespace
