// The Font command, the stored base font brought back at start, Font Color and its two cancellations.

#include "QStringPrinting.h"
#include "platform/runtime/Failure.h"
#include "settings/SettingsLayout.h"
#include "support/EditorFixture.h"

#include <QAction>

using platform::CommonDialog;
using platform::DialogKind;
using platform::OleColor;
using testsupport::EditorTest;

namespace {

// Runs the Font and Font Color commands with scripted dialog answers and follows the chosen values
// into the control, into the settings store and back after a restart. An answer has to be queued
// before the menu item is triggered, because the dialog opens during the command. The two commands
// share state through the dialog, so what a cancelled Font Color does depends on whether Font ran
// before it. The remaining tests feed stored values straight to a restart and check the text form
// of a font size by itself.
struct ChosenFont {
    QString name;
    float size = 9.0f;
    bool bold = false, italic = false, underline = false, strikethru = false;
};

class FontTest : public EditorTest {
protected:
    void chooseFont(const ChosenFont& font) {
        // The font is captured by value because the answer runs later, when the command opens the
        // dialog and the argument may be gone.
        dialogs->answers.push_back([font](DialogKind, CommonDialog& d) {
            d.FontName = font.name;
            d.FontSize = font.size;
            d.FontBold = font.bold;
            d.FontItalic = font.italic;
            d.FontUnderline = font.underline;
            d.FontStrikethru = font.strikethru;
            return true;
        });
    }
    void trigger(const char* item) { editor().menuItem(QLatin1String(item))->trigger(); }
    QString stored(const char* name) {
        return editor().settingsStore().readText(settings::kFontKey, QLatin1String(name));
    }
    void store(const char* name, const QString& value) {
        // This runs for each stored value, so creating a key path that already exists has to be
        // harmless.
        editor().settingsStore().RegCreateKeyPath(settings::kFontKey);
        editor().settingsStore().RegSetString(settings::kFontKey, QLatin1String(name), value);
    }
    // Leaves the whole text selected, so a colour command that follows acts on it and SelColor
    // reads the result without a new selection.
    void selectWithColor(const QString& text, OleColor color) {
        txt().setText(text);
        txt().setSelStart(0);
        txt().setSelLength(txt().TextLength());
        txt().setSelColor(color);
    }
    static QString localised(const char* number) {
        // Sizes are stored with the system's decimal sign, so "10.5" is expected as "10,5" where
        // that sign is a comma.
        return QString::fromLatin1(number).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    }
};

// An OleColor holds red in its lowest byte and blue in its highest, the reverse of the usual
// RRGGBB notation.
constexpr OleColor kBlue = 0xFF0000;
constexpr OleColor kGreen = 0x00FF00;

TEST_F(FontTest, FirstRunGivesTheFaceNameErrorAtNinePointsAndHandsItToTheDialog) {
    const platform::FontAttributes font = txt().Font();
    EXPECT_EQ(font.Name, QStringLiteral("Error"));
    EXPECT_EQ(font.Size, 9.0);
    EXPECT_FALSE(font.Bold || font.Italic || font.Underline || font.Strikethrough);

    QString offeredName;
    float offeredSize = 0;
    // Capturing by reference works here because the answer runs inside the trigger below, while
    // the local variables still exist.
    dialogs->answers.push_back([&](DialogKind kind, CommonDialog& d) {
        EXPECT_EQ(kind, DialogKind::Font);
        offeredName = d.FontName;
        offeredSize = d.FontSize;
        return false;
    });
    trigger("mnuFont");
    EXPECT_EQ(offeredName, QStringLiteral("Error"));
    EXPECT_EQ(offeredSize, 9.0f);
}

TEST_F(FontTest, ChosenFontIsStoredAsTextsAndComesBackAfterARestart) {
    // The styles left out default to false, and they are still written, as the text "False".
    chooseFont({QStringLiteral("Arial"), 10.5f, true});
    trigger("mnuFont");
    EXPECT_EQ(txt().Font().Name, QStringLiteral("Arial"));
    EXPECT_EQ(txt().Font().Size, 10.5);
    EXPECT_TRUE(txt().Visible());

    EXPECT_EQ(stored("FontName"), QStringLiteral("Arial"));
    EXPECT_EQ(stored("FontSize"), localised("10.5"));
    EXPECT_EQ(stored("FontBold"), QStringLiteral("True"));
    EXPECT_EQ(stored("FontItalic"), QStringLiteral("False"));
    EXPECT_EQ(stored("FontUnderline"), QStringLiteral("False"));
    EXPECT_EQ(stored("FontStrikethru"), QStringLiteral("False"));

    // The font checked from here on has to come from the settings store, not from the control as
    // the command left it.
    restart();
    const platform::FontAttributes font = txt().Font();
    EXPECT_EQ(font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(font.Size, 10.5);
    EXPECT_TRUE(font.Bold);
    EXPECT_FALSE(font.Italic || font.Underline || font.Strikethrough);
}

// The size is given as text because that same text, with the system's decimal sign, is what must
// be stored.
class FontSizeRoundTrip : public FontTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FontSizeRoundTrip, SizeComesBackExactlyAfterARestart) {
    // QString::toFloat reads in the C locale, so the point is understood whatever the system's
    // decimal sign is.
    const float size = QString::fromLatin1(GetParam()).toFloat();
    // Bold is off and the other three styles are on, the opposite of the Arial test, so between
    // them each flag makes the round trip both ways.
    chooseFont({QStringLiteral("Courier"), size, false, true, true, true});
    trigger("mnuFont");
    EXPECT_EQ(stored("FontSize"), localised(GetParam()));
    restart();
    EXPECT_EQ(txt().Font().Size, static_cast<double>(size));
    EXPECT_TRUE(txt().Font().Italic && txt().Font().Underline && txt().Font().Strikethrough);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeRoundTrip, ::testing::Values("9", "10.5", "8.25"),
                         [](const auto& info) {
                             // Test names allow no point, so "10.5" becomes Size10_5.
                             return "Size" + QString::fromLatin1(info.param).replace('.', '_').toStdString();
                         });

TEST_F(FontTest, CancelledFontDialogChangesNothingAndMakesALaterCancelledColorKeepTheColour) {
    selectWithColor(QStringLiteral("some text"), kBlue);
    dialogs->cancel();
    trigger("mnuFont");
    EXPECT_EQ(txt().Font().Name, QStringLiteral("Error"));
    EXPECT_EQ(txt().Font().Size, 9.0);
    // Reading a value that was never written gives kReadFailed, which shows that the cancelled
    // command stored nothing.
    EXPECT_EQ(stored("FontName"), settings::kReadFailed);
    EXPECT_EQ(stored("FontSize"), settings::kReadFailed);
    EXPECT_EQ(editor().CMDialog1().Flags, 1);
    // CancelError stays set on the dialog after the Font command. The colour cancel below
    // therefore keeps the text blue, whereas the same cancel with no Font command before it, in
    // the next test, recolours the text.
    EXPECT_TRUE(editor().CMDialog1().CancelError);

    dialogs->cancel();
    trigger("mnuFontColor");
    // An assertion that stops the test, because back() on an empty list would be undefined.
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown.back().kind, DialogKind::Color);
    EXPECT_EQ(txt().SelColor(), kBlue);
}

