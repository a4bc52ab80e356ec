// The spelling service behind "Word.Basic", over the real English dictionary, with a scripted user.
#include "SpellFixture.h"

#include "platform/runtime/Failure.h"
#include "platform/runtime/MessageBox.h"
#include "platform/spelling/SpellDictionary.h"

#include <QFile>

namespace spelltest {
namespace {

using platform::SpellingAction;

// Runs one check over text (CR LF line ends, as the editor hands it over) and returns what Selection gives.
QString checkText(platform::AutomationObject& service, const QString& text) {
    // The order matters: Insert fails without a document, Selection is empty until EditSelectAll,
    // and calls after FileExit fail, so the text is read before the exit.
    service.FileNew();
    service.Insert(text);
    service.ToolsSpelling();
    service.EditSelectAll();
    const QString selection = service.Selection();
    service.FileExit(2);
    return selection;
}

// Prompt and title must match in the same box. A run the user cancels ends without this message,
// which is how the tests tell the two endings apart.
bool completionShown(const testsupport::RecordingMessageBoxes& boxes) {
    for (const auto& box : boxes.shown)
        if (box.prompt == QLatin1String("The spelling check is complete.") &&
            box.title == QLatin1String("Zendry"))
            return true;
    return false;
}

using SpellingService = SpellTest;

TEST_F(SpellingService, ChangeToTheSuggestionChosenWhereverItRanks) {
    auto service = createService();
    user->chooseSuggestion(QStringLiteral("The"));

    // The expected text has one "\r" more than the input: the document closes with a paragraph
    // mark of its own.
    EXPECT_EQ(checkText(*service, QStringLiteral("Teh cat sat")), QStringLiteral("The cat sat\r"));
    ASSERT_EQ(user->asked.size(), 1u);
    EXPECT_EQ(user->asked[0].word, QStringLiteral("Teh"));
    EXPECT_EQ(user->asked[0].language, QStringLiteral("en_US"));
    // Asserted, not expected, because the next line indexes the vector.
    ASSERT_EQ(user->chosenRanks.size(), 1u);
    EXPECT_GE(user->chosenRanks[0], 0) << "\"The\" is not among the suggestions";
    EXPECT_TRUE(completionShown(*boxes));
}

// One scripted run: the answers are used up in order, and a question beyond them is cancelled by
// ScriptedUser. An unexpected extra question therefore shows in both the question count and the
// missing completion message.
struct AnswerCase {
    const char* name;
    QString text;
    std::vector<std::pair<SpellingAction, QString>> answers;
    QString selection;
    size_t questions;
    bool complete;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through WithParamInterface because SpellTest already brings in the
// GoogleTest base class, which TestWithParam would add a second time.
class SpellingAnswers : public SpellTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SpellingAnswers, CorrectTheScratchTextAsAnswered) {
    const AnswerCase& c = GetParam();
    for (const auto& [action, replacement] : c.answers)
        user->answer(action, replacement);
    auto service = createService();

