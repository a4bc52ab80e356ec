// The spelling dialog the program shows: what it presents and the answer each button gives.
#include "platform/spelling/SpellingDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::SpellingAction;
using platform::SpellingDialog;

// The word starts at index 3, just after "So ". "The" sits second in the list, so a test can tell
// a picked suggestion from the first one, "Ten".
platform::SpellingQuestion teh() {
    platform::SpellingQuestion question;
    question.word = QStringLiteral("Teh");
    question.context = QStringLiteral("So Teh cat sat.");
    question.wordStart = 3;
    question.suggestions = {QStringLiteral("Ten"), QStringLiteral("The"), QStringLiteral("Tea")};
    question.language = QStringLiteral("en_US");
    return question;
}

TEST(SpellingDialog, ShowsTheWordInItsSentenceAndTheBestSuggestionToChangeTo) {
    SpellingDialog dialog(teh());
    auto* context = dialog.findChild<QTextEdit*>(QStringLiteral("txtNotInDictionary"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstSuggestions"));
    auto* changeTo = dialog.findChild<QLineEdit*>(QStringLiteral("txtChangeTo"));
    // findChild returns null for a missing name, so all three are checked before any is
    // dereferenced.
    ASSERT_TRUE(context && list && changeTo);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("dlgSpelling"));
    EXPECT_EQ(context->toPlainText(), QStringLiteral("So Teh cat sat."));
    EXPECT_TRUE(context->isReadOnly());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(changeTo->text(), QStringLiteral("Ten"));
}

// One button with the action it must give and the QDialog result code it must close with.
struct ButtonCase {
    const char* button;
    SpellingAction action;
    int result;
};

// GoogleTest finds this by argument type and prints the button name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.button;
}

class SpellingDialogButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(SpellingDialogButtons, AnswerWithTheChosenSuggestion) {
    SpellingDialog dialog(teh());
    // Row 1 is "The", while the dialog starts out with "Ten", so the replacement checked below can
    // only come from this selection.
    dialog.findChild<QListWidget*>(QStringLiteral("lstSuggestions"))->setCurrentRow(1);
    auto* button = dialog.findChild<QPushButton*>(QLatin1String(GetParam().button));
    ASSERT_NE(button, nullptr);

    button->click();

    EXPECT_EQ(dialog.answer().action, GetParam().action);
    // Checked for the ignoring, adding and cancelling buttons too: the answer carries the chosen
    // text whatever the action is.
    EXPECT_EQ(dialog.answer().replacement, QStringLiteral("The"));
    EXPECT_EQ(dialog.result(), GetParam().result);
}

// Only cmdCancel ends in Rejected. The button names double as test names, which must consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SpellingDialogButtons,
    ::testing::Values(ButtonCase{"cmdChange", SpellingAction::Change, QDialog::Accepted},
                      ButtonCase{"cmdChangeAll", SpellingAction::ChangeAll, QDialog::Accepted},
                      ButtonCase{"cmdIgnore", SpellingAction::Ignore, QDialog::Accepted},
                      ButtonCase{"cmdIgnoreAll", SpellingAction::IgnoreAll, QDialog::Accepted},
                      ButtonCase{"cmdAdd", SpellingAction::AddToDictionary, QDialog::Accepted},
                      ButtonCase{"cmdCancel", SpellingAction::Cancel, QDialog::Rejected}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.button); });

// "Tehran" is not among the suggestions, so typed text has to reach the answer without a list
// entry behind it.
TEST(SpellingDialog, TypedReplacementAndEscape) {
    SpellingDialog typed(teh());
    typed.findChild<QLineEdit*>(QStringLiteral("txtChangeTo"))->setText(QStringLiteral("Tehran"));
    typed.findChild<QPushButton*>(QStringLiteral("cmdChange"))->click();
    EXPECT_EQ(typed.answer().replacement, QStringLiteral("Tehran"));

    SpellingDialog escaped(teh());
    escaped.show();
    // QDialog turns Escape into reject, so this path has to give the same answer as cmdCancel
    // without any button being clicked.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.answer().action, SpellingAction::Cancel);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
}

TEST(SpellingDialog, WithoutSuggestionsTheWordItselfIsOffered) {
    platform::SpellingQuestion question = teh();
    // With the list empty, the change field falls back to the questioned word, and the list is
    // disabled as there is nothing to pick.
    question.suggestions.clear();
    SpellingDialog dialog(question);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtChangeTo"))->text(), QStringLiteral("Teh"));
    EXPECT_FALSE(dialog.findChild<QListWidget*>(QStringLiteral("lstSuggestions"))->isEnabled());
}

} // namespace

namespace {

TEST(SpellingDialog, TheProgramsPresenterShowsItModallyAndReturnsTheAnswer) {
    // The click is queued before present is called, because present returns only once the dialog
    // is answered. The zero timer fires when the event loop runs inside present, and by then the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<SpellingDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>(QStringLiteral("cmdIgnoreAll"))->click();
    });
    platform::QtSpellingPresenter presenter;
    const platform::SpellingAnswer answer = presenter.present(teh());
    EXPECT_EQ(answer.action, SpellingAction::IgnoreAll);
}

} // namespace
