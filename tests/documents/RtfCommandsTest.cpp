// Open RTF and Save As RTF, and documents that stay RTF through Save and the recent-files list.
#include "DocumentTest.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "support/LongWorkWatch.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace {

using documentstest::readBytes;
using documentstest::writeBytes;

// Adds the two RTF menu commands to the document fixture, along with a small formatted document
// and a way to ask whether a range is bold. Bold serves as the sign that formatting survived,
// since plain text would lose it.
class RtfCommandsTest : public documentstest::DocumentTest {
protected:
    void openRtf(const QString& path) { openWith("mnuRTFopen", path); }
    void saveAsRtf(const QString& path) {
        // The dialog's answer has to be in place before the trigger, because the command asks for
        // the file while it runs.
        dialogs->chooseFile(path);
        trigger("mnuRTFsave");
    }
    // "plain bold" with the second word bold.
    void typeFormattedDocument(const QString& text = QStringLiteral("plain bold")) {
        txt().setText(text);
        // The last four characters become bold, so a text passed in should end in a four-letter
        // word. In "plain bold" that is the range from 6 to 10.
        txt().setSelStart(text.size() - 4);
        txt().setSelLength(4);
        txt().setSelBold(true);
        txt().setSelStart(0);
    }
    // This moves the selection, so a test that types afterwards has to set SelStart again.
    platform::Tristate boldAt(std::int64_t start, std::int64_t length) {
        txt().setSelStart(start);
        txt().setSelLength(length);
        return txt().SelBold();
    }
};

TEST_F(RtfCommandsTest, SaveAsRtfThenOpenRtfBringsTheFormattingBack) {
    const QString path = file(QStringLiteral("doc.rtf"));
    typeFormattedDocument();
    saveAsRtf(path);
    ASSERT_TRUE(readBytes(path).startsWith("{\\rtf"));
    EXPECT_TRUE(readBytes(path).endsWith("}\r\n"));
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + path);
    EXPECT_EQ(slot(1).text(), path);
    ASSERT_EQ(dialogs->shown.back().filter,
              QStringLiteral("All Files (*.*)|*.*|Rich Text Format (*.rtf)|*.rtf|"));
    // Filter entries count from 1, so 2 is the Rich Text Format pair of the filter above.
    EXPECT_EQ(dialogs->shown.back().filterIndex, 2);

    trigger("mnuFileItem");
    // A margin the open has to replace: Open RTF sets it anew from the control's width, unlike a
    // click on a recent entry.
    txt().setRightMargin(1000);
    openRtf(path);
    EXPECT_EQ(txt().Text(), QStringLiteral("plain bold"));
    EXPECT_EQ(txt().RightMargin(), txt().Width() - editor().Label1Width());
    EXPECT_EQ(boldAt(6, 4), platform::Tristate(true));
    // Characters 0 to 4 are "plain". The space at 5 is left out of both checks.
    EXPECT_EQ(boldAt(0, 5), platform::Tristate(false));
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + path);
    EXPECT_EQ(currentFile(), path);
    // The same path fills two slots, one from the save and one from the open.
    EXPECT_EQ(slotTexts().mid(0, 2), (QStringList{path, path}));
}

// A large RTF file saves and opens with the progress in the title and no key reaching the document
// meanwhile; the file and the document are the ones the same commands make when they show nothing. The
// fixture makes every step long at once.
TEST_F(RtfCommandsTest, ALongSaveAndOpenShowTheirProgressAndChangeNoOutcome) {
    const QString quick = file(QStringLiteral("quick.rtf")), slow = file(QStringLiteral("slow.rtf"));
    // Each line is 25 characters with its CR LF, so the text comes to about 3 million characters.
    typeFormattedDocument(QStringLiteral("plain text, a bold line\r\n").repeated(120000) +
                          QStringLiteral("plain bold"));
    saveAsRtf(quick);
    const QByteArray written = readBytes(quick);
    trigger("mnuFileItem");
    openRtf(quick);
    // The reference for both halves below is taken after a load, so it already includes whatever a
    // trip through the file does to the document.
    const QByteArray opened = txt().TextRTF();

    QString midway;
    const auto longly = [&](const std::function<void()>& command) {
        {
            testsupport::LongWorkWatch watch(&editor());
            watch.typeInto(txt().widget());
            command();
            midway = watch.midway();
        }
        // The watch has ended by now, so a key that was merely held back in the queue would reach
        // the document here and show up in the TextRTF comparison.
        QCoreApplication::processEvents();
    };

    longly([&] { saveAsRtf(slow); });
    EXPECT_TRUE(midway.startsWith(QStringLiteral("Saving "))) << midway.toStdString();
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Zendry: ") + slow);
    EXPECT_EQ(readBytes(slow), written);
    // The document is still the one loaded from the quick file, as a save must not alter it.
    EXPECT_EQ(txt().TextRTF(), opened) << "no key typed meanwhile";

    trigger("mnuFileItem");
    longly([&] { openRtf(slow); });
    EXPECT_TRUE(midway.startsWith(QStringLiteral("Opening "))) << midway.toStdString();
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Zendry: ") + slow);
    EXPECT_EQ(txt().TextRTF(), opened) << "no key typed meanwhile";
    EXPECT_EQ(txt().SelStart(), 0);
}

