// Cut, Copy and Paste through the real clipboard, Select All, Undo and Insert Time & Date.

#include "format/EditingCommands.h"
#include "QStringPrinting.h"
#include "platform/runtime/TimeAndDate.h"
#include "support/EditorFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

using testsupport::EditorTest;

namespace {

// Drives the Edit commands through the editor's own menu items and the real clipboard, then
// compares the document, the selection and the clipboard text. A test fills the clipboard and the
// document first, selects next and triggers last, because the commands act on whatever is selected
// at that moment. Positions count a line end as the two characters \r\n, while text on the
// clipboard carries a single \n. The last part checks the inserted time and date, first against
// the running clock and then for a fixed moment in several locales.
class EditingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The clipboard outlives a single test, so text left by an earlier one could otherwise
        // make a check pass or fail wrongly.
        clipboard()->clear();
    }
    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    void trigger(const QString& item) { editor().menuItem(item)->trigger(); }
    void cut() { trigger(QStringLiteral("mnuEditItem0")); }
    void copy() { trigger(QStringLiteral("mnuEditItem1")); }
    void paste() { trigger(QStringLiteral("mnuEditItem2")); }
    void select(int start, int length) {
        txt().setSelStart(start);
        txt().setSelLength(length);
    }
    // Offers plain text and HTML in the same clipboard entry, so a paste has both to choose from.
    // The clipboard takes ownership of the data, which is why it is not deleted here.
    void putOnClipboard(const QString& text, const QString& html) {
        auto* data = new QMimeData;
        data->setText(text);
        data->setHtml(html);
        clipboard()->setMimeData(data);
    }
};

