// A line break inside a paragraph (U+2028 in the document) is a line end of Text like a paragraph's: CR LF,
// counting two in every position, while the document keeps it inside its paragraph.

#include "platform/richtext/RichTextBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <random>

using platform::RichTextBox;

namespace {

// In the raw text a break inside a paragraph is this character, while a paragraph's end is U+2029,
// so the two can be told apart there although Text shows both as CR LF.
const QChar kBreak(QChar::LineSeparator);

class TextPositionsTest : public ::testing::Test {
protected:
    // Every position of Text and of the document, counted the slow way from the document's raw text, against
    // the control's mapping, Text, its length and its lines.
    void expectMappingMatchesTheRawText(const char* step) {
        SCOPED_TRACE(step);
        const QString raw = box.document()->toRawText();
        std::vector<std::int64_t> textAt(raw.size() + 1); // Text position of each document position
        std::vector<std::int64_t> lineAt(raw.size() + 1);
        QString text;
        std::int64_t lineEnds = 0;
        // The loop runs one step past the last character, because the position after it is valid
        // too and needs its entry; the break below leaves before raw[d] would be read there.
        for (qsizetype d = 0; d <= raw.size(); ++d) {
            textAt[d] = d + lineEnds;
            lineAt[d] = lineEnds;
            if (d == raw.size())
                break;
            if (raw[d] == QChar::ParagraphSeparator || raw[d] == kBreak) {
                ++lineEnds;
                text += QStringLiteral("\r\n");
            } else {
                text += raw[d];
            }
        }
        ASSERT_EQ(box.Text(), text);
        ASSERT_EQ(box.TextLength(), text.size());
        for (qsizetype d = 0; d <= raw.size(); ++d)
            ASSERT_EQ(box.toTextPosition(static_cast<int>(d)), textAt[d]) << "document position " << d;
        // Since t only rises, d never has to go back, and one walk serves the whole loop.
        qsizetype d = 0;
        // The two positions beyond the end are asked for as well: they must give the document's
        // last position and the last line.
        for (std::int64_t t = 0; t <= text.size() + 2; ++t) {
            // Stops at the last document position whose Text position is not after t. A t between
            // CR and LF therefore belongs to the line end itself: in the example above, 2 gives
            // document position 1, because textAt[2] is already 3.
            while (d < raw.size() && textAt[d + 1] <= t)
                ++d;
            ASSERT_EQ(box.toDocumentPosition(t), d) << "text position " << t;
            ASSERT_EQ(box.GetLineFromChar(t), lineAt[d]) << "text position " << t;
        }
    }

