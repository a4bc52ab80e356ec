/*
 * Runs the new, open and save commands from the menu and compares the files on disk, the caption,
 * the current file, the recent-file slots and the start folder with what they should be. Each
 * dialog is answered in advance, and dialogs->shown then records how it was set up; the list grows
 * through a whole test, so its indexes count the earlier dialogs too. Text has CR LF line ends in
 * the editor and LF on disk. For commands that are cancelled or fail, snapshots from before and
 * after must be equal.
 */
#include "DocumentTest.h"

#include "platform/runtime/Failure.h"
#include "settings/SettingsLayout.h"

#include <sys/stat.h>

using documentstest::DocumentTest;
using documentstest::readBytes;
using documentstest::writeBytes;

namespace {

const QString kUntitled = QStringLiteral("Zendry: Untitled");
const QString kFourFilters = QStringLiteral(
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|HTML (*.htm*)|*.htm*|Batch Files (*.bat)|*.bat");
const QString kThreeFilters =
    QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|HTML (*.htm*)|*.htm*");

using PlainTextCommands = DocumentTest;

TEST_F(PlainTextCommands, NewEmptiesTheDocumentAndTitlesItUntitled) {
    // A named document with text comes first, so that there is something to clear.
    writeBytes(file("a.txt"), "text\n");
    open(file("a.txt"));
    ASSERT_EQ(currentFile(), file("a.txt"));

    trigger("mnuFileItem");

    EXPECT_EQ(txt().Text(), QString());
    EXPECT_EQ(currentFile(), QString());
    EXPECT_EQ(editor().Caption(), kUntitled);
}

TEST_F(PlainTextCommands, SaveOfAnUntitledDocumentRunsSaveAs) {
    trigger("mnuFileItem");
    txt().setText("fresh");
    dialogs->chooseFile(file("new.txt"));

    save();

    // ASSERT rather than EXPECT, because shown[0] must not be read from an empty list.
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::DialogKind::Save);
    // The text has no line end of its own; saving adds one.
    EXPECT_EQ(readBytes(file("new.txt")), QByteArray("fresh\n"));
    EXPECT_EQ(currentFile(), file("new.txt"));
}

TEST_F(PlainTextCommands, SaveAsWritesTextAndOneLineEndThenSaveWritesTheSameFile) {
    txt().setText("first line\r\nsecond");
    saveAs(file("out.txt"));

    // The CR LF inside the text becomes LF, and one LF follows the last line.
    EXPECT_EQ(readBytes(file("out.txt")), QByteArray("first line\nsecond\n"));
    // Here the caption is the bare path; the plain save further down puts the program's name
    // before it.
    EXPECT_EQ(editor().Caption(), file("out.txt"));
    EXPECT_EQ(currentFile(), file("out.txt"));
    EXPECT_EQ(slot(1).text(), file("out.txt"));

    txt().setText("changed");
    save();

    EXPECT_EQ(dialogs->shown.size(), 1u) << "Save of a titled document shows no dialog";
    EXPECT_EQ(readBytes(file("out.txt")), QByteArray("changed\n"));
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + file("out.txt"));
}

TEST_F(PlainTextCommands, SaveAsOffersTheFourFiltersWithTextFilesAndLeavesTheStartFolder) {
    editor().settingsStore().RegCreateKeyPath(settings::kOpenDirKey);
    editor().settingsStore().RegSetString(settings::kOpenDirKey, "start", dir.path());
    // Differs from the stored folder, so that the checks can tell which of the two the dialog was
    // given.
    editor().CMDialog1().InitDir = QStringLiteral("/previous");

    saveAs(file("out.txt"));

    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].filter, kFourFilters);
    // Filter indexes count from 1, so 2 is the Text Files entry.
    EXPECT_EQ(dialogs->shown[0].filterIndex, 2);
    EXPECT_EQ(dialogs->shown[0].initDir, QStringLiteral("/previous"))
        << "the start folder is read after showing";
    EXPECT_EQ(editor().CMDialog1().InitDir, dir.path()) << "...and takes effect for the next dialog";
    EXPECT_EQ(startFolder(), dir.path());
}

TEST_F(PlainTextCommands, OpeningAFileStoresItsFolderAsTheStartFolder) {
    const QString path = file("notes/a.txt");
    writeBytes(path, "remember me\n");

    open(path);

    // The LF on disk has become CR LF in the editor.
    EXPECT_EQ(txt().Text(), QStringLiteral("remember me\r\n"));
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + path);
    EXPECT_EQ(currentFile(), path);
    EXPECT_EQ(startFolder(), dir.filePath("notes"));
    EXPECT_EQ(slot(1).text(), path);
    // Opening also sets the right margin: a control 4000 wide with a label width of 300 would get
    // 3700.
    EXPECT_EQ(txt().RightMargin(), txt().Width() - editor().Label1Width());
}

struct FolderCase {
    const char* name;
    const char* path;
    const char* folder;
};

class StartFolderOf : public ::testing::TestWithParam<FolderCase> {};