// Saves two documents in a row from the same editor, so anything left over from the first save
// would show up in the second file.
TEST_F(RtfCommandsTest, TwoSavesToTwoFilesEachHoldTheirOwnDocument) {
    const QString first = file(QStringLiteral("first.rtf")), second = file(QStringLiteral("second.rtf"));
    typeFormattedDocument(QStringLiteral("first text"));
    saveAsRtf(first);
    typeFormattedDocument(QStringLiteral("second text"));
    saveAsRtf(second);
    for (const auto& [path, text] :
         {std::pair{first, QStringLiteral("first text")}, std::pair{second, QStringLiteral("second text")}}) {
        // Reads the file with the RTF reader directly, so the result does not depend on the
        // editor's own open command.
        QTextDocument loaded;
        ASSERT_TRUE(platform::rtf::readDocument(readBytes(path), loaded).ok);
        EXPECT_EQ(loaded.toPlainText(), text);
    }
    EXPECT_EQ(slotTexts().mid(0, 2), (QStringList{second, first}));
}

TEST_F(RtfCommandsTest, OpenRtfOfAPlainTextFileChangesNothing) {
    const QString previous = file(QStringLiteral("previous.txt")), plain = file(QStringLiteral("plain.txt"));
    writeBytes(previous, "previous\n");
    writeBytes(plain, "just text\n");
    open(previous);
    const auto before = snapshot();
    openRtf(plain);
    expectUnchanged(before);
    // A refused open must leave the document tied to its earlier file and in plain form. The save
    // shows both: the edit lands in previous.txt with LF, and plain.txt keeps its bytes.
    txt().setText(QStringLiteral("edited"));
    save();
    EXPECT_EQ(readBytes(previous), QByteArray("edited\n"));
    EXPECT_EQ(readBytes(plain), QByteArray("just text\n"));
}

TEST_F(RtfCommandsTest, SaveAfterOpenRtfKeepsTheFileRtf) {
    const QString path = file(QStringLiteral("kept.rtf"));
    typeFormattedDocument();
    saveAsRtf(path);
    trigger("mnuFileItem");
    openRtf(path);
    txt().setSelStart(0);
    // Nothing is selected at position 0, so this inserts in front of the text.
    txt().setSelText(QStringLiteral("more "));
    save();
    const QByteArray saved = readBytes(path);
    ASSERT_TRUE(saved.startsWith("{\\rtf"));
    QTextDocument loaded;
    ASSERT_TRUE(platform::rtf::readDocument(saved, loaded).ok);
    EXPECT_EQ(loaded.toPlainText(), QStringLiteral("more plain bold"));
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + path);
}

TEST_F(RtfCommandsTest, PlainDocumentsStayPlainAndSaveAsMakesRtfPlainAgain) {
    const QString rtf = file(QStringLiteral("a.rtf")), text = file(QStringLiteral("a.txt"));
    typeFormattedDocument();
    saveAsRtf(rtf);
    saveAs(text);
    // The plain form has to stick: this save names no file or format, and it must not fall back to
    // the RTF used before.
    save();
    EXPECT_EQ(readBytes(text), QByteArray("plain bold\n"));
}

