// The find dialog in a real editor window, driven by key and mouse events.
#include "find/FindDialogOwner.h"
#include "find/frmFind.h"
#include "support/EditorFixture.h"
#include "support/LongWorkWatch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Polls the event loop until the condition holds or five seconds pass.
template <class Condition> bool eventually(Condition condition) {
    // Returns false on timeout, so a condition that never comes true fails the calling check
    // instead of hanging the run.
    return QTest::qWaitFor(condition, 5000);
}

// Positions count characters of Text, where a line end takes two. EXPECT_EQ compares with the
// equality operator and prints through the stream operator below.
struct Selection {
    std::int64_t start, length;
    bool operator==(const Selection& other) const { return start == other.start && length == other.length; }
};
std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << '{' << s.start << ',' << s.length << '}';
}

// Drives the dialog as a user would and reads the outcome from three places: the document's text
// and selection, the status label, and the editor's findState, which outlives the dialog. The
// control helpers look the dialog up again on every call, so they keep working after it has been
// closed and reopened. They return null while no dialog is loaded, so a test has to call
// openFind() before it uses them.
class FindDialogTest : public testsupport::EditorTest {
protected:
    // Edit > Find.
    find::frmFind* openFind() {
        // With the dialog already open this runs the command again on the same dialog, which
        // restarts the search.
        editor().menuItem(QStringLiteral("mnuFind"))->trigger();
        return dialog();
    }
    // Null once the dialog is unloaded; a later opening gives a different object, so the pointer
    // should not be kept across a close.
    find::frmFind* dialog() { return find::LoadedFindDialog(editor()); }

    template <class Widget> Widget* control(const char* name) {
        find::frmFind* d = dialog();
        // Null too when the name exists but belongs to another widget class.
        return d ? d->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }
    QLineEdit* Text1() { return control<QLineEdit>("Text1"); }
    QLineEdit* Text2() { return control<QLineEdit>("Text2"); }
    QPushButton* cmdFind() { return control<QPushButton>("cmdFind"); }
    QPushButton* cmdcancel() { return control<QPushButton>("cmdcancel"); }
    QPushButton* Command2() { return control<QPushButton>("Command2"); }
    QCheckBox* chkCase() { return control<QCheckBox>("chkCase"); }
    QRadioButton* optUp() { return control<QRadioButton>("optDirection0"); }
    QRadioButton* optDown() { return control<QRadioButton>("optDirection1"); }
    QString status() { return control<QLabel>("Label2")->text(); }

    // The text goes in first because the selection's positions refer to it.
    void setDocument(const QString& text, std::int64_t selStart = 0, std::int64_t selLength = 0) {
        txt().setText(text);
        txt().setSelStart(selStart);
        txt().setSelLength(selLength);
    }
    Selection selection() { return {txt().SelStart(), txt().SelLength()}; }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Replaces the find-what box's text by typing, as a user would.
    void typeFindWhat(const QString& text) {
        // Backspace deletes the selected text, or does nothing in an empty box. Opening the dialog
        // may have filled the box from the document's selection, so plain typing could mix the
        // two.
        Text1()->selectAll();
        QTest::keyClick(Text1(), Qt::Key_Backspace);
        QTest::keyClicks(Text1(), text);
    }
};

TEST_F(FindDialogTest, FirstUseShowsTheDesignStateWithUpAndFocusInFindWhat) {
    find::frmFind* d = openFind();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(Text1()->text(), "");
    EXPECT_FALSE(cmdFind()->isEnabled());
    // Up is the initial direction, so a test that searches downwards has to click Down first.
    EXPECT_TRUE(optUp()->isChecked());
    EXPECT_FALSE(optDown()->isChecked());
    EXPECT_FALSE(chkCase()->isChecked());
    EXPECT_EQ(status(), "");
    EXPECT_EQ(Text2()->text(), "");
    EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == Text1(); }));
    // -1 marks the next search as a fresh one, which may match at the selection's own start.
    EXPECT_EQ(editor().findState.FindRestart, -1);
}

