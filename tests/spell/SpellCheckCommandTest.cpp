// The spell-check command: the round trip of the document's text through "Word.Basic".
#include "SpellFixture.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/MessageBox.h"
#include "support/LongWorkWatch.h"

#include <QAction>
#include <QCoreApplication>
#include <QTextEdit>

namespace spelltest {
namespace {

using platform::SpellingAction;

// Goes through the menu entry, as a user would. The tests look at the results straight after it,
// so the command must have finished its work when the trigger returns.
void runSpellCheck(app::frmEditor& editor) {
    editor.menuItem(QStringLiteral("mnuSpellCheck"))->trigger();
}

struct ReturnedCase {
    const char* name;
    QString returned; // what Selection gives back
    QString text;     // the editor's Text afterwards
};

void PrintTo(const ReturnedCase& c, std::ostream* os) {
    *os << c.name;
}

class ReturnedText : public SpellTest, public ::testing::WithParamInterface<ReturnedCase> {};

TEST_P(ReturnedText, ReplacesTheDocumentWithEveryCrAsCrLf) {
    const ReturnedCase& c = GetParam();
    // The script has to be in place before the command runs, because the command asks for its
    // automation object then. The old text shares nothing with the returned ones, so a leftover
    // would show.
    scriptWordBasic(c.returned);
    editor().txtEdit().setText(QStringLiteral("the old text"));

    runSpellCheck(editor());

    EXPECT_EQ(editor().txtEdit().Text(), c.text);
    EXPECT_TRUE(boxes->shown.empty());
}

const QString kLongLine(40000, QLatin1Char('x'));

// One CR at the very end is dropped and each remaining one becomes CR LF. So "one" CR CR loses its
// last CR and becomes "one" CR LF, and "a" CR "b" CR CR "c" CR keeps its empty line, because just
// the CR after "c" goes. A lone CR therefore leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReturnedText,
    ::testing::Values(
        ReturnedCase{"NoCr", QStringLiteral("just one line"), QStringLiteral("just one line")},
        ReturnedCase{"SingleCrLeavesTheEditorEmpty", QStringLiteral("\r"), QString()},
        ReturnedCase{"OneFinalCrIsDropped", QStringLiteral("one\rtwo\r"), QStringLiteral("one\r\ntwo")},
        ReturnedCase{"TwoFinalCrsKeepOneLineEnd", QStringLiteral("one\r\r"), QStringLiteral("one\r\n")},
        // The command hands over "a" CR LF LF "b"; the control reads the lone LF as a line end.
        ReturnedCase{"CrFollowedByLf", QStringLiteral("a\r\nb\r"), QStringLiteral("a\r\n\r\nb")},
        ReturnedCase{"LineOf40000Characters", kLongLine + QStringLiteral("\rend\r"),
                     kLongLine + QStringLiteral("\r\nend")},
        ReturnedCase{"ManyLines", QStringLiteral("a\rb\r\rc\r"), QStringLiteral("a\r\nb\r\n\r\nc")}),
    [](const ::testing::TestParamInfo<ReturnedCase>& info) { return std::string(info.param.name); });

using SpellCheckCommand = SpellTest;

TEST_F(SpellCheckCommand, MakesTheCallsInOrderWithTheDocumentsText) {
    scriptWordBasic(QStringLiteral("x\r"));
    editor().txtEdit().setText(QStringLiteral("line one\r\nline two"));

    runSpellCheck(editor());

    EXPECT_EQ(progIds, std::vector<QString>({"Word.Basic"}));
    // The order matters: the text is selected after the spelling step, since Selection returns
    // what is selected at that time, and the service is closed last, once the corrected text has
    // been fetched.
    EXPECT_EQ(calls->calls, std::vector<QString>({"FileNew", "Insert", "ToolsSpelling", "EditSelectAll",
                                                  "Selection", "FileExit"}));
    // The document goes out with its line ends as CR LF although the answer uses a bare CR, so the
    // two directions are not converted alike.
    EXPECT_EQ(calls->inserted, QStringLiteral("line one\r\nline two"));
    EXPECT_EQ(calls->exitOption, 2);
}

// A line break inside a paragraph goes out as the CR LF that Text shows, and the corrected text comes back
// with the caret at its start.
TEST_F(SpellCheckCommand, ALineBreakGoesOutAsCrLfAndTheResultShowsFromItsStart) {
    scriptWordBasic(QStringLiteral("line one\rline too\r"));
    platform::RichTextBox& txt = editor().txtEdit();
    // U+2028 breaks the line without ending the paragraph.
    txt.setText(QStringLiteral("line one\u2028line too"));
    // Starts the caret at the end, so that finding it at 0 afterwards shows that the command moved
    // it.
    txt.setSelStart(txt.TextLength());

    runSpellCheck(editor());

    EXPECT_EQ(calls->inserted, QStringLiteral("line one\r\nline too"));
    EXPECT_EQ(txt.Text(), QStringLiteral("line one\r\nline too"));
    EXPECT_EQ(txt.SelStart(), 0);
    EXPECT_EQ(txt.SelLength(), 0);
}

TEST_F(SpellCheckCommand, FormattingIsGoneAfterwards) {
    platform::RichTextBox& txt = editor().txtEdit();
    txt.setText(QStringLiteral("plain"));
    txt.setSelStart(0);
    txt.setSelLength(txt.TextLength());
    // The default colour is taken from the control itself, so the test does not depend on what
    // that colour is.
    const auto plainColor = txt.SelColor();
    txt.setText(QStringLiteral("bold red centred\r\nsecond"));
    txt.setSelStart(0);
    txt.setSelLength(txt.TextLength());
    txt.setSelBold(true);
    txt.setSelItalic(true);
    txt.setSelColor(0x0000FF);
    txt.setSelAlignment(platform::rtfCenter);
    // Returns the very same words, so that a difference afterwards can come from the formatting
    // alone.
    scriptWordBasic(QStringLiteral("bold red centred\rsecond\r"));

    runSpellCheck(editor());

    // The selection is set again because the replaced text does not keep it, and the properties
    // below answer for the selected range; both lines have to be covered.
    txt.setSelStart(0);
    txt.setSelLength(txt.TextLength());
    EXPECT_EQ(txt.Text(), QStringLiteral("bold red centred\r\nsecond"));
    EXPECT_EQ(txt.SelBold(), platform::Tristate(false));
    EXPECT_EQ(txt.SelItalic(), platform::Tristate(false));
    EXPECT_EQ(txt.SelColor(), plainColor);
    EXPECT_EQ(txt.SelAlignment(), std::optional<int>(platform::rtfLeft));
}

QStringList recentFiles(app::frmEditor& editor) {
    QStringList entries;
    // The menu entries count from 1, with six places as in the stored list of recent files.
    for (int i = 1; i <= 6; ++i)
        entries << editor.menuItem(QStringLiteral("mnuMRU%1").arg(i))->text();
    return entries;
}

TEST_F(SpellCheckCommand, LeavesTitleCurrentFileAndRecentFilesAlone) {
    scriptWordBasic(QStringLiteral("new\r"));
    // Makes the list of recent files non-empty by letting the menus take up one file before the
    // current one is changed to another.
    editor().document.CurrentFile = QStringLiteral("/tmp/older.txt");
    editor().upDmenus();
    editor().document.CurrentFile = QStringLiteral("/tmp/notes.txt");
    editor().setCaption(QStringLiteral("Zendry: /tmp/notes.txt"));
    const QString caption = editor().Caption();
    const QStringList recent = recentFiles(editor());
    // A precondition: if the list were still empty, comparing it before and after would prove
    // nothing.
    ASSERT_TRUE(recent.contains(QStringLiteral("/tmp/older.txt")));

    runSpellCheck(editor());

    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("new"));
    EXPECT_EQ(editor().Caption(), caption);
    EXPECT_EQ(editor().document.CurrentFile, QStringLiteral("/tmp/notes.txt"));
    EXPECT_EQ(recentFiles(editor()), recent);
}