    // Declared before the box so that it is destroyed after it. The other way round, the parent
    // would delete a child that is a member and not on the heap.
    QWidget host;
    RichTextBox box{&host};
};

// One text as given to setText and as Text must show it; the name serves as the test's suffix and
// as the trace of the comparison.
struct BreakText {
    const char* name;
    QString assigned;
    QString shown;
};

class LineBreakText : public TextPositionsTest, public ::testing::WithParamInterface<BreakText> {};

TEST_P(LineBreakText, ShowsAsCrLfAndStaysInItsParagraph) {
    const BreakText& c = GetParam();
    box.setText(c.assigned);
    EXPECT_EQ(box.Text(), c.shown);
    EXPECT_EQ(box.TextLength(), c.shown.size());
    // Only "\n" ends a paragraph here. "WithParagraphs" has two of them beside its four breaks, so
    // it must give three blocks.
    EXPECT_EQ(box.document()->blockCount(), c.assigned.count(QLatin1Char('\n')) + 1)
        << "the document keeps its paragraphs";
    QString lf;
    // The first function turns each piece into bytes and the second collects them; put together
    // they must be Text with a plain LF for each CR LF.
    EXPECT_TRUE(box.TextLfPieces([](QString piece) { return piece.toUtf8(); },
                                 [&lf](const QByteArray& bytes) {
                                     lf += QString::fromUtf8(bytes);
                                     return true;
                                 }));
    // Works on a copy, since replace changes the string it is called on and the parameter is
    // const.
    EXPECT_EQ(lf, QString(c.shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setSelStart(0);
    box.setSelLength(box.TextLength());
    EXPECT_EQ(box.SelText(), c.shown);
    expectMappingMatchesTheRawText(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakText,
    ::testing::Values(BreakText{"One", QStringLiteral("a\u2028b"), QStringLiteral("a\r\nb")},
                      BreakText{"Alone", QStringLiteral("\u2028"), QStringLiteral("\r\n")},
                      BreakText{"WithParagraphs", QStringLiteral("\u2028a\u2028\u2028b\nc\u2028\n"),
                                QStringLiteral("\r\na\r\n\r\nb\r\nc\r\n\r\n")},
                      BreakText{"BesideASurrogatePair", QStringLiteral("\U0001F600\u2028\U0001F600"),
                                QStringLiteral("\U0001F600\r\n\U0001F600")}),
    [](const auto& info) { return std::string(info.param.name); });

// "one", a break, "two", a paragraph end, "three", a break, "four": Text "one\r\ntwo\r\nthree\r\nfour".
struct SelectionCase {
    // What is assigned to SelStart and SelLength, then what must be read back; the two differ
    // where an assigned edge falls inside a CR LF or past the end.
    const char* name;
    std::int64_t start, length;
    std::int64_t readStart, readLength;
    QString selected;
};

class LineBreakSelection : public TextPositionsTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LineBreakSelection, CountsTheCharactersOfText) {
    const SelectionCase& c = GetParam();
    box.setText(QStringLiteral("one\u2028two\nthree\u2028four"));
    box.setSelStart(c.start);
    box.setSelLength(c.length);
    EXPECT_EQ(box.SelStart(), c.readStart);
    EXPECT_EQ(box.SelLength(), c.readLength);
    EXPECT_EQ(box.SelText(), c.selected);
    EXPECT_EQ(box.Text().mid(box.SelStart(), box.SelLength()), c.selected);
}

// In Text the words start at 0, 5, 10 and 17, and its length is 21. An edge between CR and LF
// moves back before the CR: an end at 4 becomes 3, and a start at 4 becomes 3 with its length of 4
// then counted from there. A length of 50 from 17 is cut to the 4 characters left.
INSTANTIATE_TEST_SUITE_P(Selections, LineBreakSelection,
                         ::testing::Values(SelectionCase{"AfterABreak", 5, 3, 5, 3, "two"},
                                           SelectionCase{"OverABreak", 2, 4, 2, 4, "e\r\nt"},
                                           SelectionCase{"OverBothKinds", 6, 11, 6, 11, "wo\r\nthree\r\n"},
                                           SelectionCase{"EndingBetweenCrAndLf", 0, 4, 0, 3, "one"},
                                           SelectionCase{"StartingBetweenCrAndLf", 4, 4, 3, 4, "\r\ntw"},
                                           SelectionCase{"ToTheEnd", 17, 50, 17, 4, "four"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextPositionsTest, FindGivesTheTextPositionOfEachWordAfterBreaks) {
    box.setText(QStringLiteral("one\u2028two\nthree\u2028four"));
    const QString text = box.Text();
    for (const char* word : {"one", "two", "three", "four"}) {
        SCOPED_TRACE(word);
        // Find leaves its match selected, so the selection goes back to the start to keep one
        // word's search apart from the last one's.
        box.setSelStart(0);
        const std::int64_t found = box.Find(QLatin1String(word), platform::rtfWholeWord);
        EXPECT_EQ(found, text.indexOf(QLatin1String(word)));
        EXPECT_EQ(box.SelStart(), found);
        EXPECT_EQ(box.SelText(), QLatin1String(word));
    }
    // Three line ends stand before "four": two breaks and one paragraph end.
    EXPECT_EQ(box.GetLineFromChar(text.indexOf(QStringLiteral("four"))), 3);
}

// Typing, deleting, formatting, undoing and replacing the whole text, each followed by a full comparison, so
// that the record of where the breaks stand is seen to follow every kind of change.
TEST_F(TextPositionsTest, MappingFollowsEveryChange) {
    // The standard fixes this generator's sequence for a given seed, so each run makes the same
    // changes and a failing step number can be repeated.
    std::mt19937 random(18);
    const auto below = [&](int n) {
        return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
    };
    const QString pieces[] = {QStringLiteral("ab"), QString(kBreak), QStringLiteral("\n"),
                              QStringLiteral("x\u2028y\u2028"), QStringLiteral("\u2028\n\u2028")};
    box.setText(QStringLiteral("start\u2028here\nand\u2028there"));
    expectMappingMatchesTheRawText("set");
    for (int step = 0; step < 150; ++step) {
        QTextCursor cursor(box.document());
        // The count includes the separator that closes the last paragraph, so one less is the last
        // position a cursor can take; an empty document gives 0.
        const int length = box.document()->characterCount() - 1;
        const int at = below(length + 1);
        cursor.setPosition(at);
        // Two of the six values insert, so the text tends to grow; the last one mostly changes
        // nothing and replaces the whole text one time in ten.
        switch (below(6)) {
        case 0:
        case 1:
            cursor.insertText(pieces[below(std::size(pieces))]);
            break;
        case 2:
            // Held to the end, because a cursor does not move to a position outside the document.
            // When the random length is 0 nothing is selected and the step changes nothing.
            cursor.setPosition(std::min(length, at + below(6)), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        case 3: {
            cursor.setPosition(std::min(length, at + below(8)), QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(below(2) ? QFont::Bold : QFont::Normal);
            // Changes formats but no characters, so the mapping has to come out as it was.
            cursor.mergeCharFormat(bold);
            break;
        }
        case 4:
            box.Undo();
            break;
        default:
            if (below(10) == 0)
                box.setText(box.Text().left(below(40)) + QStringLiteral("\u2028tail"));
            break;
        }
        expectMappingMatchesTheRawText(QStringLiteral("step %1").arg(step).toUtf8().constData());
        // A fatal assertion in the helper leaves only the helper; without this return the
        // remaining steps would run on after the first mismatch.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(TextPositionsTest, AnRtfLineBreakReadsAsALineEndOfText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("breaks.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The space after a control word ends that word and is not text. The single \par makes two
    // paragraphs, and the two \line in a row give an empty line between "three" and "four".
    file.write("{\\rtf1\\ansi one\\line two\\par three\\line\\line four}");
    file.close();
    box.LoadFile(path, 0);
    EXPECT_EQ(box.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\n\r\nfour"));
    EXPECT_EQ(box.document()->blockCount(), 2);
    expectMappingMatchesTheRawText("loaded");
}

} // namespace