TEST_F(FindDialogTest, OpeningWithAWordSelectedFindsThatWordThenTheNext) {
    setDocument("one two one two", 4, 3);
    openFind();
    EXPECT_EQ(Text1()->text(), "two");
    EXPECT_TRUE(cmdFind()->isEnabled());
    click(optDown());
    ASSERT_TRUE(optDown()->isChecked());

    click(cmdFind());
    // A fresh search starts at the selection itself, position 4, and so finds the word already
    // selected. The next one continues from 4 + 1 = 5 and reaches the second \"two\" at 12.
    EXPECT_EQ(selection(), (Selection{4, 3}));
    EXPECT_EQ(status(), "Word found on line 1");
    click(cmdFind());
    EXPECT_EQ(selection(), (Selection{12, 3}));
    EXPECT_EQ(status(), "Word found on line 1");
    EXPECT_EQ(txt().Text(), "one two one two");
    EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == txt().widget(); }));
}

TEST_F(FindDialogTest, TypingClearsStatusAndEmptyingDisablesFindSoEnterDoesNothing) {
    setDocument("alpha beta");
    openFind();
    QTest::keyClicks(Text1(), "zz");
    EXPECT_TRUE(cmdFind()->isEnabled());
    QTest::keyClick(Text1(), Qt::Key_Return); // Enter presses Find while it is enabled
    // Finding nothing leaves a single space here, not an empty text, which lets the next step tell
    // a cleared status from an untouched one.
    EXPECT_EQ(status(), " ");
    EXPECT_EQ(editor().findState.FindText, "zz");

    // One character remains after this, so the status is cleared while Find is still enabled; the
    // second Backspace empties the box.
    QTest::keyClick(Text1(), Qt::Key_Backspace);
    EXPECT_EQ(status(), "");
    QTest::keyClick(Text1(), Qt::Key_Backspace);
    EXPECT_EQ(Text1()->text(), "");
    EXPECT_FALSE(cmdFind()->isEnabled());

    editor().findState.FindRestart = -1;
    QTest::keyClick(Text1(), Qt::Key_Return);
    // A Find would have stored the box's empty text here, as the one above stored \"zz\".
    EXPECT_EQ(editor().findState.FindText, "zz") << "no Find ran";
    EXPECT_EQ(editor().findState.FindRestart, -1);
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(dialog()->isVisible());
}

// A line break inside a paragraph is a line end of Text: it counts two in the positions and starts a line.
TEST_F(FindDialogTest, PositionsAndLinesCountALineBreakAsALineEnd) {
    setDocument(QStringLiteral("x\u2028find me\u2028and find"));
    ASSERT_EQ(txt().Text(), "x\r\nfind me\r\nand find");
    openFind();
    click(optDown());
    typeFindWhat("find");
    click(cmdFind());
    // \"x\" and its line end fill positions 0 to 2, so the first match is at 3. \"find me\" and
    // its line end take nine more, and \"and \" four, which puts the second at 16.
    EXPECT_EQ(selection(), (Selection{3, 4}));
    EXPECT_EQ(status(), "Word found on line 2");
    click(cmdFind());
    EXPECT_EQ(selection(), (Selection{16, 4}));
    EXPECT_EQ(txt().SelText(), "find");
    EXPECT_EQ(status(), "Word found on line 3");
}

TEST_F(FindDialogTest, WholeWordReportsItsOneBasedLine) {
    setDocument("first line\r\nsecond line\r\nthe word here");
    openFind();
    click(optDown());
    typeFindWhat("first");
    click(cmdFind());
    EXPECT_EQ(status(), "Word found on line 1");
    EXPECT_EQ(selection(), (Selection{0, 5}));

    typeFindWhat("word");
    click(cmdFind());
    EXPECT_EQ(status(), "Word found on line 3");
    // The first line takes 12 characters and the second 13, line ends included, so the third
    // starts at 25 and \"word\" stands four further on.
    EXPECT_EQ(selection(), (Selection{29, 4}));
}