TEST_F(FontTest, ColorCancelledBeforeAnyFontCommandGivesBlackThenTheLastChosenColour) {
    selectWithColor(QStringLiteral("first"), kBlue);
    dialogs->cancel();
    trigger("mnuFontColor");
    // Without an earlier Font command a cancelled dialog still has its colour applied, and before
    // any choice that colour is 0, black.
    EXPECT_EQ(txt().SelColor(), OleColor{0});

    dialogs->chooseColor(kGreen);
    trigger("mnuFontColor");
    EXPECT_EQ(txt().SelColor(), kGreen);

    // New blue text is needed here: the first text is already green, so it could not show that the
    // cancelled command applied the dialog's last colour.
    selectWithColor(QStringLiteral("second"), kBlue);
    dialogs->cancel();
    trigger("mnuFontColor");
    EXPECT_EQ(txt().SelColor(), kGreen);
}

TEST_F(FontTest, DialogFailingOtherThanByCancelStillAppliesAndStoresTheCopiedFont) {
    // These values are set on the control alone. They can reach the store only by being copied to
    // the dialog before it opens and taken from there after it fails.
    txt().setFontSize(12.0);
    txt().setFontItalic(true);
    dialogs->answers.push_back(
        [](DialogKind, CommonDialog&) -> bool { throw platform::Failure(platform::kInvalidCall); });
    trigger("mnuFont");
    EXPECT_EQ(stored("FontName"), QStringLiteral("Error"));
    EXPECT_EQ(stored("FontSize"), QStringLiteral("12"));
    EXPECT_EQ(stored("FontItalic"), QStringLiteral("True"));
    EXPECT_EQ(stored("FontBold"), QStringLiteral("False"));
}

TEST_F(FontTest, ValueTheControlRefusesIsStoredAsTheDialogReturnedIt) {
    chooseFont({QStringLiteral("Arial"), 0.0f, true});
    trigger("mnuFont");
    // The refused size leaves the control at 9 while bold is still applied, so one bad value does
    // not hold up the others. The store gets the dialog's 0 all the same, and a restart with that
    // value ends at 9 again, as the SizeTheControlRefuses case below shows.
    EXPECT_EQ(txt().Font().Size, 9.0);
    EXPECT_TRUE(txt().Font().Bold);
    EXPECT_EQ(stored("FontSize"), QStringLiteral("0"));
}

// Stored values, each written only where given, and the font a restart brings back.
struct StoredFontCase {
    const char* name;
    // Pairs of value name and stored text. An empty list stands for a store in which no font was
    // ever written.
    std::vector<std::pair<const char*, QString>> values;
    ChosenFont expected;
};

void PrintTo(const StoredFontCase& c, std::ostream* out) {
    *out << c.name;
}

class RestoredFont : public FontTest, public ::testing::WithParamInterface<StoredFontCase> {};