    EXPECT_EQ(checkText(*service, c.text), c.selection);
    EXPECT_EQ(user->asked.size(), c.questions);
    EXPECT_EQ(completionShown(*boxes), c.complete);
}

// Holds "Teh", "teh" and "Teh" over two paragraphs, so answering each occurrence by itself takes
// three questions.
const QString kTwice = QStringLiteral("Teh cat and teh dog.\r\nTeh end");

// Repeated answers match the exact spelling: in "Teh cat, Teh dog, teh mouse", ChangeAll corrects
// both capitalised words from one question, and the lower-case "teh" raises the second. Cancel at
// the second question of kTwice keeps the first "The" and leaves the rest as typed. Deleting a
// word leaves the spaces on both sides, hence the double space in "a cat  sat".
INSTANTIATE_TEST_SUITE_P(
    Answers, SpellingAnswers,
    ::testing::Values(
        AnswerCase{"IgnoreLeavesEachOccurrenceToItsOwnQuestion",
                   kTwice,
                   {{SpellingAction::Ignore, {}}, {SpellingAction::Ignore, {}}, {SpellingAction::Ignore, {}}},
                   QStringLiteral("Teh cat and teh dog.\rTeh end\r"),
                   3,
                   true},
        AnswerCase{"IgnoreAllAsksOnceAndLeavesEveryOccurrence",
                   QStringLiteral("Teh cat, Teh dog.\r\nTeh end"),
                   {{SpellingAction::IgnoreAll, {}}},
                   QStringLiteral("Teh cat, Teh dog.\rTeh end\r"),
                   1,
                   true},
        AnswerCase{"ChangeCorrectsOnlyTheOccurrenceAsked",
                   kTwice,
                   {{SpellingAction::Change, QStringLiteral("The")},
                    {SpellingAction::Ignore, {}},
                    {SpellingAction::Change, QStringLiteral("The")}},
                   QStringLiteral("The cat and teh dog.\rThe end\r"),
                   3,
                   true},
        AnswerCase{"ChangeAllCorrectsTheSameWordLaterWithoutAsking",
                   QStringLiteral("Teh cat, Teh dog, teh mouse"),
                   {{SpellingAction::ChangeAll, QStringLiteral("The")},
                    {SpellingAction::Change, QStringLiteral("the")}},
                   QStringLiteral("The cat, The dog, the mouse\r"),
                   2,
                   true},
        AnswerCase{"CancelKeepsTheCorrectionsMadeSoFar",
                   kTwice,
                   {{SpellingAction::Change, QStringLiteral("The")}, {SpellingAction::Cancel, {}}},
                   QStringLiteral("The cat and teh dog.\rTeh end\r"),
                   2,
                   false},
        AnswerCase{"ChangeToNothingDeletesTheWord",
                   QStringLiteral("a cat xqzzy sat"),
                   {{SpellingAction::Change, QString()}},
                   QStringLiteral("a cat  sat\r"),
                   1,
                   true},
        AnswerCase{"CorrectTextAsksNothingAndChangesNothing",
                   QStringLiteral("The cat sat on the mat.\r\nIt didn't move."),
                   {},
                   QStringLiteral("The cat sat on the mat.\rIt didn't move.\r"),
                   0,
                   true},
        AnswerCase{"NumbersAndWordsWithDigitsAreNotChecked",
                   QStringLiteral("Room 101, 3.14159, 1,000 and mp3xq"),
                   {},
                   QStringLiteral("Room 101, 3.14159, 1,000 and mp3xq\r"),
                   0,
                   true},
        AnswerCase{"EmptyTextIsOnlyTheClosingParagraphMark", QString(), {}, QStringLiteral("\r"), 0, true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(SpellingService, TheQuestionShowsTheSentenceAsCorrectedSoFar) {
    user->answer(SpellingAction::Change, QStringLiteral("The"));
    user->answer(SpellingAction::Ignore);
    auto service = createService();

    checkText(*service, QStringLiteral("First one. Teh cat sat on teh mat. Last one."));

    ASSERT_EQ(user->asked.size(), 2u);
    // The context is the one sentence around the word, without "First one." or "Last one.", and
    // wordStart counts from the start of that sentence, not of the text.
    EXPECT_EQ(user->asked[0].context, QStringLiteral("Teh cat sat on teh mat."));
    EXPECT_EQ(user->asked[0].wordStart, 0);
    // The first correction already shows here, while the second word is still as typed. It starts
    // at index 15, after "The cat sat on ".
    EXPECT_EQ(user->asked[1].context, QStringLiteral("The cat sat on teh mat."));
    EXPECT_EQ(user->asked[1].context.mid(user->asked[1].wordStart, 3), QStringLiteral("teh"));
}

TEST_F(SpellingService, AddToDictionaryHoldsForTheRunAndTheNextOne) {
    user->answer(SpellingAction::AddToDictionary);
    {
        // The inner block destroys this service before the next is created, so the second run can
        // know the word only from what was stored. The single question also shows that the second
        // "Zendryx" in the same text passes.
        auto service = createService();
        EXPECT_EQ(checkText(*service, QStringLiteral("Zendryx met Zendryx.")),
                  QStringLiteral("Zendryx met Zendryx.\r"));
    }
    ASSERT_EQ(user->asked.size(), 1u);

    auto nextRun = createService();
    checkText(*nextRun, QStringLiteral("Zendryx again"));
    EXPECT_EQ(user->asked.size(), 1u) << "the added word was flagged again";

    // The personal list lies in the test's own config folder, never the user's.
    QFile list(personalWordList());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("Zendryx"));
}

TEST_F(SpellingService, IgnoreAllLastsOnlyForItsRun) {
    user->answer(SpellingAction::IgnoreAll);
    // The temporary service lives only until the end of this statement. The next one starts
    // without the ignored word and asks again, which brings the shared user's total to two.
    checkText(*createService(), QStringLiteral("Xqzzy"));
    user->answer(SpellingAction::Ignore);
    checkText(*createService(), QStringLiteral("Xqzzy"));
    EXPECT_EQ(user->asked.size(), 2u);
}

TEST_F(SpellingService, LineEndsBecomeCrOnTheWayInAndSelectionIsEmptyUntilSelectAll) {
    auto service = createService();
    service->FileNew();
    service->Insert(QStringLiteral("one\r\ntwo\r\n\r\n"));
    EXPECT_EQ(service->Selection(), QString());
    service->EditSelectAll();
    // Each CR LF shrinks to CR, giving "one\rtwo\r\r", and the closing paragraph mark adds the
    // last "\r".
    EXPECT_EQ(service->Selection(), QStringLiteral("one\rtwo\r\r\r"));
    // Only an LF right after a CR goes; a lone LF or CR stays.
    service->Insert(QStringLiteral("\r\n\na\r\r\nb\n\r"));
    service->EditSelectAll();
    // None of the earlier text is left: the second Insert came while everything was selected and
    // replaced it. In "\r\r\n" the first CR stays and only the LF after the second goes, giving
    // "\r\r".
    EXPECT_EQ(service->Selection(), QStringLiteral("\r\na\r\rb\n\r\r"));
}

TEST_F(SpellingService, CallsWithoutADocumentOrAfterFileExitFail) {
    auto service = createService();
    EXPECT_THROW(service->Insert(QStringLiteral("x")), platform::Failure);
    service->FileNew();
    service->FileExit(2);
    // FileExit ends the object itself, not just its document, so even FileNew cannot start it
    // again.
    EXPECT_THROW(service->FileNew(), platform::Failure);
    EXPECT_THROW(service->Selection(), platform::Failure);
}

TEST_F(SpellingService, MissingDictionaryOrUnknownProgIdFailsWith429) {
    // Must be set before createService, which copies the list into a fresh environment on each
    // call.
    languages = {QStringLiteral("zz_ZZ")};
    // Caught by hand instead of with EXPECT_THROW so that the number and description can be
    // checked. ADD_FAILURE reports the case where nothing is thrown.
    try {
        createService();
        ADD_FAILURE() << "created without a dictionary";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kCannotCreateObject);
        EXPECT_EQ(failure.Description, QStringLiteral("No spelling dictionary is installed for zz_ZZ."));
    }
    try {
        // The language is still zz_ZZ here, so only the number is compared, which both failures
        // share.
        platform::CreateObject(QStringLiteral("Excel.Application"), environment());
        ADD_FAILURE() << "created an unknown object";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kCannotCreateObject);
    }
}

TEST_F(SpellingService, ProgIdComparesWithoutRegardToCase) {
    EXPECT_NO_THROW(platform::CreateObject(QStringLiteral("word.basic"), environment()));
}

TEST(SpellingLanguages, TheLocaleFirstThenItsLanguageThenEnglishUs) {
    using platform::SpellDictionary;
    // The fallback runs from the most specific to the most general, with en_US at the end.
    EXPECT_EQ(SpellDictionary::localeLanguages(QLocale(QStringLiteral("de_AT"))),
              QStringList({"de_AT", "de", "en_US"}));
    // en_US already leads the list, so it is not added a second time.
    EXPECT_EQ(SpellDictionary::localeLanguages(QLocale(QStringLiteral("en_US"))),
              QStringList({"en_US", "en"}));
    // The C locale names no real language, which leaves the fallback alone.
    EXPECT_EQ(SpellDictionary::localeLanguages(QLocale::c()), QStringList({"en_US"}));
}

} // namespace
} // namespace spelltest