TEST_F(FindDialogTest, ReplaceWithWhenNothingIsFoundSaysNotFoundAndLeavesTheDocument) {
    setDocument("alpha beta");
    openFind();
    QTest::keyClicks(Text1(), "zzz");
    QTest::keyClicks(Text2(), "new");
    // The caret is at 0 and the direction is Up, so the directional search has nowhere to go. With
    // no match and an empty selection there is nothing to replace.
    click(Command2());
    EXPECT_EQ(status(), "not found");
    EXPECT_EQ(txt().Text(), "alpha beta");
    EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == Text1(); }));
}

TEST_F(FindDialogTest, ReplaceWithReplacesTheUsersOwnSelectionAfterAFailedSearch) {
    setDocument("alpha beta gamma", 6, 4);
    openFind();
    typeFindWhat("zzz");
    QTest::keyClicks(Text2(), "X");
    // The failed search keeps the selection, so the replacement goes to \"beta\", 4 characters
    // from position 6, although the box asks for something else.
    click(Command2());
    EXPECT_EQ(txt().Text(), "alpha X gamma");
    EXPECT_EQ(status(), " ");
}

// The 13 selected characters are \"one two three\". Only the word at 4 is exchanged; the rest of
// the selection stays in the document.
TEST_F(FindDialogTest, ReplaceWithReplacesTheWholeWordFoundInsideTheUsersSelection) {
    // Up from the selection's start at 0 changes nothing, so the whole-word search looks inside it.
    setDocument("one two three four", 0, 13);
    openFind();
    typeFindWhat("two");
    QTest::keyClicks(Text2(), "2");
    click(Command2());
    EXPECT_EQ(txt().Text(), "one 2 three four");
    EXPECT_EQ(status(), "Word found on line 1");
}

TEST_F(FindDialogTest, ReplaceWithAfterADirectionalMatchReplacesIt) {
    setDocument("cat dog cat");
    openFind();
    click(optDown());
    typeFindWhat("cat");
    QTest::keyClicks(Text2(), "cow");
    click(Command2());
    // \"cow\" is as long as \"cat\", so the first replacement leaves the second \"cat\" at
    // position 8 for this press to find.
    click(Command2());
    EXPECT_EQ(txt().Text(), "cow dog cow");
}

// Replace With is never disabled, so it can search for the empty text: Up moves the caret back two.
TEST_F(FindDialogTest, ReplaceWithAnEmptyFindWhatBoxMovesTheCaretAndReplacesNothing) {
    setDocument("abcdef", 5);
    openFind();
    ASSERT_FALSE(cmdFind()->isEnabled());
    QTest::keyClicks(Text2(), "X");
    click(Command2());
    // The first place tried upwards from 5 is 5 - 2 = 3. The empty text matches there with length
    // 0, so no character is selected for replacing.
    EXPECT_EQ(selection(), (Selection{3, 0}));
    EXPECT_EQ(txt().Text(), "abcdef");
    EXPECT_EQ(status(), "not found");
}

TEST_F(FindDialogTest, ExitKeepsTextAndMatchCaseForTheNextOpening) {
    setDocument("some text");
    openFind();
    QTest::keyClicks(Text1(), "Needle");
    click(chkCase());
    QTest::keyClicks(Text2(), "replacement");
    // A QPointer turns null when its object is deleted, so the check after Exit holds whether the
    // dialog is deleted at once or merely hidden until later.
    QPointer<find::frmFind> first = dialog();
    click(cmdcancel());
    EXPECT_EQ(dialog(), nullptr) << "Exit unloads the dialog";
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_EQ(editor().findState.FindText, "Needle");
    EXPECT_EQ(editor().findState.FindMatchCase, 1);

    openFind();
    EXPECT_NE(dialog(), first.data());
    EXPECT_EQ(Text1()->text(), "Needle");
    EXPECT_TRUE(chkCase()->isChecked());
    EXPECT_TRUE(cmdFind()->isEnabled());
    // The replacement text is not carried over from one opening to the next, unlike the sought
    // text and the match-case setting.
    EXPECT_EQ(Text2()->text(), "") << "loaded afresh";
    EXPECT_EQ(status(), "");
}