// A long check shows its progress in the editor's title, also while the user is asked, and lets no key into
// the document; what comes back is the corrected text. The fixture makes every step long at once.
// A long check shows its progress in the editor's title, also while the user is asked, and lets no key into
// the document; what comes back is the corrected text. The fixture makes every step long at once.
TEST_F(SpellCheckCommand, ALongCheckShowsItsProgressInTheTitleAndLetsNoKeyIn) {
    // A line has 24 characters with its CR LF, so each filler is 240000 characters and the two
    // wrong words sit in the middle of about 480000. The filler is spelled correctly, which leaves
    // exactly two questions.
    const QString filler = QStringLiteral("the cat sat on the mat\r\n").repeated(10000);
    const QString original = filler + QStringLiteral("a speling mistak\r\n") + filler;
    editor().txtEdit().setText(original);
    QString whenAsked, textWhenAskedAgain;
    // The answers are used in the order they are queued. They write to local variables by
    // reference, which holds because they run inside the command, while this test is still on the
    // stack.
    user->answers.push_back([&](const platform::SpellingQuestion&) {
        whenAsked = editor().windowTitle();
        // Types while the question is open. Had a key been let in, the text read at the second
        // question would differ from the original.
        testsupport::LongWorkWatch::typeInto(editor().txtEdit().widget());
        return platform::SpellingAnswer{SpellingAction::Change, QStringLiteral("spelling")};
    });
    user->answers.push_back([&](const platform::SpellingQuestion&) {
        // Also shows that the first correction is not yet in the editor: the document stays as it
        // was until the whole check is done.
        textWhenAskedAgain = editor().txtEdit().Text();
        return platform::SpellingAnswer{SpellingAction::Change, QStringLiteral("mistake")};
    });
    QString midway;
    {
        // The watch is confined to this block, so the title it caught has to be copied out before
        // the block ends.
        testsupport::LongWorkWatch watch(&editor());
        watch.typeInto(editor().txtEdit().widget());
        runSpellCheck(editor());
        midway = watch.midway();
    }
    // Delivers what is still waiting in the event queue, so that a key merely held back during the
    // check would reach the document now and fail the comparison below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(midway.startsWith(QStringLiteral("Checking "))) << midway.toStdString();
    EXPECT_TRUE(whenAsked.startsWith(QStringLiteral("Checking "))) << whenAsked.toStdString();
    EXPECT_EQ(editor().windowTitle(), editor().Caption());
    // Compared inside EXPECT_TRUE so that a failure prints this short message and not two texts of
    // nearly half a million characters.
    EXPECT_TRUE(textWhenAskedAgain == original) << "no key typed meanwhile";
    EXPECT_EQ(editor().txtEdit().Text(), filler + QStringLiteral("a spelling mistake\r\n") + filler);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("The spelling check is complete."));
}

