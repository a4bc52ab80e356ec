/*
 * Pins how the settings store behaves at its edges, using the fresh settings file and the recorded
 * message boxes of the shared fixture. Plain calls answer a failure with the text "Error" or with
 * an invalid QVariant, and show a box for a malformed path; the Reporting variants show a box when
 * opening, reading, writing or creating fails. A key has to be created before a value can be
 * stored under it, so tests that expect a value back call RegCreateKeyPath first. The wording of
 * the error codes is checked on its own, without a store.
 */
#include "StoreFixture.h"

#include <QFile>

using namespace settings;

namespace {

const QString kProbeKey = kZendryKey + QStringLiteral("\\Probe");

using RegistryStoreTest = settingstest::StoreTest;

TEST_F(RegistryStoreTest, FirstRunReadsErrorForEverySetting) {
    // These key and value names are the ones existing settings files carry, so a renamed setting
    // has to be changed here too. On a fresh file none of them is there, and a read has to give a
    // string QVariant holding "Error"; an invalid QVariant, as a malformed path gives, would fail
    // the comparison.
    const std::pair<QString, QStringList> layout[] = {
        {kWindowPositionKey, {"Left", "Top", "Height", "Width"}},
        {kOpenDirKey, {"start"}},
        {kFontKey, {"FontName", "FontSize", "FontBold", "FontItalic", "FontUnderline", "FontStrikethru"}},
        {kMruKey, {"One", "Two", "Three", "Four", "Five", "Six"}},
        {kMenusKey, {"Visible"}},
    };
    for (const auto& [key, names] : layout)
        for (const QString& name : names)
            EXPECT_EQ(store.RegGetString(key, name), QVariant(QStringLiteral("Error")))
                << qPrintable(key + "/" + name);
    EXPECT_TRUE(boxes->shown.empty());
}

struct RoundTrip {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // characters googletest accepts there.
    const char* name;
    QString written;
    // Differs from the written text in two cases: leading spaces are gone, or the text was too
    // long and comes back as "Error".
    QString read;
};

class RegistryStoreRoundTrip : public RegistryStoreTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RegistryStoreRoundTrip, ReadsBackWhatTheContractSays) {
    // Without this call RegSetString would write nothing and each row would read back "Error".
    store.RegCreateKeyPath(kProbeKey);
    store.RegSetString(kProbeKey, QStringLiteral("Value"), GetParam().written);
    EXPECT_EQ(store.RegGetString(kProbeKey, QStringLiteral("Value")).toString(), GetParam().read);
    EXPECT_TRUE(boxes->shown.empty());
}

// The limit lies between 254 and 255 and counts characters, not bytes: 254 times U+00E9 is 508
// bytes in UTF-8 and still reads back whole. Trimming stops at the first character that is not a
// space, so two spaces, a tab, a space, "x" and a space lose just the two spaces in front of the
// tab.
INSTANTIATE_TEST_SUITE_P(
    Texts, RegistryStoreRoundTrip,
    ::testing::Values(
        RoundTrip{"Path", "C:\\Docs", "C:\\Docs"}, RoundTrip{"LeadingSpacesDropped", "  lead", "lead"},
        RoundTrip{"TrailingSpacesKept", "trail  ", "trail  "}, RoundTrip{"Empty", "", ""},
        RoundTrip{"OnlySpaces", "   ", ""}, RoundTrip{"Chars254", QString(254, 'x'), QString(254, 'x')},
        RoundTrip{"Chars255ReadAsError", QString(255, 'x'), "Error"},
        RoundTrip{"NonAscii254", QString(254, QChar(0x00E9)), QString(254, QChar(0x00E9))},
        RoundTrip{"NonAscii255ReadAsError", QString(255, QChar(0x4E2D)), "Error"},
        RoundTrip{"NonAsciiPath", "/home/ana/Dokumente/Übersicht.txt", "/home/ana/Dokumente/Übersicht.txt"},
        RoundTrip{"SlashesAndEquals", "a/b\\c=d;e", "a/b\\c=d;e"},
        RoundTrip{"CommasQuotesAndAt", "@a, \"b\", c", "@a, \"b\", c"},
        // Only spaces are dropped from the front: other white space is part of the text.
        RoundTrip{"LeadingTabKept", "\tlead", "\tlead"},
        RoundTrip{"LeadingNoBreakSpaceKept", QStringLiteral("\u00A0lead"), QStringLiteral("\u00A0lead")},
        RoundTrip{"SpacesBeforeATabDropped", "  \t x ", "\t x "}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored under "MRU" and "One", read under "mru" and "ONE": the lookup has to ignore case in both
// parts.
TEST_F(RegistryStoreTest, KeyAndValueNamesIgnoreCase) {
    store.RegCreateKeyPath(kMruKey);
    store.RegSetString(kMruKey, QStringLiteral("One"), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(store.readText(kZendryKey + QStringLiteral("\\mru"), QStringLiteral("ONE")),
              QStringLiteral("/tmp/a.txt"));
}

TEST_F(RegistryStoreTest, TrailingBackslashShowsIncorrectFormatAndReadsNothing) {
    const QString path = kZendryKey + QStringLiteral("\\");
    // A malformed path gives an invalid QVariant rather than "Error", so a caller can tell the two
    // failures apart. The box quotes the whole path, backslash included.
    const QVariant result = store.RegGetString(path, QStringLiteral("Left"));
    EXPECT_FALSE(result.isValid());
    // An assertion rather than an expectation, because indexing an empty list in the next lines
    // would be undefined.
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("Incorrect Format:\n\n") + path);
    EXPECT_EQ(boxes->shown[0].style, 0);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
}

TEST_F(RegistryStoreTest, PathNotStartingWithHkeyShowsIncorrectFormat) {
    // The test for the HKEY prefix respects case, unlike the lookup of keys and values: a
    // lower-case root is a malformed path and not just an unknown one.
    store.RegCreateKeyPath(QStringLiteral("hkey_current_user\\Software"));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].prompt.startsWith(QStringLiteral("Incorrect Format:")));
}