TEST_F(FindDialogTest, EscPressesExit) {
    openFind();
    QTest::keyClicks(Text1(), "typed");
    QTest::keyClick(Text1(), Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);
    // No Find ran before, so it is Exit itself that stored the text.
    EXPECT_EQ(editor().findState.FindText, "typed");
}

TEST_F(FindDialogTest, DirectionSurvivesReopening) {
    openFind();
    click(optDown());
    EXPECT_EQ(editor().findState.FindDirection, 1);
    click(cmdcancel());
    openFind();
    EXPECT_TRUE(optDown()->isChecked());
    click(optUp());
    // The second half closes the window instead of pressing Exit, so the direction has to survive
    // both ways of leaving.
    dialog()->windowHandle()->close();
    openFind();
    EXPECT_TRUE(optUp()->isChecked());
}

// Unlike Exit, closing the window does not store what stands in the box: text typed since the last
// Find is dropped, and the next opening shows the text that Find used.
TEST_F(FindDialogTest, CloseBoxKeepsWhatTheLastFindStored) {
    setDocument("abc abcdef");
    openFind();
    QTest::keyClicks(Text1(), "abc");
    click(cmdFind());
    QTest::keyClicks(Text1(), "def"); // typed after the last Find
    // Kept in a local because dialog() gives null as soon as the window has closed.
    find::frmFind* d = dialog();
    ASSERT_TRUE(d->windowHandle()->close());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(editor().findState.FindText, "abc");
    EXPECT_EQ(editor().findState.FindMatchCase, 0);

    openFind();
    EXPECT_EQ(Text1()->text(), "abc");
    EXPECT_FALSE(chkCase()->isChecked());
}

TEST_F(FindDialogTest, MatchCaseClickIsStoredAtOnce) {
    openFind();
    click(chkCase());
    EXPECT_EQ(editor().findState.FindMatchCase, 1);
    // Closing the window stores nothing from the find-what box, so this way out shows that the
    // click alone recorded the setting.
    dialog()->windowHandle()->close();
    openFind();
    EXPECT_TRUE(chkCase()->isChecked());
    click(chkCase());
    EXPECT_EQ(editor().findState.FindMatchCase, 0);
}

TEST_F(FindDialogTest, FindCommandWhileOpenKeepsTheDialogAndRestartsTheSearch) {
    setDocument("ab ab ab");
    openFind();
    click(optDown());
    QTest::keyClicks(Text1(), "ab");
    click(cmdFind());
    click(cmdFind());
    // The first Find matches at 0 and the second continues from 1, reaching the occurrence at 3.
    EXPECT_EQ(selection(), (Selection{3, 2}));
    find::frmFind* d = dialog();

    // With the match still selected the command fills in the same text: no change, so the status stays.
    openFind();
    EXPECT_EQ(dialog(), d);
    EXPECT_TRUE(optDown()->isChecked());
    EXPECT_EQ(status(), "Word found on line 1");
    EXPECT_EQ(editor().findState.FindRestart, -1);
    click(cmdFind());
    // Starting afresh at 3 matches there again, where a continuing search would begin at 4 and go
    // on to 6.
    EXPECT_EQ(selection(), (Selection{3, 2})) << "a fresh search finds the selected text itself";
}

