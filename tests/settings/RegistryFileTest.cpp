// The registry functions over the real settings file: status codes, bad files and two writers at once.
#include "platform/runtime/Registry.h"
#include "settings/RegistryStore.h"

#include "support/ScriptedPresenters.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <functional>

using namespace platform;

namespace {

// A key below the program's own branch, where creating keys and values is allowed.
const QString kSub = QStringLiteral("Software\\Tamrel\\Zendry\\Probe");

class RegistryFileTest : public testsupport::FreshSettings {
protected:
    // Declared before messageBoxes, which is initialised from it. Both share the one recorder, so
    // a test can tell from boxes->shown whether the store reported anything to the user.
    std::shared_ptr<testsupport::RecordingMessageBoxes> boxes =
        std::make_shared<testsupport::RecordingMessageBoxes>();
    MessageBoxes messageBoxes{boxes};

    void write(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        // Opening for writing alone truncates, so the file holds just these bytes afterwards.
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(RegistryFileTest, StatusCodes) {
    HKEY key = 0;
    // Opening never creates the key, so it is not found until RegCreateKeyA has made it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSub, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kSub, &key), ERROR_SUCCESS);
    // Filled with spaces so that the end of the test can tell which characters a query wrote.
    QString buffer(255, QLatin1Char(' '));
    std::uint32_t length = 255, type = REG_SZ;
    EXPECT_EQ(RegQueryValueExA(key, QStringLiteral("Missing"), 0, &type, buffer, &length),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueExA(key, QStringLiteral("Text"), 0, REG_SZ, QStringLiteral("abcdef"), 6),
              ERROR_SUCCESS);
    // "abcdef" needs seven characters with its terminating null, so room for six is too little.
    // The call then puts the needed size, 7, into length.
    length = 6;
    EXPECT_EQ(RegQueryValueExA(key, QStringLiteral("Text"), 0, &type, buffer, &length), ERROR_MORE_DATA);
    EXPECT_EQ(length, 7u);
    // length is both input and output, so the room available has to be set again before the next
    // query.
    length = 255;
    EXPECT_EQ(RegQueryValueExA(key, QStringLiteral("Text"), 0, &type, buffer, &length), ERROR_SUCCESS);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(buffer.left(7), QStringLiteral("abcdef") + QChar(0));
    // Of 255 characters the value and its null take 7, and the other 248 keep their spaces.
    EXPECT_EQ(buffer.mid(7), QString(248, QLatin1Char(' ')));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle is good for one close; the second finds it gone.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryFileTest, KeysOutsideTheProgramsOwnAreNotWritable) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Other"), &key),
              ERROR_ACCESS_DENIED);
    // Reading a foreign key reports it as absent, whereas creating one is refused.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, QStringLiteral("Software\\Other"), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // A parent of the program's branch opens even for writing. The refusal comes only when a value
    // is to be set in it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, QStringLiteral("Software"), 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, QStringLiteral("x"), 0, REG_SZ, QStringLiteral("y"), 1),
              ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, UnwritableSettingsFolderReportsAccessDenied) {
    // The config folder's place is taken by a plain file, so nothing can be created below it, root or not.
    QFile blocker(configDir() + QStringLiteral("/Tamrel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kSub, &key), ERROR_ACCESS_DENIED);

    // The store meets the same obstacle but stays quiet: creating and setting have no effect, the
    // read gives "Error", and no message box appears.
    settings::RegistryStore store(messageBoxes);
    store.RegCreateKeyPath(settings::kMruKey);
    store.RegSetString(settings::kMruKey, QStringLiteral("One"), QStringLiteral("x"));
    EXPECT_EQ(store.readText(settings::kMruKey, QStringLiteral("One")), QStringLiteral("Error"));
    EXPECT_TRUE(boxes->shown.empty());
}

// One damaged or foreign settings file. firstRead is what Left gives before anything is stored,
// "Error" unless the row says otherwise.
struct BadFile {
    const char* name;
    QByteArray bytes;
    const char* firstRead = "Error";
};

class RegistryBadFile : public RegistryFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(RegistryBadFile, ReadsAsAFirstRunAndCanBeWrittenAgain) {
    write(GetParam().bytes);
    settings::RegistryStore store(messageBoxes);
    EXPECT_EQ(store.readText(settings::kWindowPositionKey, QStringLiteral("Left")),
              QLatin1String(GetParam().firstRead));
    // The key is created and the value stored over the damaged content, and the read that follows
    // must find 120 in the file.
    store.RegCreateKeyPath(settings::kWindowPositionKey);
    store.RegSetString(settings::kWindowPositionKey, QStringLiteral("Left"), QStringLiteral("120"));
    // A bad file must not keep every later start a first run.
    EXPECT_EQ(store.readText(settings::kWindowPositionKey, QStringLiteral("Left")), QStringLiteral("120"));
    EXPECT_TRUE(boxes->shown.empty());
}

// The binary row states its length because its first byte is a zero, which would end a plain C
// string at once.
INSTANTIATE_TEST_SUITE_P(Files, RegistryBadFile,
                         ::testing::Values(BadFile{"Empty", QByteArray()},
                                           BadFile{"Binary", QByteArray("\x00\xff\xfe[\x01\x02=\n\x80", 9)},
                                           // The group's name runs to the line's end; the value is read.
                                           BadFile{"HalfWrittenGroup",
                                                   QByteArray("[window%20position\nleft=1"), "1"},
                                           BadFile{"OtherTool", QByteArray("[General]\nsomething=else\n")}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two stores write in turn to different keys of one file. Each has to take in the other's
// latest write before its own, or it would put back an older state and lose a value.
TEST_F(RegistryFileTest, TwoWritersKeepEachOthersValues) {
    settings::RegistryStore first(messageBoxes), second(messageBoxes);
    first.RegCreateKeyPath(settings::kMruKey);
    second.RegCreateKeyPath(settings::kWindowPositionKey);
    for (int i = 0; i < 20; ++i) {
        first.RegSetString(settings::kMruKey, QStringLiteral("One"), QStringLiteral("/tmp/%1.txt").arg(i));
        second.RegSetString(settings::kWindowPositionKey, QStringLiteral("Left"), QString::number(i));
    }
    // Each store reads the key the other one wrote. The loop's last round has i at 19, hence both
    // expected values.
    EXPECT_EQ(second.readText(settings::kMruKey, QStringLiteral("One")), QStringLiteral("/tmp/19.txt"));
    EXPECT_EQ(first.readText(settings::kWindowPositionKey, QStringLiteral("Left")), QStringLiteral("19"));
    // Parsed by QSettings on its own, to show that forty alternating writes leave a file that is
    // still well formed.
    QSettings parsed(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(parsed.status(), QSettings::NoError);
}

// Gives the raw bytes, since the tests below are about spelling, order and escapes, which reading
// through QSettings would not show.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// What the file holds after the program's own writes: the names as the program spells them, escaped only
// where the format must, and a marker only for a key that holds nothing.
TEST_F(RegistryFileTest, WritesNamesInTheProgramsCase) {
    settings::RegistryStore store(messageBoxes);
    store.RegCreateKeyPath(settings::kWindowPositionKey);
    store.RegSetString(settings::kWindowPositionKey, QStringLiteral("Left"), QStringLiteral("1500"));
    // Created without a value, so the marker line is the only thing that keeps this key in the
    // file.
    store.RegCreateKeyPath(settings::kZendryKey + QStringLiteral("\\Empty"));
    store.RegCreateKeyPath(settings::kZendryKey + QStringLiteral("\\Odd 100%/a\\b"));
    store.RegSetString(settings::kZendryKey + QStringLiteral("\\Odd 100%/a"), QStringLiteral("x/y%z"),
                       QStringLiteral("1"));
    // A space and a backslash are escaped once, as %20 and %5C. A slash separates groups for
    // QSettings, so it is first turned into %2F, and a percent sign into %25; writing the file
    // then escapes that percent sign again, which gives %252F and %2525. "x/y%z" thus becomes
    // "x%252Fy%2525z". The groups come out in name order, and the marker stands only in the two
    // that hold no value.
    EXPECT_EQ(fileBytes(settingsFile()), QByteArray("[Empty]\n%25key=1\n\n"
                                                    "[Odd%20100%2525%252Fa]\nx%252Fy%2525z=1\n\n"
                                                    "[Odd%20100%2525%252Fa%5Cb]\n%25key=1\n\n"
                                                    "[Window%20Position]\nLeft=1500\n"));
    // Lookup ignores case for keys and value names alike, also where the name had to be escaped.
    EXPECT_EQ(store.readText(settings::kZendryKey + QStringLiteral("\\ODD 100%/A"), QStringLiteral("X/Y%Z")),
              QStringLiteral("1"));
    // A key's parent exists through it.
    EXPECT_TRUE(store.RegSetStringReporting(settings::kZendryKey + QStringLiteral("\\Odd 100%/a"),
                                            QStringLiteral("Other"), QStringLiteral("2")));
}

TEST_F(RegistryFileTest, AStoreWritesTheKeyInTheProgramsFormAndKeepsTheRest) {
    // The group is in small letters and carries a marker, "left" differs in case from the name
    // stored below, and a second group must come through untouched.
    write("[window%20position]\n%25key=1\nleft=1\nTOP=2\n\n[MRU]\nOne=/tmp/a.txt\n");
    settings::RegistryStore store(messageBoxes);
    store.RegCreateKeyPath(settings::kWindowPositionKey);
    store.RegSetString(settings::kWindowPositionKey, QStringLiteral("Left"), QStringLiteral("3"));
    // TOP was never named by the program: it keeps the file's spelling, and its value.
    EXPECT_EQ(fileBytes(settingsFile()),
              QByteArray("[MRU]\nOne=/tmp/a.txt\n\n[Window%20Position]\nLeft=3\nTOP=2\n"));
    // Asked for as "Top", the value is still found under the file's "TOP".
    EXPECT_EQ(store.readText(settings::kWindowPositionKey, QStringLiteral("Top")), QStringLiteral("2"));
}

TEST_F(RegistryFileTest, AReadInAnotherCaseRenamesNothing) {
    settings::RegistryStore store(messageBoxes);
    store.RegCreateKeyPath(settings::kMruKey);
    store.RegSetString(settings::kMruKey, QStringLiteral("One"), QStringLiteral("/tmp/a.txt"));
    // The read finds the value under other spellings of both the key and the name.
    EXPECT_EQ(store.readText(settings::kZendryKey + QStringLiteral("\\mru"), QStringLiteral("ONE")),
              QStringLiteral("/tmp/a.txt"));
    // This store writes the file once more. Had the read above changed the spelling the store goes
    // by, "mru" or "ONE" would show up in the bytes now.
    store.RegSetString(settings::kMruKey, QStringLiteral("Two"), QStringLiteral("/tmp/b.txt"));
    EXPECT_EQ(fileBytes(settingsFile()), QByteArray("[MRU]\nOne=/tmp/a.txt\nTwo=/tmp/b.txt\n"));
}

// A file holding one name in several cases, as only a hand-made one does.
struct Duplicates {
    const char* name;
    QByteArray bytes;
    const char* left; // what Left of Window Position reads
};

void PrintTo(const Duplicates& row, std::ostream* os) {
    *os << row.name;
}

class RegistryDuplicates : public RegistryFileTest, public ::testing::WithParamInterface<Duplicates> {};

TEST_P(RegistryDuplicates, TheProgramsSpellingWinsAndAStoreKeepsOnlyIt) {
    write(GetParam().bytes);
    settings::RegistryStore store(messageBoxes);
    EXPECT_EQ(store.readText(settings::kWindowPositionKey, QStringLiteral("Left")),
              QLatin1String(GetParam().left));
    store.RegCreateKeyPath(settings::kWindowPositionKey);
    // Stores Top and not Left, to show that a store clears up the whole key: the copies of Left
    // shrink to one although Left itself was not set.
    store.RegSetString(settings::kWindowPositionKey, QStringLiteral("Top"), QStringLiteral("9"));
    // The value that won before the store must be the one that was kept.
    EXPECT_EQ(store.readText(settings::kWindowPositionKey, QStringLiteral("Left")),
              QLatin1String(GetParam().left));
    EXPECT_EQ(fileBytes(settingsFile()),
              QByteArray("[Window%20Position]\nLeft=") + GetParam().left + QByteArray("\nTop=9\n"));
}

// The rows show the order of choice. An exact match in the program's spelling wins, so Left=1
// beats 2 and 3. With no exact match capitals go first, so LEFT gives 3. An exact value name
// counts for more than capitals in the group's name, which is why 7 beats 8. A group that holds
// only a marker does not hide the value in its twin, so the last row reads 4.
INSTANTIATE_TEST_SUITE_P(
    Files, RegistryDuplicates,
    ::testing::Values(
        Duplicates{"ValueInThreeCases", "[Window%20Position]\nleft=2\nLeft=1\nLEFT=3\n", "1"},
        Duplicates{"NoneInTheProgramsCaseCapitalsFirst", "[Window%20Position]\nleft=2\nLEFT=3\n", "3"},
        Duplicates{"GroupInTwoCases", "[WINDOW%20POSITION]\nLeft=5\n[Window%20Position]\nLeft=6\n", "6"},
        Duplicates{"TheProgramsValueNameInAnotherGroupSpelling",
                   "[window%20position]\nLeft=7\n[WINDOW%20POSITION]\nleft=8\n", "7"},
        Duplicates{"MarkersInBothGroups",
                   "[window%20position]\n%25key=1\nleft=4\n[Window%20Position]\n%25KEY=1\n", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program changes the file between two reads; the second read must see it. The change is dated a
// second later: QSettings itself tells versions of a file apart by size and time to the millisecond.
struct OutsideChange {
    const char* name;
    // Does the outside change. file is the settings file and changed its new content; a row that
    // deletes the file has no use for the latter.
    std::function<void(const QString& file, const QByteArray& changed)> apply;
};

void PrintTo(const OutsideChange& row, std::ostream* os) {
    *os << row.name;
}

class RegistryOutsideChange : public RegistryFileTest, public ::testing::WithParamInterface<OutsideChange> {};

TEST_P(RegistryOutsideChange, IsSeenByTheNextRead) {
    settings::RegistryStore store(messageBoxes);
    store.RegCreateKeyPath(settings::kMruKey);
    store.RegSetString(settings::kMruKey, QStringLiteral("One"), QStringLiteral("/tmp/aaaa.txt"));
    // Reads once before the change, so that whatever the store keeps in memory from a read is in
    // place when the file changes underneath it.
    ASSERT_EQ(store.readText(settings::kMruKey, QStringLiteral("One")), QStringLiteral("/tmp/aaaa.txt"));

    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // If the path were not in the file in this form, the replacement below would change nothing.
    ASSERT_TRUE(bytes.contains("/tmp/aaaa.txt"));
    // Both paths have the same length, so the file's size stays the same and can't give the change
    // away.
    GetParam().apply(settingsFile(), bytes.replace("/tmp/aaaa.txt", "/tmp/bbbb.txt"));

    // The row decides which result is right: if it left no file behind, the value must be gone as
    // well.
    const QString expected =
        QFile::exists(settingsFile()) ? QStringLiteral("/tmp/bbbb.txt") : QStringLiteral("Error");
    EXPECT_EQ(store.readText(settings::kMruKey, QStringLiteral("One")), expected);
}

// Writes bytes to path, dated a second after the settings file as it is now.
void writeLater(const QString& path, const QByteArray& bytes, const QString& settingsFile) {
    // Taken before the file is opened, because path may be the settings file itself, and opening
    // it for writing truncates it and changes its time.
    const QDateTime before = QFileInfo(settingsFile).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes must be out before the time is set. Written later, on closing, they would give the
    // file the current time again.
    file.flush();
    ASSERT_TRUE(file.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime));
}

INSTANTIATE_TEST_SUITE_P(Changes, RegistryOutsideChange,
                         ::testing::Values(OutsideChange{"RewrittenInPlaceAtTheSameSize",
                                                         [](const QString& path, const QByteArray& changed) {
                                                             writeLater(path, changed, path);
                                                         }},
                                           OutsideChange{"ReplacedByANewFile",
                                                         [](const QString& path, const QByteArray& changed) {
                                                             const QString next =
                                                                 path + QStringLiteral(".new");
                                                             // The new file is dated from the settings file, so
                                                             // it has to be written while that one still exists.
                                                             writeLater(next, changed, path);
                                                             // QFile::rename does not overwrite, so the old file
                                                             // has to go before the new one can take its name.
                                                             ASSERT_TRUE(QFile::remove(path));
                                                             ASSERT_TRUE(QFile::rename(next, path));
                                                         }},
                                           OutsideChange{"Removed",
                                                         [](const QString& path, const QByteArray&) {
                                                             ASSERT_TRUE(QFile::remove(path));
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