TEST_F(EditingTest, CopyPutsTheSelectionOnTheClipboardAsPlainTextWithLinuxLineEnds) {
    txt().setText(QStringLiteral("one\r\ntwo three"));
    // Eight characters are "one", the two of the line end, and "two".
    select(0, 8);
    copy();
    EXPECT_EQ(clipboard()->text(), QStringLiteral("one\ntwo"));
    EXPECT_FALSE(clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(txt().Text(), QStringLiteral("one\r\ntwo three"));
}

TEST_F(EditingTest, CopyAndCutCarryALineBreakInsideAParagraphAsALineEnd) {
    txt().setText(QStringLiteral("one\u2028two three"));
    // The break inside the paragraph also counts as two characters: 3 + 2 + 3 = 8 ends the
    // selection after "two", and the cut leaves " three" with its blank.
    select(0, 8);
    copy();
    EXPECT_EQ(clipboard()->text(), QStringLiteral("one\ntwo"));
    // Nothing is selected again here, so the cut relies on the copy having left the selection in
    // place.
    cut();
    EXPECT_EQ(clipboard()->text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(txt().Text(), QStringLiteral(" three"));
}

TEST_F(EditingTest, CutMovesTheSelectionToTheClipboard) {
    txt().setText(QStringLiteral("keep cut keep"));
    // Characters 5 to 8 are "cut" and the blank after it, so one blank remains between the two
    // words.
    select(5, 4);
    cut();
    EXPECT_EQ(clipboard()->text(), QStringLiteral("cut "));
    EXPECT_EQ(txt().Text(), QStringLiteral("keep keep"));
}

// The parameter is the index of the menu item, 0 for Cut and 1 for Copy.
class WithNothingSelected : public EditingTest, public ::testing::WithParamInterface<int> {};

TEST_P(WithNothingSelected, ClipboardIsEmptiedAndTheDocumentStays) {
    // With old text in place, a command that merely skips an empty selection fails the test, since
    // the clipboard has to end up empty.
    clipboard()->setText(QStringLiteral("old"));
    txt().setText(QStringLiteral("text"));
    select(2, 0);
    trigger(QStringLiteral("mnuEditItem%1").arg(GetParam()));
    EXPECT_EQ(clipboard()->text(), QString());
    EXPECT_EQ(txt().Text(), QStringLiteral("text"));
    EXPECT_EQ(txt().SelStart(), 2);
}

INSTANTIATE_TEST_SUITE_P(Items, WithNothingSelected, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Cut" : "Copy"; });

TEST_F(EditingTest, PasteReplacesTheSelectionWithPlainTextOnly) {
    putOnClipboard(QStringLiteral("new\nline"),
                   QStringLiteral("<b><span style=\"color:#ff0000\">new</span></b><br>line"));
    txt().setText(QStringLiteral("an old word"));
    select(3, 3);
    paste();
    EXPECT_EQ(txt().Text(), QStringLiteral("an new\r\nline word"));
    // Selects "new", the word the HTML showed bold and red, so formatting that slipped through
    // would be seen here.
    select(3, 3);
    EXPECT_EQ(txt().SelBold(), false);
    EXPECT_EQ(txt().SelColor(), platform::OleColor{0});
}

TEST_F(EditingTest, PasteAtTheCaretInserts) {
    clipboard()->setText(QStringLiteral("XY"));
    txt().setText(QStringLiteral("ab"));
    select(1, 0);
    paste();
    EXPECT_EQ(txt().Text(), QStringLiteral("aXYb"));
}

TEST_F(EditingTest, PasteOfAClipboardWithoutTextDeletesTheSelection) {
    auto* data = new QMimeData;
    // An image alone gives the clipboard content but no text, which is a different case from an
    // empty clipboard.
    data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    clipboard()->setMimeData(data);
    txt().setText(QStringLiteral("delete me"));
    select(6, 3);
    paste();
    EXPECT_EQ(txt().Text(), QStringLiteral("delete"));

    select(2, 0);
    paste();
    EXPECT_EQ(txt().Text(), QStringLiteral("delete")) << "with no selection nothing changes";
}

TEST_F(EditingTest, AnIndexOutsideTheArrayDoesNothing) {
    clipboard()->setText(QStringLiteral("clip"));
    txt().setText(QStringLiteral("text"));
    select(0, 4);
    // The handler is called directly to pass an index beyond Cut 0, Copy 1 and Paste 2. With all
    // the text selected and other text on the clipboard, any of the three commands would change
    // something that is checked.
    format::mnuEditItem_Click(txt(), 3);
    EXPECT_EQ(txt().Text(), QStringLiteral("text"));
    EXPECT_EQ(clipboard()->text(), QStringLiteral("clip"));
}

TEST_F(EditingTest, SelectAllOnAnEmptyDocumentSelectsNothing) {
    trigger(QStringLiteral("mnuSelectAll"));
    EXPECT_EQ(txt().SelStart(), 0);
    EXPECT_EQ(txt().SelLength(), 0);
}

TEST_F(EditingTest, SelectAllSelectsEveryCharacterOfALongDocument) {
    QString text;
    // Whole lines of 23 characters are added until the limit is reached, giving 4348 lines or
    // 100004 characters, more than a 16-bit position can hold. The text ends with a line end,
    // which has to be selected too.
    while (text.size() < 100000)
        text += QStringLiteral("a line of some length\r\n");
    txt().setText(text);
    // A short selection away from the start makes the command move both ends.
    select(500, 3);
    trigger(QStringLiteral("mnuSelectAll"));
    EXPECT_EQ(txt().SelStart(), 0);
    EXPECT_EQ(txt().SelLength(), text.size());
    EXPECT_EQ(txt().SelText(), text);
}

TEST_F(EditingTest, UndoTakesBackTyping) {
    txt().setText(QStringLiteral("abc"));
    select(3, 0);
    // Key events go to the widget itself, so the text arrives as typing does, and a single Undo
    // has to take back all three letters.
    QTest::keyClicks(txt().widget(), QStringLiteral("xyz"));
    ASSERT_EQ(txt().Text(), QStringLiteral("abcxyz"));
    trigger(QStringLiteral("mnuUndo"));
    EXPECT_EQ(txt().Text(), QStringLiteral("abc"));
}

TEST_F(EditingTest, UndoTakesBackAPasteAndBringsTheSelectedTextBack) {
    clipboard()->setText(QStringLiteral("there"));
    txt().setText(QStringLiteral("hello world"));
    select(6, 5);
    paste();
    ASSERT_EQ(txt().Text(), QStringLiteral("hello there"));
    // The paste both removed "world" and inserted "there", and one Undo must reverse the two
    // together.
    trigger(QStringLiteral("mnuUndo"));
    EXPECT_EQ(txt().Text(), QStringLiteral("hello world"));
}

// Every text the command may have produced between two instants, to the second.
QStringList timeDateTextsBetween(const QDateTime& from, const QDateTime& to) {
    QStringList texts;
    // The start is cut back to its whole second. From 10:00:00.900 to 10:00:01.100, stepping from
    // the uncut time would go straight to 10:00:01.900 and miss the text for second 01.
    for (QDateTime t = from.addMSecs(-from.time().msec()); t <= to; t = t.addSecs(1))
        texts << platform::TimeDateText(t, QLocale::system());
    return texts;
}

TEST_F(EditingTest, TwoTimeAndDateInsertionsFollowEachOtherWithNoLineBreak) {
    txt().setText(QStringLiteral("[]"));
    select(1, 0);
    const QDateTime before = QDateTime::currentDateTime();
    trigger(QStringLiteral("mnuTimeDate"));
    // The caret is not moved in between, so the second text follows the first only if the command
    // leaves the caret behind what it inserted.
    trigger(QStringLiteral("mnuTimeDate"));
    const QDateTime after = QDateTime::currentDateTime();

    const QString text = txt().Text();
    ASSERT_TRUE(text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) << text.toStdString();
    const QString inserted = text.mid(1, text.size() - 2);
    EXPECT_FALSE(inserted.contains(QLatin1Char('\r')) || inserted.contains(QLatin1Char('\n')));
    const QStringList candidates = timeDateTextsBetween(before, after);
    bool found = false;
    // The clock may pass into a new second between the two commands, so the two texts can differ
    // and each pair of candidates is tried.
    for (const QString& first : candidates)
        for (const QString& second : candidates)
            found = found || first + second == inserted;
    EXPECT_TRUE(found) << inserted.toStdString();
}

TEST_F(EditingTest, TimeAndDateReplacesTheSelection) {
    txt().setText(QStringLiteral("at NOW."));
    select(3, 3);
    trigger(QStringLiteral("mnuTimeDate"));
    EXPECT_TRUE(txt().Text().startsWith(QStringLiteral("at ")));
    EXPECT_TRUE(txt().Text().endsWith(QLatin1Char('.')));
    EXPECT_FALSE(txt().Text().contains(QStringLiteral("NOW")));
    // The single tab stands between time and date, which shows that one text was inserted without
    // depending on the system's formats.
    EXPECT_EQ(txt().Text().count(QLatin1Char('\t')), 1);
}

struct TimeDateCase {
    const char* locale;
    const char* text;
};

// GoogleTest finds this function by the type of the parameter and uses it to show the case in its
// messages.
void PrintTo(const TimeDateCase& c, std::ostream* out) {
    *out << c.locale;
}

class TimeDateText : public ::testing::TestWithParam<TimeDateCase> {};

TEST_P(TimeDateText, IsTheTimeATabAndTheShortDateInTheLocalesFormats) {
    // An hour after noon tells a 12-hour clock from a 24-hour one, and the one-digit month, day,
    // minute and second show where a locale pads with zeros: "3/5/24" against "05.03.24".
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(platform::TimeDateText(moment, QLocale(QLatin1String(GetParam().locale))),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Locales, TimeDateText,
                         ::testing::Values(TimeDateCase{"C", "14:07:09\t5 Mar 2024"},
                                           TimeDateCase{"en_US", "2:07:09 PM\t3/5/24"},
                                           TimeDateCase{"de_DE", "14:07:09\t05.03.24"},
                                           TimeDateCase{"ja_JP", "14時07分09秒\t2024/03/05"}),
                         [](const auto& info) { return std::string(info.param.locale); });

} // namespace