TEST_F(FindDialogTest, EditorStaysUsableWhileTheDialogIsOpen) {
    // The document starts empty so that its text afterwards is exactly what was typed.
    setDocument("");
    openFind();
    QTest::keyClicks(txt().widget(), "typed");
    EXPECT_EQ(txt().Text(), "typed");
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(FindDialogTest, EndingTheProgramUnloadsAndDestroyingTheEditorDeletesTheDialog) {
    openFind();
    QPointer<find::frmFind> d = dialog();
    editor().close();
    // Either outcome passes here, deleted or just hidden. After the editor's destruction the check
    // is stricter: the dialog must already be gone, with no events processed in between. It has no
    // parent widget, so Qt's ownership would not delete it along with the editor.
    EXPECT_FALSE(d && d->isVisible());

    restart();
    openFind();
    d = dialog();
    editor_.reset();
    EXPECT_TRUE(d.isNull());
}

// A long document: a word beyond character 32,767 is found, selected and reported on its true line, and
// repeated Down searches walk every occurrence to the end.
class LargeDocumentFindTest : public FindDialogTest {
protected:
    void SetUp() override {
        FindDialogTest::SetUp();
        int line = 0;
        // The targets lie on both sides of character 32,767, with one just below it.
        for (const int target : {1000, 32760, 50000, 90000, 99990}) {
            // A filler line is at most 27 characters here, so stopping within 40 of the target
            // never overshoots it. The spaces added next close the gap, and each needle starts
            // exactly at its target.
            while (text.size() + 40 < target)
                text += QStringLiteral("filler words on line %1\r\n").arg(++line);
            text += QString(target - text.size(), QLatin1Char(' '));
            positions.push_back(text.size());
            // The trailing space keeps the needle a separate word when filler text follows it.
            text += QStringLiteral("needle ");
        }
        text += QStringLiteral("\r\ntail");
        // Checks the padding arithmetic, which the tests that name position 90000 rely on.
        ASSERT_EQ(positions[3], 90000);
        ASSERT_GE(text.size(), 100000);
        setDocument(text);
    }
    // 1-based line of Text that holds the position.
    int lineOf(qsizetype position) const { return int(QStringView(text).left(position).count(u"\r\n")) + 1; }

    QString text;
    // Start of each needle, in ascending order; the Down test walks it forwards and the Up test
    // backwards.
    std::vector<qsizetype> positions;
};

TEST_F(LargeDocumentFindTest, WordAtCharacter90000IsFoundSelectedAndReportedOnItsLine) {
    // Starting here leaves the needles at 1000, 32760 and 50000 behind, so the first match
    // downwards is the one at 90000.
    txt().setSelStart(60000);
    openFind();
    click(optDown());
    QTest::keyClicks(Text1(), "needle");
    click(cmdFind());
    EXPECT_EQ(selection(), (Selection{90000, 6}));
    EXPECT_EQ(txt().SelText(), "needle");
    EXPECT_GT(lineOf(90000), 1000);
    EXPECT_EQ(status(), QStringLiteral("Word found on line %1").arg(lineOf(90000)));
}

TEST_F(LargeDocumentFindTest, RepeatedDownSearchesWalkEveryOccurrenceToTheEnd) {
    openFind();
    click(optDown());
    QTest::keyClicks(Text1(), "needle");
    for (qsizetype position : positions) {
        click(cmdFind());
        EXPECT_EQ(selection(), (Selection{position, 6}));
        EXPECT_EQ(status(), QStringLiteral("Word found on line %1").arg(lineOf(position)));
    }
    click(cmdFind());
    EXPECT_EQ(selection(), (Selection{positions.back(), 6})) << "no occurrence after the last";
    // The failed search records the selection it started from, which is still the last match.
    EXPECT_EQ(editor().findState.LastFindStart, positions.back());
}

TEST_F(LargeDocumentFindTest, UpSearchesWalkBackFromTheEnd) {
    txt().setSelStart(txt().TextLength());
    openFind();
    // The upper-case text also shows that case is ignored while Match Case is off.
    QTest::keyClicks(Text1(), "NEEDLE");
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        click(cmdFind());
        EXPECT_EQ(selection(), (Selection{*it, 6}));
    }
}