TEST_F(RtfCommandsTest, ARecentEntryWhoseFileIsRtfReopensAsRtf) {
    const QString rtf = file(QStringLiteral("recent.rtf")), plain = file(QStringLiteral("recent.txt"));
    // Begins with a brace like an RTF file but lacks the \rtf that follows it there.
    writeBytes(plain, "{ not rtf }\n");
    typeFormattedDocument();
    saveAsRtf(rtf);
    open(plain);
    // The plain file was opened last and took slot 1, which moved the RTF file down.
    ASSERT_EQ(slot(2).text(), rtf);
    txt().setRightMargin(1000);
    slot(2).trigger();
    EXPECT_EQ(txt().RightMargin(), 1000) << "the click does not reset the wrap margin";
    EXPECT_EQ(txt().Text(), QStringLiteral("plain bold"));
    EXPECT_EQ(boldAt(6, 4), platform::Tristate(true));
    EXPECT_EQ(currentFile(), rtf);
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + rtf);
    EXPECT_EQ(slot(1).text(), plain); // the click does not reorder the list
    txt().setSelStart(0);
    // Edit first, so that the save writes a changed document and still has to choose RTF for it.
    txt().setSelText(QStringLiteral("x"));
    save();
    EXPECT_TRUE(readBytes(rtf).startsWith("{\\rtf"));
}

// The document read before leaves nothing of its file's form behind.
TEST_F(RtfCommandsTest, APlainSaveAfterOpenRtfWritesWhatANewDocumentWould) {
    writeBytes(file(QStringLiteral("old.txt")), "caf\xE9\r\n"); // Windows-1252 with CR LF
    open(file(QStringLiteral("old.txt")));
    writeBytes(file(QStringLiteral("b.rtf")), "{\\rtf1\\ansi x\\par y}");
    openRtf(file(QStringLiteral("b.rtf")));
    ASSERT_EQ(currentFile(), file(QStringLiteral("b.rtf")));
    // The accented letter and the line break tell the forms apart: the old file's form would give
    // \xE9 and CR LF, a new document's gives \xC3\xA9 and LF.
    txt().setText(txt().Text() + QStringLiteral("\u00E9"));

    saveAs(file(QStringLiteral("c.txt")));

    EXPECT_EQ(readBytes(file(QStringLiteral("c.txt"))), QByteArray("x\ny\xC3\xA9\n"));
}

TEST_F(RtfCommandsTest, AFailedSaveAsRtfIsReportedAndChangesNothing) {
    // A folder already has the chosen name, so the save cannot put a file there, whatever rights
    // the test runs with.
    const QString folder = file(QStringLiteral("folder.rtf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    typeFormattedDocument();
    const auto before = snapshot();
    saveAsRtf(folder);
    expectUnchanged(before);
    ASSERT_EQ(boxes->shown.size(), 1u);
    // The rest of the prompt is the system's reason, which varies, so only the part up to the
    // colon is compared.
    EXPECT_TRUE(boxes->shown[0].prompt.startsWith(QStringLiteral("Could not save ") + folder + ": "));
    EXPECT_EQ(boxes->shown[0].style, 48);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
}

TEST_F(RtfCommandsTest, CancelledDialogsChangeNothing) {
    const auto before = snapshot();
    dialogs->cancel();
    trigger("mnuRTFopen");
    // Each dialog gets its own cancel, set just before the command that shows it.
    dialogs->cancel();
    trigger("mnuRTFsave");
    expectUnchanged(before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(RtfCommandsTest, OpenRtfLeavesFileNameAndStartFolderAsTheDialogHoldsThem) {
    // Values left by an earlier use of the dialog. The command must pass both on as they are and
    // choose only the filter itself.
    editor().CMDialog1().FileName = QStringLiteral("/tmp/earlier.txt");
    editor().CMDialog1().InitDir = QStringLiteral("/tmp");
    dialogs->cancel();
    trigger("mnuRTFopen");
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().fileName, QStringLiteral("/tmp/earlier.txt"));
    EXPECT_EQ(dialogs->shown.back().initDir, QStringLiteral("/tmp"));
    EXPECT_EQ(dialogs->shown.back().filterIndex, 2);
}

TEST_F(RtfCommandsTest, AnUnreadableOrMissingRtfFileChangesNothing) {
    typeFormattedDocument();
    const auto before = snapshot();
    openRtf(file(QStringLiteral("missing.rtf")));
    // A folder given as the file exists but cannot be read as one. Like the missing file it is
    // ignored without a message, whereas a failed save reports its reason.
    openRtf(dir.path());
    expectUnchanged(before);
    EXPECT_TRUE(boxes->shown.empty());
}

} // namespace
