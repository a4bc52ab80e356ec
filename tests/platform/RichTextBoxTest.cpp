/*
 * Checks a rich text control over QTextEdit whose Text counts every line end as CR LF, two
 * characters, while the Qt document beneath counts one. Most tests set the text, place the
 * selection by a start and then a length, and read the result back through the control; where Qt's
 * own state matters they look at box.document() or box.widget(). The parameterised fixtures add a
 * case struct to RichTextBoxTest, so each case gets a fresh host and box.
 */
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Failure.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

using platform::RichTextBox;

namespace {

class RichTextBoxTest : public ::testing::Test {
protected:
    // Declared before box, so that it exists when box is built on it and outlives it; members are
    // destroyed in reverse order.
    QWidget host;
    RichTextBox box{&host};
};

// assigned goes into setText and shown is what Text must give back. The name becomes part of the
// test's name, which is why it has no spaces or signs.
struct TextCase {
    const char* name;
    QString assigned;
    QString shown;
};

class RichTextBoxText : public RichTextBoxTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RichTextBoxText, ShowsEveryLineEndAsCrLfAndKeepsTheRest) {
    box.setText(GetParam().assigned);
    EXPECT_EQ(box.Text(), GetParam().shown);
    // The length counts UTF-16 units with two for each line end, so "a\nb" has length 4.
    EXPECT_EQ(box.TextLength(), GetParam().shown.size());
    QString lf;
    EXPECT_TRUE(box.TextLfPieces([](QString piece) { return piece.toUtf8(); },
                                 [&lf](const QByteArray& bytes) {
                                     lf += QString::fromUtf8(bytes);
                                     return true;
                                 }));
    // The pieces carry LF alone, so the expected text has its CR LF pairs reduced before
    // comparing.
    EXPECT_EQ(lf, QString(GetParam().shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Text set back into the box must come out the same; a CR LF taken for two line ends would
    // double them here.
    box.setText(box.Text());
    EXPECT_EQ(box.Text(), GetParam().shown);
}

// A CR LF pair, a lone CR and a lone LF are each one line end. "a\r\r\nb" is therefore a lone CR
// followed by a pair and shows two line ends, not three or one.
INSTANTIATE_TEST_SUITE_P(Texts, RichTextBoxText,
                         ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"CrLf", "a\r\nb", "a\r\nb"},
                                           TextCase{"Lf", "a\nb", "a\r\nb"}, TextCase{"Cr", "a\rb", "a\r\nb"},
                                           TextCase{"Mixed", "1\r2\n3\r\n4", "1\r\n2\r\n3\r\n4"},
                                           TextCase{"CrCrLf", "a\r\r\nb", "a\r\n\r\nb"},
                                           TextCase{"LeadingAndDoubledCr", "\r\rx\r", "\r\n\r\nx\r\n"},
                                           TextCase{"TrailingLineEnd", "a\r\n", "a\r\n"},
                                           TextCase{"OnlyLineEnds", "\n\n", "\r\n\r\n"},
                                           TextCase{"TabsAndNoBreakSpaces", QStringLiteral("a\tb\u00A0c"),
                                                    QStringLiteral("a\tb\u00A0c")},
                                           TextCase{"NonAscii", QStringLiteral("Grüße\r\n日本語 😀"),
                                                    QStringLiteral("Grüße\r\n日本語 😀")}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long text set in pieces is the text set at once, where a piece's end falls inside a CR LF, between the
// halves of a surrogate pair or after a lone CR; the share reported rises to the whole.
TEST_F(RichTextBoxTest, ALongTextSetInPiecesIsTheTextSetAtOnce) {
    constexpr qsizetype kPiece = 1 << 20; // the control's piece
    // Three full pieces and ten characters more, so setting it takes four pieces.
    QString text(3 * kPiece + 10, QLatin1Char('a'));
    // The CR is the last unit of the first piece, at 1048575, and the LF the first of the second.
    text.replace(kPiece - 1, 2, QStringLiteral("\r\n"));
    text.replace(2 * kPiece - 1, 2, QStringLiteral("\U0001F600"));
    text.replace(3 * kPiece - 1, 2, QStringLiteral("\rx"));
    box.setText(text);
    const QString atOnce = box.Text();
    // Counted as well as the text compared, since a pair taken apart at the border would add an
    // empty paragraph.
    const int blocks = box.widget()->document()->blockCount();
    // Other text first, so that anything left over from it would show in the comparison.
    box.setText(QStringLiteral("before"));
    std::vector<double> reports;
    box.setText(text, [&](double done) { reports.push_back(done); });
    EXPECT_EQ(box.Text(), atOnce);
    EXPECT_EQ(box.widget()->document()->blockCount(), blocks);
    EXPECT_EQ(box.SelStart(), 0);
    // One report for each of the four pieces, the last of them exactly 1.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), 1);
}

// "ab\r\ncd\r\n\r\nef": Text positions and the Qt document's, one line end counting two and one.
TEST_F(RichTextBoxTest, PositionMappingIsExactAtLineEnds) {
    box.setText(QStringLiteral("ab\r\ncd\r\n\r\nef"));
    // In Text the line ends stand at 2, 6 and 8, two units each; in the document at 2, 5 and 6,
    // one each. A position between CR and LF, such as 3, 7 or 9, maps to the line end itself, so 3
    // gives 2. Positions outside the text are held at its ends: 100 gives 9 and -5 gives 0.
    const std::pair<std::int64_t, int> textToDoc[] = {
        {0, 0}, {2, 2},  {3, 2},  {4, 3},  {6, 5},   {7, 5},  {8, 6},
        {9, 6}, {10, 7}, {12, 9}, {13, 9}, {100, 9}, {-5, 0},
    };
    for (const auto& [text, doc] : textToDoc)
        EXPECT_EQ(box.toDocumentPosition(text), doc) << "text position " << text;
    // The way back adds one for each line end before the position: document position 7 has three
    // before it and gives 10. No position between a CR and its LF ever comes out.
    const std::pair<int, std::int64_t> docToText[] = {{0, 0}, {2, 2},  {3, 4}, {5, 6},
                                                      {6, 8}, {7, 10}, {9, 12}};
    for (const auto& [doc, text] : docToText)
        EXPECT_EQ(box.toTextPosition(doc), text) << "document position " << doc;
}

TEST_F(RichTextBoxTest, PositionMappingOnAnEmptyDocument) {
    EXPECT_EQ(box.toDocumentPosition(0), 0);
    // With no text there is nowhere to go but 0, however far the position asked for.
    EXPECT_EQ(box.toDocumentPosition(5), 0);
    EXPECT_EQ(box.toTextPosition(0), 0);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 0);
}

// start and length are what is set; readStart and readLength are what the control says afterwards,
// which differs where the end of the text or a line end gets in the way.
struct SelectionCase {
    const char* name;
    std::int64_t start;
    std::int64_t length;
    std::int64_t readStart;
    std::int64_t readLength;
    QString selected;
};

class RichTextBoxSelection : public RichTextBoxTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(RichTextBoxSelection, CountsTheCharactersOfText) {
    box.setText(QStringLiteral("ab\r\ncd\r\n\r\nef"));
    // The start goes first, as the length is counted from it.
    box.setSelStart(GetParam().start);
    box.setSelLength(GetParam().length);
    EXPECT_EQ(box.SelStart(), GetParam().readStart);
    EXPECT_EQ(box.SelLength(), GetParam().readLength);
    EXPECT_EQ(box.SelText(), GetParam().selected);
}

// The text has 12 characters in Text. From 10, a length of 50 is cut to the 2 that remain, and a
// start of 40 becomes 12. A selection from 0 to 3 ends between CR and LF, which the document
// cannot hold, so it reads back as length 2.
INSTANTIATE_TEST_SUITE_P(Selections, RichTextBoxSelection,
                         ::testing::Values(SelectionCase{"WithinALine", 0, 2, 0, 2, "ab"},
                                           SelectionCase{"SpanningOneLineEnd", 1, 4, 1, 4, "b\r\nc"},
                                           SelectionCase{"SpanningEmptyLine", 4, 6, 4, 6, "cd\r\n\r\n"},
                                           SelectionCase{"Everything", 0, 12, 0, 12, "ab\r\ncd\r\n\r\nef"},
                                           SelectionCase{"PastTheEndClamps", 10, 50, 10, 2, "ef"},
                                           SelectionCase{"StartPastTheEnd", 40, 0, 12, 0, ""},
                                           SelectionCase{"EndingBetweenCrAndLf", 0, 3, 0, 2, "ab"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RichTextBoxTest, NegativeSelectionFails) {
    box.setText(QStringLiteral("abc"));
    // Caught by hand because the failure's number is checked as well as its type.
    try {
        box.setSelStart(-1);
        FAIL() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kInvalidProperty);
    }
    EXPECT_THROW(box.setSelLength(-1), platform::Failure);
}

TEST_F(RichTextBoxTest, SettingSelTextReplacesTheSelectionAndAcceptsAnyLineEnd) {
    box.setText(QStringLiteral("one two"));
    box.setSelStart(4);
    box.setSelLength(3);
    // Replaces "two". The lone LF and the lone CR each become a paragraph end, so Text shows both
    // as CR LF.
    box.setSelText(QStringLiteral("2\n3\r4"));
    EXPECT_EQ(box.Text(), QStringLiteral("one 2\r\n3\r\n4"));
    // Setting the start leaves nothing selected here, so the ">" is inserted and replaces nothing.
    box.setSelStart(0);
    box.setSelText(QStringLiteral(">"));
    EXPECT_EQ(box.Text(), QStringLiteral(">one 2\r\n3\r\n4"));
}

TEST_F(RichTextBoxTest, StyleFlagsAreNullForAMixedSelection) {
    box.setText(QStringLiteral("bold plain"));
    box.setSelStart(0);
    box.setSelLength(4);
    box.setSelBold(true);
    EXPECT_EQ(box.SelBold(), platform::Tristate(true));
    box.setSelStart(5);
    box.setSelLength(5);
    EXPECT_EQ(box.SelBold(), platform::Tristate(false));
    // Positions 2 to 8 take in "ld" in bold and " pla" without. Bold is mixed and so null, while
    // italic is the same throughout and reads false.
    box.setSelStart(2);
    box.setSelLength(6);
    EXPECT_EQ(box.SelBold(), platform::Tristate());
    EXPECT_EQ(box.SelItalic(), platform::Tristate(false));
    // Setting a flag covers the whole selection, whatever its other formats are.
    box.setSelItalic(true);
    EXPECT_EQ(box.SelItalic(), platform::Tristate(true));
}

TEST_F(RichTextBoxTest, ColourAndAlignmentOfTheSelection) {
    box.setText(QStringLiteral("red\r\ncentre"));
    box.setSelStart(0);
    box.setSelLength(3);
    box.setSelColor(255);
    EXPECT_EQ(box.SelColor(), std::optional<platform::OleColor>(255));
    // Six characters from 0 are "red", the CR LF and the "c" of the next line, which has not been
    // given the colour, so there is no single colour to report.
    box.setSelLength(6);
    EXPECT_EQ(box.SelColor(), std::nullopt);
    // Position 6 lies inside "centre". Alignment belongs to the paragraph, so the whole second
    // paragraph is centred.
    box.setSelStart(6);
    box.setSelAlignment(platform::rtfCenter);
    EXPECT_EQ(box.SelAlignment(), std::optional<int>(platform::rtfCenter));
    EXPECT_EQ(box.document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    box.setSelStart(0);
    // Ten characters reach into both paragraphs, whose alignments differ.
    box.setSelLength(10);
    EXPECT_EQ(box.SelAlignment(), std::nullopt);
    // A value that is no alignment is refused with a failure.
    EXPECT_THROW(box.setSelAlignment(7), platform::Failure);
}

// found is the position in Text where the match starts, or -1 for none.
struct FindCase {
    const char* name;
    QString text;
    std::int64_t selStart;
    std::int64_t selLength;
    QString sought;
    std::int64_t found;
};

class RichTextBoxFind : public RichTextBoxTest, public ::testing::WithParamInterface<FindCase> {};

// An empty selection means the whole text is searched, any other only the selection. A match
// becomes the new selection; a miss leaves the selection as it was, which the second branch
// checks.
TEST_P(RichTextBoxFind, WholeWordIgnoringCaseInSelectionOrText) {
    const FindCase& c = GetParam();
    box.setText(c.text);
    box.setSelStart(c.selStart);
    box.setSelLength(c.selLength);
    EXPECT_EQ(box.Find(c.sought, platform::rtfWholeWord), c.found);
    if (c.found >= 0) {
        EXPECT_EQ(box.SelStart(), c.found);
        EXPECT_EQ(box.SelLength(), c.sought.size());
    } else {
        EXPECT_EQ(box.SelStart(), c.selStart);
        EXPECT_EQ(box.SelLength(), c.selLength);
    }
}

// In "concat cat" the "cat" at 3 ends a longer word and is passed over for the one at 7. In
// "a\r\nb\r\ncat" the match is at 6 because both line ends count two. A selection of 6 characters
// in "dog cat" holds only "ca" of the word, so nothing is found.
INSTANTIATE_TEST_SUITE_P(Finds, RichTextBoxFind,
                         ::testing::Values(FindCase{"WholeText", "concat cat", 0, 0, "cat", 7},
                                           FindCase{"IgnoresCase", "The CAT", 0, 0, "cat", 4},
                                           FindCase{"PartOfWordOnly", "concatenate", 0, 0, "cat", -1},
                                           FindCase{"OnALaterLine", "a\r\nb\r\ncat", 0, 0, "cat", 6},
                                           FindCase{"InsideTheSelection", "cat dog cat", 4, 7, "cat", 8},
                                           FindCase{"NotInTheSelection", "cat dog cat", 3, 4, "cat", -1},
                                           FindCase{"SelectionEndsInsideMatch", "dog cat", 0, 6, "cat", -1},
                                           FindCase{"NoMatch", "dog", 0, 0, "cat", -1},
                                           FindCase{"EmptySought", "dog", 0, 0, "", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pieces as SearchText hands them over, nearest first.
struct TextPiece {
    // Position in Text, not in the document, of the piece's first character.
    std::int64_t start;
    QString text;
};

// Each piece is Text itself at the position handed with it, paragraph ends and line breaks inside a paragraph
// both CR LF; together they cover the stretch asked for, each overlapping the next by the overlap asked for;
// and a result in the nearest piece reads no other.
TEST_F(RichTextBoxTest, SearchTextHandsOverlappingPiecesOfTextOutwards) {
    QString assigned;
    // Numbers keep every stretch of the text distinct, so a piece handed over with a wrong start
    // does not match. An i not divisible by 7 adds an emoji; of the others, odd ones such as 7 add
    // a paragraph end and even ones such as 14 a line separator.
    for (int i = 0; assigned.size() < 100000; ++i)
        assigned += QString::number(i) + (i % 7   ? QStringLiteral(" \U0001F600 ")
                                          : i % 2 ? QStringLiteral("\r\n")
                                                  : QString(QChar::LineSeparator));
    box.setText(assigned);
    const QString text = box.Text();
    const std::int64_t length = box.TextLength();
    ASSERT_FALSE(text.contains(QChar::LineSeparator));
    ASSERT_EQ(text.size(), length);
    // Between the CR and the LF of a line break halfway through.
    std::int64_t withinBreak = text.indexOf(QStringLiteral("\r\n"), length / 2) + 1;
    // Paragraph ends look the same in Text, so the document is asked, going from one line end to
    // the next until it is a break inside a paragraph.
    while (box.document()->characterAt(box.toDocumentPosition(withinBreak)) != QChar::LineSeparator)
        withinBreak = text.indexOf(QStringLiteral("\r\n"), withinBreak) + 1;
    for (const bool down : {true, false})
        for (const std::int64_t from :
             {std::int64_t{0}, std::int64_t{5}, withinBreak, std::int64_t{50001}, length}) {
            const std::int64_t overlap = 10;
            // The callback may run on several threads at once, so the list is filled under a lock.
            std::mutex lock;
            std::vector<TextPiece> pieces;
            const auto record = [&](const QString& piece, std::int64_t start) {
                const std::lock_guard<std::mutex> hold(lock);
                pieces.push_back({start, piece});
            };
            // Answering -1 for every piece makes the search go through all of them.
            EXPECT_EQ(box.SearchText(from, down, overlap,
                                     [&](const QString& piece, std::int64_t start) -> std::int64_t {
                                         record(piece, start);
                                         return -1;
                                     }),
                      -1);
            // Pieces may be recorded in any order; sorted by start, the nearest to from comes
            // first in either direction.
            std::sort(pieces.begin(), pieces.end(), [down](const TextPiece& a, const TextPiece& b) {
                return down ? a.start < b.start : a.start > b.start;
            });
            const std::int64_t begin = down ? from : 0, end = down ? length : from;
            // Searching down from the end or up from the start leaves nothing to look at.
            if (begin == end)
                continue;
            ASSERT_FALSE(pieces.empty()) << "down " << down << " from " << from;
            for (const TextPiece& piece : pieces)
                ASSERT_EQ(piece.text, text.mid(piece.start, piece.text.size())) << "at " << piece.start;
            // The pieces may reach beyond the stretch but must not fall short of it at either end.
            EXPECT_LE(down ? pieces.front().start : pieces.back().start, begin);
            EXPECT_GE(down ? pieces.back().start + pieces.back().text.size()
                           : pieces.front().start + pieces.front().text.size(),
                      end);
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const TextPiece& nearer = pieces[i - 1];
                const TextPiece& farther = pieces[i];
                // Going down, the nearer piece ends after the farther one starts; going up, the
                // other way round. The shared part lets a match no longer than the overlap lie
                // whole in at least one piece, even across a border.
                const std::int64_t shared = down ? nearer.start + nearer.text.size() - farther.start
                                                 : farther.start + farther.text.size() - nearer.start;
                EXPECT_GE(shared, overlap) << "down " << down << " from " << from << " piece " << i;
            }

            // Emptied, so that only the pieces of the second search are counted.
            pieces.clear();
            const std::int64_t found =
                box.SearchText(from, down, overlap, [&](const QString& piece, std::int64_t start) {
                    record(piece, start);
                    // Every piece would answer now, so a single recorded piece shows that none
                    // beyond the nearest was searched.
                    return start;
                });
            ASSERT_EQ(pieces.size(), 1u) << "the nearest piece answered";
            EXPECT_EQ(found, pieces.front().start);
        }
}

TEST_F(RichTextBoxTest, GetLineFromCharCountsLinesOfText) {
    box.setText(QStringLiteral("a\r\nbb\r\n\r\nc"));
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 0}, {1, 0}, {2, 0},  {3, 1}, {5, 1},
                                                           {7, 2}, {9, 3}, {10, 3}, {99, 3}};
    for (const auto& [index, line] : cases)
        EXPECT_EQ(box.GetLineFromChar(index), line) << "index " << index;
}

TEST_F(RichTextBoxTest, ShiftEnterMakesAParagraph) {
    host.show();
    QTest::keyClicks(box.widget(), QStringLiteral("one"));
    // QTextEdit itself puts a line separator here, which Text would show as the same CR LF; only
    // the block count below tells the two apart.
    QTest::keyClick(box.widget(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box.widget(), QStringLiteral("two"));
    EXPECT_EQ(box.Text(), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(box.document()->blockCount(), 2);
}

TEST_F(RichTextBoxTest, KeyPressSeesTheCharacterAndCanSwallowIt) {
    host.show();
    std::vector<int> seen;
    // The key is passed by reference, and setting it to 0 keeps the character out of the text. It
    // is recorded first, so the swallowed x still appears in seen.
    box.KeyPress = [&](int& key) {
        seen.push_back(key);
        if (key == 'x')
            key = 0;
    };
    QTest::keyClicks(box.widget(), QStringLiteral("axb"));
    // Ctrl+B arrives as its control character, 2, and types nothing.
    QTest::keyClick(box.widget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("ab"));
    EXPECT_EQ(seen, (std::vector<int>{'a', 'x', 'b', 2}));
}

TEST_F(RichTextBoxTest, DesignValues) {
    const platform::FontAttributes font = box.Font();
    EXPECT_EQ(font.Name, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(font.Size, 9.0);
    EXPECT_FALSE(font.Bold || font.Italic || font.Underline || font.Strikethrough);
    EXPECT_EQ(box.widget()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(box.Text().isEmpty());
    EXPECT_THROW(box.setFontSize(0), platform::Failure);
}

TEST_F(RichTextBoxTest, RightMarginSetsTheWrapWidth) {
    // 2880 must come out as two inches of the widget's logical resolution, so the margin counts
    // 1440 to the inch.
    box.setRightMargin(2880);
    EXPECT_EQ(box.widget()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(box.widget()->lineWrapColumnOrWidth(), box.widget()->logicalDpiX() * 2);
}

} // namespace

namespace {

// A table's cells are blocks too, but frame markers stand between them in the raw text: Text must still
// hold every character once, with no gap.
TEST_F(RichTextBoxTest, TextOfADocumentWithATableHoldsEveryCharacter) {
    box.setText(QStringLiteral("before\nafter"));
    QTextCursor cursor(box.document());
    // The table goes in after "before", and insertTable leaves the cursor in its first cell, where
    // "cell" is then typed.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertTable(2, 2);
    cursor.insertText(QStringLiteral("cell"));
    QString expected = box.document()->toRawText();
    // Only paragraph separators are replaced, so the frame markers stay in the expected text and
    // Text must hold them too.
    expected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    EXPECT_EQ(box.Text(), expected);
}

} // namespace
