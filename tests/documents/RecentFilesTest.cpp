/*
 * Opens, saves and clicks its way through a list of six recent-file slots, then compares what the
 * slots show, which are visible and what was stored. A successful open or save puts its path in
 * slot 1 and moves the others down, so the expected lists read newest first, while a click on a
 * slot reopens its file and leaves the order alone. Tests that restart check that the list is
 * rebuilt from storage rather than kept in memory.
 */
#include "DocumentTest.h"

using documentstest::DocumentTest;
using documentstest::readBytes;
using documentstest::writeBytes;

namespace {

// The text of a slot that has no file. It is stored like a path, so the expected lists are padded
// with it up to six entries.
const QString kError = QStringLiteral("Error");

class RecentFiles : public DocumentTest {
protected:
    QString makeFile(const QString& name, const QByteArray& bytes = "text\n") {
        writeBytes(file(name), bytes);
        return file(name);
    }
    std::vector<bool> visibility() {
        std::vector<bool> shown;
        // Slots count from 1 but the vector from 0, so slot(1) ends up in element 0.
        for (int i = 1; i <= 6; ++i)
            shown.push_back(slot(i).isVisible());
        return shown;
    }
    void click(int i) { slot(i).trigger(); }
};

TEST_F(RecentFiles, FirstRunHasSixHiddenSlotsHoldingError) {
    EXPECT_EQ(slotTexts(), QStringList(6, kError));
    EXPECT_EQ(visibility(), std::vector<bool>(6, false));
}

TEST_F(RecentFiles, OneFileOpenedOnAFirstRunFillsSlotOneAndStoresAllSix) {
    const QString path = makeFile("a.txt");
    open(path);

    EXPECT_EQ(slotTexts(), (QStringList{path, kError, kError, kError, kError, kError}));
    EXPECT_EQ(visibility(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(storedSlots(), (QStringList{path, kError, kError, kError, kError, kError}));
}

// The list does not remove duplicates: saveAs pushes the path once and the plain save pushes it
// again.
TEST_F(RecentFiles, TheSameFileSavedTwiceFillsTwoSlots) {
    txt().setText("x");
    saveAs(file("a.txt"));
    save();

    EXPECT_EQ(slotTexts().mid(0, 3), (QStringList{file("a.txt"), file("a.txt"), kError}));
    EXPECT_EQ(visibility(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(RecentFiles, SevenPushesKeepTheLastSixNewestFirstAndSurviveARestart) {
    QStringList paths;
    for (int i = 1; i <= 7; ++i) {
        paths.prepend(makeFile(QStringLiteral("f%1.txt").arg(i)));
        // Odd rounds open through one menu command and even rounds through the other, so both have
        // to push. After seven rounds f7 is in front and f1 has dropped out.
        openWith(i % 2 ? "mnuOpenZ" : "mnuFileItemOpen", paths.front());
    }
    const QStringList newestSix = paths.mid(0, 6);
    EXPECT_EQ(slotTexts(), newestSix);
    EXPECT_EQ(storedSlots(), newestSix);

    restart();

    EXPECT_EQ(slotTexts(), newestSix);
    EXPECT_EQ(visibility(), std::vector<bool>(6, true));
}

TEST_F(RecentFiles, APartlyFilledListSurvivesARestartWithTheRestHidden) {
    open(makeFile("a.txt"));
    open(makeFile("b.txt"));

    restart();

    EXPECT_EQ(slotTexts(), (QStringList{file("b.txt"), file("a.txt"), kError, kError, kError, kError}));
    EXPECT_EQ(visibility(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(RecentFiles, ClickingAnEntryReopensItWithoutReorderingOrStoringAStartFolder) {
    const QString first = makeFile("one/first.txt", "first file\n");
    const QString second = makeFile("two/second.txt", "second file\n");
    open(first);
    open(second);
    trigger("mnuFileItem");
    // A value that an ordinary open would replace, so finding it unchanged later shows that the
    // click took a different path.
    txt().setRightMargin(1000);

    // The second file was opened last, so the first one now sits in slot 2.
    click(2);

    EXPECT_EQ(txt().RightMargin(), 1000) << "the click does not reset the wrap margin";
    EXPECT_EQ(txt().Text(), QStringLiteral("first file\r\n"));
    EXPECT_EQ(currentFile(), first);
    EXPECT_EQ(editor().Caption(), QStringLiteral("Zendry: ") + first);
    EXPECT_EQ(slotTexts().mid(0, 3), (QStringList{second, first, kError}));
    EXPECT_EQ(startFolder(), file("two"));

    // A following Save writes the reopened file, in its own form.
    txt().setText("changed");
    save();
    EXPECT_EQ(readBytes(first), QByteArray("changed\n"));
}

TEST_F(RecentFiles, APathWithAnAmpersandReopensTheRightFile) {
    const QString path = makeFile("Tom & Jerry/a&b.txt", "cartoon\n");
    // The decoy has the path that remains when the ampersands are dropped, as a menu does with
    // mnemonics: "Tom & Jerry" leaves two spaces and "a&b" becomes "ab".
    makeFile("Tom  Jerry/ab.txt", "wrong file\n");
    open(path);
    trigger("mnuFileItem");

    EXPECT_EQ(slot(1).text(), path);
    click(1);

    EXPECT_EQ(txt().Text(), QStringLiteral("cartoon\r\n"));
    EXPECT_EQ(currentFile(), path);
}

TEST_F(RecentFiles, AnEntryWhoseFileWasDeletedChangesNothingAndStays) {
    const QString gone = makeFile("gone.txt");
    open(gone);
    open(makeFile("kept.txt", "kept\n"));
    ASSERT_TRUE(QFile::remove(gone));
    const Snapshot before = snapshot();

    click(2);

    expectUnchanged(before);
    EXPECT_TRUE(slot(2).isVisible());
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(RecentFiles, AFailedOpenOrSaveDoesNotPush) {
    open(makeFile("a.txt"));
    open(file("missing.txt"));
    txt().setText("x");
    // The folder was never created, so the save cannot write there.
    saveAs(file("no/folder/b.txt"));

    EXPECT_EQ(slotTexts().mid(0, 2), (QStringList{file("a.txt"), kError}));
}

} // namespace