TEST_P(RestoredFont, EachValueThatDoesNotReadFailsOnlyItsOwnAttribute) {
    for (const auto& [name, value] : GetParam().values)
        store(name, value);
    // The editor was already running when the values were written, so only a restart makes it read
    // them.
    restart();
    const platform::FontAttributes font = txt().Font();
    const ChosenFont& expected = GetParam().expected;
    EXPECT_EQ(font.Name, expected.name);
    EXPECT_EQ(font.Size, static_cast<double>(expected.size));
    EXPECT_EQ(font.Bold, expected.bold);
    EXPECT_EQ(font.Italic, expected.italic);
    EXPECT_EQ(font.Underline, expected.underline);
    EXPECT_EQ(font.Strikethrough, expected.strikethru);
}

// Each case mixes values that read with ones that don't, or leaves some out. With the size "big"
// the font stays at 9 points yet turns bold, and the flags "Error" and "yes" count as false
// without keeping the later "True" for strikethrough from being applied. A face name is taken as
// it stands, even if no such font is installed.
INSTANTIATE_TEST_SUITE_P(
    Settings, RestoredFont,
    ::testing::Values(
        StoredFontCase{"NothingStored", {}, {QStringLiteral("Error"), 9.0f}},
        StoredFontCase{"BoldWithASizeThatIsNotANumber",
                       {{"FontBold", QStringLiteral("True")}, {"FontSize", QStringLiteral("big")}},
                       {QStringLiteral("Error"), 9.0f, true}},
        StoredFontCase{"EveryValueStored",
                       {{"FontName", QStringLiteral("Courier")},
                        {"FontSize", QStringLiteral("12")},
                        {"FontBold", QStringLiteral("True")},
                        {"FontItalic", QStringLiteral("True")},
                        {"FontUnderline", QStringLiteral("True")},
                        {"FontStrikethru", QStringLiteral("True")}},
                       {QStringLiteral("Courier"), 12.0f, true, true, true, true}},
        StoredFontCase{"FlagsThatAreNeitherTrueNorFalse",
                       {{"FontBold", QStringLiteral("Error")},
                        {"FontItalic", QStringLiteral("yes")},
                        {"FontUnderline", QStringLiteral("False")},
                        {"FontStrikethru", QStringLiteral("True")}},
                       {QStringLiteral("Error"), 9.0f, false, false, false, true}},
        StoredFontCase{
            "SizeTheControlRefuses", {{"FontSize", QStringLiteral("0")}}, {QStringLiteral("Error"), 9.0f}},
        StoredFontCase{"NameGivenAsItIs",
                       {{"FontName", QStringLiteral("No Such Face")}},
                       {QStringLiteral("No Such Face"), 9.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored text of a size, in several number formats.
struct SizeTextCase {
    const char* name;
    const char* locale;
    // A float, as in the dialog. Widened to double, 10.1f is about 10.1000004, so the shortest
    // text depends on formatting it with float precision.
    float size;
    const char* text;
};

void PrintTo(const SizeTextCase& c, std::ostream* out) {
    *out << c.name;
}

class SizeText : public ::testing::TestWithParam<SizeTextCase> {};

TEST_P(SizeText, IsTheShortestTextThatReadsBackExactly) {
    const QLocale locale(QLatin1String(GetParam().locale));
    const QString text = settings::FontSizeText(GetParam().size, locale);
    EXPECT_EQ(text, QString::fromUtf8(GetParam().text));
    // Reading uses the same locale as writing, since "10,5" is a number only where the comma is
    // the decimal sign. The comparison is exact, so 10.1f must come back as the very same float.
    EXPECT_EQ(settings::FontSizeFromText(text, locale), GetParam().size);
}

// The en_US size is above a thousand because that is where a locale would put in a group
// separator: "1000.5" is expected, not "1,000.5".
INSTANTIATE_TEST_SUITE_P(Locales, SizeText,
                         ::testing::Values(SizeTextCase{"WholeNumber", "C", 9.0f, "9"},
                                           SizeTextCase{"Half", "C", 10.5f, "10.5"},
                                           SizeTextCase{"Quarter", "C", 8.25f, "8.25"},
                                           SizeTextCase{"NotExactInBinary", "C", 10.1f, "10.1"},
                                           SizeTextCase{"GermanComma", "de_DE", 10.5f, "10,5"},
                                           SizeTextCase{"FrenchComma", "fr_FR", 8.25f, "8,25"},
                                           SizeTextCase{"NoGroupSeparator", "en_US", 1000.5f, "1000.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SizeTextReading, TextThatIsNotANumberFailsWithTypeMismatch) {
    // Empty text has to fail too instead of reading as 0, and "10.5pt" shows that a number at the
    // start is not enough.
    for (const char* text : {"Error", "", "ten", "10.5pt"}) {
        try {
            settings::FontSizeFromText(QLatin1String(text), QLocale::c());
            // Records the failure and lets the loop go on, so the remaining texts are still tried.
            ADD_FAILURE() << text;
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.Number, platform::kTypeMismatch) << text;
        }
    }
}

} // namespace