// A search that runs long shows its progress in the editor's title and lets no key reach the document; the
// outcome is the one the same search has when it ends at once, showing nothing. The fixture makes every
// search long at once.
TEST_F(LargeDocumentFindTest, ALongSearchShowsItsProgressInTheTitleAndChangesNoOutcome) {
    struct Case {
        const char* name;
        bool down;
        const char* sought;
        bool replace;
    };
    const Case cases[] = {{"found at the end", true, "tail", false},
                          {"nowhere, downwards", true, "absent", false},
                          {"nowhere, upwards", false, "absent", false},
                          {"replaced at the end", true, "tail", true}};
    struct Outcome {
        Selection selection;
        QString status;
        QString text;
        QString midway; // the title while the search ran, if anything ran meanwhile
    };
    openFind();
    const auto run = [&](const Case& c, bool longAtOnce) {
        // Every run starts from the full text, since the last case changes it. TextLength() is
        // read before the text is put back, and still gives the right end because \"TAIL\" is as
        // long as the \"tail\" it replaces.
        setDocument(text, c.down ? 0 : txt().TextLength());
        (c.down ? optDown() : optUp())->setChecked(true);
        Text1()->setText(QLatin1String(c.sought));
        Text2()->setText(QStringLiteral("TAIL"));
        Outcome outcome;
        {
            // The watch lives just for this block, so the title is checked after it has gone. Its
            // midway title has to be read before the block ends.
            testsupport::LongWorkWatch watch(&editor(), longAtOnce);
            if (longAtOnce)
                watch.typeInto(txt().widget());
            (c.replace ? Command2() : cmdFind())->click();
            outcome.midway = watch.midway();
        }
        EXPECT_EQ(editor().windowTitle(), editor().Caption()) << c.name;
        // Lets keys still waiting in the event queue arrive before the text is read; otherwise a
        // late one would go unnoticed.
        QCoreApplication::processEvents();
        outcome.selection = selection();
        outcome.status = status();
        outcome.text = txt().Text();
        return outcome;
    };
    for (const Case& c : cases) {
        // The quick run is the reference for the slow one, so the test needs no expected positions
        // or messages of its own.
        const Outcome quick = run(c, false);
        EXPECT_EQ(quick.midway, QString()) << c.name << ": nothing runs in between";
        const Outcome slow = run(c, true);
        EXPECT_TRUE(slow.midway.startsWith(QStringLiteral("Finding ")))
            << c.name << ": " << slow.midway.toStdString();
        EXPECT_TRUE(slow.midway.endsWith(editor().Caption())) << c.name;
        EXPECT_EQ(slow.selection, quick.selection) << c.name;
        EXPECT_EQ(slow.status, quick.status) << c.name;
        EXPECT_EQ(slow.text, quick.text) << c.name << ": no key typed meanwhile";
    }
}

} // namespace

namespace {

// A line edit's own limit would cut a long selection short before the search sees it.
TEST_F(FindDialogTest, ALongSelectionReachesTheFindWhatBoxWhole) {
    // QLineEdit holds 32767 characters by default, so 40000 would be cut unless the limit is
    // raised.
    const QString word = QString(40000, QLatin1Char('w'));
    setDocument(QStringLiteral("a ") + word + QStringLiteral(" b"), 2, word.size());
    ASSERT_NE(openFind(), nullptr);
    EXPECT_EQ(Text1()->text().size(), word.size());
    // Opening the dialog does not fill the replacement box, so its limit is tested by setting the
    // text directly.
    Text2()->setText(word);
    EXPECT_EQ(Text2()->text().size(), word.size());
}

} // namespace
