// The file commands on a document session alone: a bare control, the shared dialog, a settings store, six
// menu items of its own and a title kept in a string. No editor window exists.

#include "DocumentTest.h"

#include "documents/DocumentCommands.h"
#include "documents/DocumentSession.h"
#include "documents/RtfCommands.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/MessageBox.h"
#include "settings/RegistryStore.h"
#include "support/ScriptedPresenters.h"
#include "support/TestEnvironment.h"

#include <QAction>

#include <array>
#include <memory>

using documentstest::readBytes;
using documentstest::writeBytes;

namespace {

constexpr int kGutter = 465;

// Builds a session by hand from the members below. Members are constructed in the order they are
// declared and destroyed in reverse, so the control, dialog, store, boxes, caption and menu items
// must stay above session, which is made from them or works on them.
class WindowlessSession : public testsupport::FreshSettings {
protected:
    void SetUp() override {
        FreshSettings::SetUp();
        ASSERT_TRUE(dir.isValid());
        std::array<QAction*, documents::DocumentSession::kRecentSlots> recent{};
        // The fixture owns the actions and the session gets plain pointers. "Error" is the text of
        // a slot that holds no file yet, and the tests look for it to see that a slot was left
        // alone.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i] = std::make_unique<QAction>(QStringLiteral("Error"));
            recent[i] = entries[i].get();
        }
        session.setRecentSlots(recent);
        caption = QStringLiteral("Zendry: Untitled");
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    QString stored(const QString& key, const char* name) { return store.readText(key, QLatin1String(name)); }

    // Shared with boxes, so a test can read back the messages that the code under test showed.
    std::shared_ptr<testsupport::RecordingMessageBoxes> shownBoxes =
        std::make_shared<testsupport::RecordingMessageBoxes>();
    std::shared_ptr<testsupport::ScriptedDialogs> dialogs = std::make_shared<testsupport::ScriptedDialogs>();
    platform::MessageBoxes boxes{shownBoxes};
    settings::RegistryStore store{boxes};
    platform::RichTextBox control{nullptr};
    platform::CommonDialog dialog{dialogs};
    QString caption;
    std::array<std::unique_ptr<QAction>, documents::DocumentSession::kRecentSlots> entries;
    // The two functions read and write the caption member, which stands in for a window's title.
    documents::DocumentSession session{
        {control,
         dialog,
         store,
         boxes,
         {[this] { return caption; }, [this](const QString& c) { caption = c; }},
         kGutter}};
    QTemporaryDir dir;
};

TEST_F(WindowlessSession, OpenReadsTheFileAndKeepsEveryRecordOfIt) {
    writeBytes(file("notes/a.txt"), "first\nsecond\n");
    // A margin that opening must replace: the last check expects the control's width less kGutter.
    control.setRightMargin(100);
    // The answer is set before the command runs, because the command asks the dialog while it
    // runs.
    dialogs->chooseFile(file("notes/a.txt"));

    documents::mnuFileItemOpen_Click(session);

    EXPECT_EQ(control.Text(), QStringLiteral("first\r\nsecond\r\n"));
    EXPECT_EQ(caption, QStringLiteral("Zendry: ") + file("notes/a.txt"));
    EXPECT_EQ(session.document().CurrentFile, file("notes/a.txt"));
    EXPECT_EQ(stored(settings::kOpenDirKey, "start"), file("notes"));
    EXPECT_EQ(entries[0]->text(), file("notes/a.txt"));
    EXPECT_EQ(stored(settings::kMruKey, "One"), file("notes/a.txt"));
    EXPECT_EQ(stored(settings::kMruKey, "Two"), QStringLiteral("Error"));
    EXPECT_EQ(control.RightMargin(), control.Width() - kGutter);
}

TEST_F(WindowlessSession, SaveAsThenSaveWriteTheFileAndTitleIt) {
    control.setText(QStringLiteral("some text"));
    dialogs->chooseFile(file("out.txt"));

    documents::mnuSaveZ_Click(session); // untitled: runs Save As...

    EXPECT_EQ(readBytes(file("out.txt")), QByteArray("some text\n"));
    EXPECT_EQ(caption, file("out.txt"));
    control.setText(QStringLiteral("changed"));
    documents::mnuSaveZ_Click(session);
    EXPECT_EQ(readBytes(file("out.txt")), QByteArray("changed\n"));
    EXPECT_EQ(caption, QStringLiteral("Zendry: ") + file("out.txt"));
    EXPECT_EQ(entries[0]->text(), file("out.txt"));
    // The same path fills two slots after Save As and Save, so the list does not merge duplicates.
    EXPECT_EQ(entries[1]->text(), file("out.txt"));
    // One dialog for two saves: the second had a current file and did not ask.
    EXPECT_EQ(dialogs->shown.size(), 1u);

    documents::mnuFileItem_Click(session);
    EXPECT_EQ(control.Text(), QString());
    EXPECT_EQ(session.document().CurrentFile, QString());
    EXPECT_EQ(caption, QStringLiteral("Zendry: Untitled"));
}

TEST_F(WindowlessSession, AFailedSaveIsReportedAndChangesNothing) {
    control.setText(QStringLiteral("kept"));
    // The folder is missing and the save does not make it, so the write has nowhere to go.
    const QString path = file("missing/out.txt");
    dialogs->chooseFile(path);

    documents::mnuRTFsave_Click(session);

    ASSERT_EQ(shownBoxes->shown.size(), 1u);
    // Only the start is compared, because the reason after the path is the system's own text.
    EXPECT_TRUE(shownBoxes->shown[0].prompt.startsWith(QStringLiteral("Could not save ") + path))
        << shownBoxes->shown[0].prompt.toStdString();
    EXPECT_EQ(caption, QStringLiteral("Zendry: Untitled"));
    EXPECT_EQ(session.document().CurrentFile, QString());
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Error"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(WindowlessSession, ARecentEntryReopensItsFile) {
    writeBytes(file("b.txt"), "again\n");
    // The command counts entries from 1 while the array counts from 0, so entry 3 below is this
    // one.
    entries[2]->setText(file("b.txt"));

    documents::mnuMRU_Click(session, 3);

    EXPECT_EQ(control.Text(), QStringLiteral("again\r\n"));
    EXPECT_EQ(session.document().CurrentFile, file("b.txt"));
    EXPECT_EQ(caption, QStringLiteral("Zendry: ") + file("b.txt"));
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Error")) << "the list is not reordered";
}

} // namespace