// The last slash is dropped along with the name, so a file at the root and a bare file name both
// give an empty folder.
TEST_P(StartFolderOf, IsEverythingBeforeTheLastSlash) {
    EXPECT_EQ(settings::StartFolderOf(QLatin1String(GetParam().path)), QLatin1String(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(Paths, StartFolderOf,
                         ::testing::Values(FolderCase{"Nested", "/tmp/x/notes/a.txt", "/tmp/x/notes"},
                                           FolderCase{"AtTheRoot", "/a.txt", ""},
                                           FolderCase{"NoSlash", "a.txt", ""},
                                           FolderCase{"SlashInTheName", "/tmp/a b/c&d.txt", "/tmp/a b"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OpenCommand {
    const char* item;
    const QString* filter;
};

class OpenCommands : public DocumentTest, public ::testing::WithParamInterface<OpenCommand> {};

TEST_P(OpenCommands, SetUpTheDialogWithTheirFilterAndTheStoredStartFolder) {
    // Cancelled, since only the way the dialog was set up matters here.
    dialogs->cancel();
    trigger(GetParam().item);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::DialogKind::Open);
    EXPECT_EQ(dialogs->shown[0].filter, *GetParam().filter);
    EXPECT_EQ(dialogs->shown[0].filterIndex, 1);
    EXPECT_EQ(dialogs->shown[0].initDir, QStringLiteral("Error")) << "a first run has no start folder";

    writeBytes(file("notes/a.txt"), "a\n");
    open(file("notes/a.txt"));
    // A leftover name and filter index, which the command has to reset before it shows the dialog.
    // Index 3 exists in both filter lists, so it is a choice that could really have been left
    // behind.
    editor().CMDialog1().FileName = QStringLiteral("/stale/name.txt");
    editor().CMDialog1().FilterIndex = 3;
    dialogs->cancel();
    trigger(GetParam().item);

    // The cancelled dialog, the one behind open() and this one make three, so the latest is at
    // index 2.
    ASSERT_EQ(dialogs->shown.size(), 3u);
    EXPECT_EQ(dialogs->shown[2].initDir, dir.filePath("notes"));
    EXPECT_EQ(dialogs->shown[2].fileName, QString());
    EXPECT_EQ(dialogs->shown[2].filterIndex, 1);
}

// A cancelled dialog or a file that cannot be read changes nothing and shows nothing.
TEST_P(OpenCommands, LeaveEverythingAsItWasWhenNothingCanBeRead) {
    // An open file gives the snapshots a text, a name, a start folder and a recent entry that a
    // failing command could lose.
    writeBytes(file("before/current.txt"), "current text\n");
    open(file("before/current.txt"));
    QDir().mkpath(file("a folder"));
    // A plain blocking open of a pipe for reading waits until somebody opens it for writing, so a
    // command that did so would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("a pipe")).constData(), 0600), 0);

    const struct {
        const char* name;
        bool cancelError;
        QString choice; // empty: cancel
    } rows[] = {
        {"CancelledWhileCancelErrorIsOff", false, {}},
        {"CancelledWhileCancelErrorIsOn", true, {}},
        {"AFolderGivenAsTheFile", false, file("a folder")},
        {"AMissingFile", false, file("missing.txt")},
        {"APipeWithNobodyWriting", false, file("a pipe")},
        {"AMissingFileWhileCancelErrorIsOn", true, file("missing.txt")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        editor().CMDialog1().CancelError = row.cancelError;
        // Taken anew for each row, so a change made by one row is not reported again by the next.
        const Snapshot before = snapshot();
        if (row.choice.isEmpty())
            dialogs->cancel();
        else
            dialogs->chooseFile(row.choice);

        trigger(GetParam().item);

        expectUnchanged(before);
        // The list is never cleared, so a message box from an earlier row would show up here as
        // well.
        EXPECT_TRUE(boxes->shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, OpenCommands,
                         ::testing::Values(OpenCommand{"mnuOpenZ", &kFourFilters},
                                           OpenCommand{"mnuFileItemOpen", &kThreeFilters}),
                         [](const auto& info) { return std::string(info.param.item); });

TEST_F(PlainTextCommands, CancelledSaveAsWritesNothingAndChangesNothing) {
    writeBytes(file("current.txt"), "on disk\n");
    open(file("current.txt"));
    // The editor now differs from the disk, so an unwanted save would show as changed bytes.
    txt().setText("edited");
    // The dialog still proposes the last file chosen; a cancel must not save over it.
    ASSERT_EQ(editor().CMDialog1().FileName, file("current.txt"));

    for (const bool cancelError : {false, true}) {
        SCOPED_TRACE(cancelError ? "CancelError on" : "CancelError off");
        editor().CMDialog1().CancelError = cancelError;
        const Snapshot before = snapshot();
        dialogs->cancel();

        trigger("mnuFileItemSave");

        expectUnchanged(before);
        EXPECT_EQ(readBytes(file("current.txt")), QByteArray("on disk\n"));
    }
    // Nothing may have been written under another name either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"current.txt"});
}

TEST_F(PlainTextCommands, CancelledSaveAsFromSaveOfAnUntitledDocumentChangesNothing) {
    // The document has text but no file, so this save has to go through the dialog that was told
    // to cancel.
    txt().setText("draft");
    const Snapshot before = snapshot();
    dialogs->cancel();

    save();

    expectUnchanged(before);
    // The test wrote no file itself, so anything found here would come from the cancelled command.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