TEST_F(RegistryStoreTest, UnknownRootGivesAnEmptyResultWithoutMessage) {
    // The capital HKEY passes the format check, but the rest of the root's name is also compared
    // with case, so no root matches. Creating, writing and reading then do nothing and stay
    // silent.
    const QString path = QStringLiteral("HKEY_current_user\\Software\\Tamrel\\Zendry\\MRU");
    store.RegCreateKeyPath(path);
    store.RegSetString(path, QStringLiteral("One"), QStringLiteral("x"));
    const QVariant result = store.RegGetString(path, QStringLiteral("One"));
    EXPECT_FALSE(result.isValid());
    EXPECT_TRUE(result.toString().isEmpty());
    EXPECT_TRUE(boxes->shown.empty());
    // The same key under the correctly spelled root is still missing, which shows that the calls
    // above did not fall back to it.
    EXPECT_EQ(store.RegGetString(kMruKey, QStringLiteral("One")), QVariant(QStringLiteral("Error")));
}

TEST_F(RegistryStoreTest, RootAloneAddressesTheRootItself) {
    platform::HKEY root = 0;
    QString path = QStringLiteral("HKEY_CURRENT_USER");
    // The path goes in whole and comes back as the part below the root, while the root is returned
    // through the second argument. With no backslash nothing is left, so the path ends up empty
    // and still counts as well formed.
    store.RegSplitPath(path, root);
    EXPECT_EQ(root, platform::HKEY_CURRENT_USER);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(store.RegGetString(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Left")),
              QVariant(QStringLiteral("Error")));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(RegistryStoreTest, SplitPathTakesTheFirstBackslash) {
    platform::HKEY root = 0;
    QString path = kMruKey;
    // Just the text before the first backslash names the root; the later backslashes stay in the
    // path.
    store.RegSplitPath(path, root);
    EXPECT_EQ(root, platform::HKEY_CURRENT_USER);
    EXPECT_EQ(path, QStringLiteral("Software\\Tamrel\\Zendry\\MRU"));
}

TEST_F(RegistryStoreTest, SetStringOnAKeyNeverCreatedWritesNothing) {
    store.RegSetString(kProbeKey, QStringLiteral("Value"), QStringLiteral("lost"));
    EXPECT_EQ(store.RegGetString(kProbeKey, QStringLiteral("Value")), QVariant(QStringLiteral("Error")));
    // The plain setter returns nothing to check, so the file itself is searched for the text. The
    // file may be missing or empty at this point, and the short circuit keeps the search from
    // running then.
    EXPECT_FALSE(QFile::exists(settingsFile()) && QFile(settingsFile()).size() > 0 && [&] {
        QFile f(settingsFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll().contains("lost");
    }());
}

TEST_F(RegistryStoreTest, KeyExistsOnceCreatedEvenWithoutValues) {
    store.RegCreateKeyPath(kProbeKey);
    // Creating a key that is already there counts as success and leaves it usable.
    EXPECT_TRUE(store.RegCreateKeyReporting(kProbeKey));
    // The key opens (so the write reaches it) although no value was ever stored.
    EXPECT_TRUE(store.RegSetStringReporting(kProbeKey, QStringLiteral("Value"), QStringLiteral("x")));
    EXPECT_TRUE(boxes->shown.empty());
}

struct ErrorTextCase {
    long code;
    const char* text;
};

TEST(RegErrorTextTest, EveryCodeOfTheTable) {
    // Several codes share one text, so the text can't be turned back into a code. A code outside
    // the table is padded on the left to a fixed width: 6 gets three spaces, -3 gets two because
    // the sign takes a place. Zero has no entry of its own and is reported as undefined as well.
    const ErrorTextCase cases[] = {
        {1009, "The Registry Database is corrupt!"},
        {1015, "The Registry Database is corrupt!"},
        {2, "Bad Key Name"},
        {1010, "Bad Key Name"},
        {1011, "Can't Open Key"},
        {4, "Can't Read Key"},
        {1012, "Can't Read Key"},
        {5, "Access to this key is denied"},
        {1013, "Can't Write Key"},
        {8, "Out of memory"},
        {14, "Out of memory"},
        {87, "Invalid Parameter"},
        {234, "There is more data than the buffer has been allocated to hold."},
        {6, "Undefined Error Code:   6"},
        {0, "Undefined Error Code:   0"},
        {-3, "Undefined Error Code:  -3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(RegistryStoreTest, ReportingVariantsShowTheirFailures) {
    // The key was not created, so the call fails while opening it, before a write is tried; the
    // title of the box names the step that failed.
    EXPECT_FALSE(store.RegSetStringReporting(kProbeKey, QStringLiteral("Value"), QStringLiteral("x")));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("Bad Key Name"));
    EXPECT_EQ(boxes->shown[0].style, 16);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Registry Open Error"));

    // The reporting read marks failure with its own text, "REGISTRY_ERROR", where the plain read
    // gives "Error". Callers must compare with the one that belongs to their call.
    EXPECT_EQ(store.RegGetStringReporting(kProbeKey, QStringLiteral("Value")),
              QStringLiteral("REGISTRY_ERROR"));
    EXPECT_EQ(boxes->shown.back().title, QStringLiteral("Registry Open Error"));

    // Once the key exists the open succeeds and the missing value is what fails: the prompt stays
    // the same, but the title moves from the open to the query.
    store.RegCreateKeyPath(kProbeKey);
    EXPECT_EQ(store.RegGetStringReporting(kProbeKey, QStringLiteral("Missing")),
              QStringLiteral("REGISTRY_ERROR"));
    EXPECT_EQ(boxes->shown.back().prompt, QStringLiteral("Bad Key Name"));
    EXPECT_EQ(boxes->shown.back().title, QStringLiteral("Registry Query Error"));

    // Writing has no length check that shows here; 300 characters are stored without complaint,
    // and the limit is met when they are read.
    store.RegSetString(kProbeKey, QStringLiteral("Long"), QString(300, 'y'));
    EXPECT_EQ(store.RegGetStringReporting(kProbeKey, QStringLiteral("Long")),
              QStringLiteral("REGISTRY_ERROR"));
    EXPECT_EQ(boxes->shown.back().prompt,
              QStringLiteral("There is more data than the buffer has been allocated to hold."));

    store.RegSetString(kProbeKey, QStringLiteral("Value"), QStringLiteral("  ok "));
    // The reporting read trims like the plain one: the two leading spaces go, the trailing one
    // stays.
    EXPECT_EQ(store.RegGetStringReporting(kProbeKey, QStringLiteral("Value")), QStringLiteral("ok "));
}

TEST_F(RegistryStoreTest, ReportingVariantsShowCreateAndWriteFailures) {
    // Outside the program's own keys nothing can be created or written.
    EXPECT_FALSE(store.RegCreateKeyReporting(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Other")));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("Access to this key is denied"));
    EXPECT_EQ(boxes->shown[0].style, 16);
    // A failed creation carries the program's name as title, not the name of a registry step as
    // the open, query and write boxes do.
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));

    // The key opens for writing, but the write is refused.
    EXPECT_FALSE(store.RegSetStringReporting(QStringLiteral("HKEY_CURRENT_USER\\Software"),
                                             QStringLiteral("Value"), QStringLiteral("x")));
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[1].prompt, QStringLiteral("Access to this key is denied"));
    EXPECT_EQ(boxes->shown[1].style, 16);
    EXPECT_EQ(boxes->shown[1].title, QStringLiteral("Registry Write Error"));
}

} // namespace