struct CreationCase {
    const char* name;
    int number;
    QString description;
    // The number's sign takes the place directly after "Error": a space for 429, the minus itself
    // for a negative number. The description follows on a line of its own.
    QString prompt;
};

void PrintTo(const CreationCase& c, std::ostream* os) {
    *os << c.name;
}

class CreationFailure : public SpellTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(CreationFailure, ShowsTheNumberAndDescriptionAndChangesNothing) {
    const CreationCase& c = GetParam();
    // The case is captured by value although c is a reference, so the factory keeps its own copy.
    // The return type must be written out, since a body that just throws would be deduced as
    // returning void.
    factory = [this, c](const QString& progId) -> std::unique_ptr<platform::AutomationObject> {
        progIds.push_back(progId);
        throw platform::Failure(c.number, c.description);
    };
    editor().txtEdit().setText(QStringLiteral("unchanged"));

    runSpellCheck(editor());

    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, c.prompt);
    EXPECT_EQ(boxes->shown[0].style, platform::vbOKOnly);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("unchanged"));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, CreationFailure,
    ::testing::Values(CreationCase{"NonNegativeNumberWithALeadingSpace", 429, QStringLiteral("Nothing here."),
                                   QStringLiteral("Error 429 opening Word.\r\nNothing here.")},
                      CreationCase{"NegativeNumberWithItsSignAndNoSpace", -2147221005,
                                   QStringLiteral("Invalid class string"),
                                   QStringLiteral("Error-2147221005 opening Word.\r\nInvalid class string")}),
    [](const ::testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

TEST_F(SpellCheckCommand, NoDictionaryReachableShowsTheExactBoxAndMakesNoCall) {
    languages = {QStringLiteral("zz_ZZ")}; // the real service, with no dictionary for its language
    editor().txtEdit().setText(QStringLiteral("Teh document\r\nstays"));

    runSpellCheck(editor());

    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt,
              QStringLiteral("Error 429 opening Word.\r\nNo spelling dictionary is installed for zz_ZZ."));
    EXPECT_EQ(boxes->shown[0].style, platform::vbOKOnly);
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("Teh document\r\nstays"));
    // The failure comes before a word is looked at, so the user must not have been asked anything.
    EXPECT_TRUE(user->asked.empty());
}

// The parameter names the call that fails, so one test body covers a failure at each step of the
// sequence.
class LaterFailure : public SpellTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LaterFailure, ClosesTheServiceNamesTheFailureAndLeavesTheDocument) {
    scriptWordBasic(QStringLiteral("changed\r"), QString::fromLatin1(GetParam()));
    editor().txtEdit().setText(QStringLiteral("as it was"));

    runSpellCheck(editor());

    // Holds even when FileExit is the call that fails. The corrected text has been fetched by
    // then, so the document may be replaced only after the service has closed without error.
    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("as it was"));
    // Guards the next line, since back() on an empty list is undefined.
    ASSERT_FALSE(calls->calls.empty());
    // The service is closed after a failure at an earlier step too; otherwise it would be left
    // open with the unfinished document.
    EXPECT_EQ(calls->calls.back(), QStringLiteral("FileExit"));
    EXPECT_EQ(calls->exitOption, 2);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("Error 4605 during the spelling check.\r\n") +
                                          ScriptedWordBasic::failureDescription());
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Zendry"));
    // The failure has to be dealt with inside the command; an error that escaped it must not bring
    // the program down.
    EXPECT_EQ(programEnds, 0);

    // The program goes on: the next check runs normally.
    scriptWordBasic(QStringLiteral("next\r"));
    runSpellCheck(editor());
    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("next"));
}

INSTANTIATE_TEST_SUITE_P(AtEachCall, LaterFailure,
                         ::testing::Values("FileNew", "Insert", "ToolsSpelling", "EditSelectAll", "Selection",
                                           "FileExit"));

TEST_F(SpellCheckCommand, WithoutAnAutomationFactoryTheObjectCannotBeCreated) {
    // Sets up just the message boxes and leaves the other services at their defaults, so there is
    // nothing that could create the object. The outcome is the same number 429 as for a failed
    // creation, not a crash.
    app::EditorServices services;
    services.messageBoxes = boxes;
    app::frmEditor bare(std::move(services));
    bare.txtEdit().setText(QStringLiteral("kept"));

    runSpellCheck(bare);

    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt,
              QStringLiteral("Error 429 opening Word.\r\nActiveX component can't create object"));
    EXPECT_EQ(bare.txtEdit().Text(), QStringLiteral("kept"));
}

TEST_F(SpellCheckCommand, RealDictionaryCorrectsTheDocument) {
    // The two misspellings differ in case and are asked about separately, so each needs its own
    // answer, in the order of the text. Words spelled correctly raise no question, which is why
    // two answers are enough.
    editor().txtEdit().setText(QStringLiteral("Teh cat sat\r\non teh mat."));
    user->chooseSuggestion(QStringLiteral("The"));
    user->chooseSuggestion(QStringLiteral("the"));

    runSpellCheck(editor());

    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("The cat sat\r\non the mat."));
    EXPECT_EQ(user->asked.size(), 2u);
    ASSERT_EQ(user->chosenRanks.size(), 2u);
    EXPECT_GE(user->chosenRanks[0], 0);
    EXPECT_GE(user->chosenRanks[1], 0);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].prompt, QStringLiteral("The spelling check is complete."));
}

TEST_F(SpellCheckCommand, CancelledCheckStillBringsBackTheCorrectionsMade) {
    editor().txtEdit().setText(QStringLiteral("Teh cat sat on teh mat."));
    // The first word is corrected before the second question is cancelled. Cancelling stops the
    // check but is not an undo: "The" is brought back and the second "teh" stays as typed.
    user->answer(SpellingAction::Change, QStringLiteral("The"));
    user->answer(SpellingAction::Cancel);

    runSpellCheck(editor());

    EXPECT_EQ(editor().txtEdit().Text(), QStringLiteral("The cat sat on teh mat."));
    // The box announcing a complete check must not appear here, as the check was broken off.
    EXPECT_TRUE(boxes->shown.empty());
}

} // namespace
} // namespace spelltest
