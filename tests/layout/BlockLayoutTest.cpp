// The block layout against Qt's own document layout on a small formatted document: line breaks, caret and
// selection rectangles (as painted), hit tests, caret movement up and down, and the heights of later blocks
// after edits.
#include "LayoutFixture.h"

#include "platform/richtext/RichTextBox.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

using layouttest::EditorPair;

// One row of the comparison: the wrap width, the metrics and, through longChars, whether long
// paragraphs are laid out whole or in pieces. With longChars 0 the default threshold stays in
// force.
struct WidthCase {
    const char* name;
    int wrapWidth;
    bool designMetrics;
    int longChars = 0; // paragraphs longer than this are laid out in pieces of a few dozen characters
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.name;
}

// Sets how long a paragraph must be to be laid out in pieces, for the life of a test.
class LongParagraphs {
public:
    // A value of 0 leaves the setting untouched, so one parameter can stand for both ways. The
    // setting belongs to the class BlockLayout, not to the layout of one document.
    explicit LongParagraphs(int chars) : on_(chars > 0) {
        if (on_)
            platform::BlockLayout::setLongParagraphChars(chars, 48);
    }
    ~LongParagraphs() {
        // Goes back to 32768 characters, not to a value read beforehand, so two of these objects
        // must not be active in nested scopes: the end of the inner one would undo the setting of
        // the outer one.
        if (on_)
            platform::BlockLayout::setLongParagraphChars(1 << 15);
    }

private:
    bool on_;
};

// Two editors hold the same document, ours laid out by BlockLayout and theirs by Qt, and each test
// asks both the same question. Qt's answer is the expected value, so no coordinates are written
// down here.
class SameAsQt : public ::testing::TestWithParam<WidthCase> {
protected:
    void SetUp() override {
        pair.edit(layouttest::writeFormattedDocument);
        // Different texts would make every later comparison of positions meaningless, and a failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(pair.ours.toPlainText(), pair.theirs.toPlainText());
    }

    bool inPieces() const { return GetParam().longChars > 0; }

    // Declared before pair, so the threshold is set before the editors are built and put back only
    // after they are destroyed.
    LongParagraphs longParagraphs{GetParam().longChars};
    EditorPair pair{GetParam().wrapWidth, GetParam().designMetrics};
};

// Every block breaks into the same lines and has the same rectangle; the document has the same size.
void expectSameLayout(const EditorPair& pair) {
    const QTextDocument* ours = pair.ours.document();
    const QTextDocument* theirs = pair.theirs.document();
    // The loop ends with the blocks of ours alone, so equal counts keep b valid to the end. A
    // failure here leaves only this function; the calling test goes on.
    ASSERT_EQ(ours->blockCount(), theirs->blockCount());
    QTextBlock b = theirs->firstBlock();
    for (QTextBlock a = ours->firstBlock(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE("block " + std::to_string(a.blockNumber()));
        EXPECT_EQ(pair.layout->linesOf(a), layouttest::qtLinesOf(b));
        EXPECT_EQ(ours->documentLayout()->blockBoundingRect(a), pair.qtLayout()->blockBoundingRect(b));
    }
    EXPECT_EQ(ours->documentLayout()->documentSize(), pair.qtLayout()->documentSize());
}

// Takes the viewport alone, without the frame and scroll bars, so only the part scrolled into view
// is compared. The fill gives a defined value to pixels that nobody paints; a new QImage starts
// with undefined content.
QImage paint(QTextEdit& edit) {
    QImage image(edit.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    edit.viewport()->render(&image);
    return image;
}

TEST_P(SameAsQt, BreaksEveryBlockIntoTheSameLines) {
    expectSameLayout(pair);
}

TEST_P(SameAsQt, PutsTheCaretInTheSameRectangleAtEveryPosition) {
    // characterCount includes the final paragraph separator, so the last position a cursor can
    // take is end - 1 and the loops stop before end.
    const int end = pair.ours.document()->characterCount();
    if (inPieces()) {
        // Qt asks a long paragraph's layout about the caret exactly, about other positions by their line.
        expectSameLayout(pair);
        for (int position = 0; position < end; ++position) {
            pair.edit([position](QTextEdit& edit) {
                QTextCursor c(edit.document());
                c.setPosition(position);
                edit.setTextCursor(c);
            });
            EXPECT_EQ(pair.ours.cursorRect(), pair.theirs.cursorRect()) << "at " << position;
        }
        return;
    }
    for (int position = 0; position < end; ++position) {
        QTextCursor a(pair.ours.document()), b(pair.theirs.document());
        a.setPosition(position);
        b.setPosition(position);
        EXPECT_EQ(pair.ours.cursorRect(a), pair.theirs.cursorRect(b)) << "at " << position;
    }
}

// Text, colours, alignment and the selection's rectangles as painted, pixel for pixel.
TEST_P(SameAsQt, PaintsTheSamePixelsWithASelection) {
    if (inPieces())
        expectSameLayout(pair); // every piece's height known, as Qt knows every line's
    // The pairs are anchor and caret. A value past the end is clamped below to the last valid
    // position, so {0, 2000} selects everything in a shorter document.
    const std::vector<std::pair<int, int>> selections = {{0, 0}, {3, 9}, {20, 140}, {100, 900}, {0, 2000}};
    for (const auto& [from, to] : selections) {
        SCOPED_TRACE("selection " + std::to_string(from) + ".." + std::to_string(to));
        pair.edit([from = from, to = to](QTextEdit& edit) {
            QTextCursor c(edit.document());
            c.setPosition(qMin(from, edit.document()->characterCount() - 1));
            c.setPosition(qMin(to, edit.document()->characterCount() - 1), QTextCursor::KeepAnchor);
            edit.setTextCursor(c);
        });
        EXPECT_TRUE(paint(pair.ours) == paint(pair.theirs));
    }
}

TEST_P(SameAsQt, HitsTheSamePositionEverywhere) {
    if (inPieces())
        expectSameLayout(pair);
    const QSize size = pair.ours.viewport()->size();
    // The grid starts 3 pixels outside the viewport and its limits lie 3 pixels beyond the far
    // edges, so points off the text and off the widget are asked about too.
    for (int y = -3; y < size.height() + 3; y += 4) {
        for (int x = -3; x < size.width() + 3; x += 9) {
            const QPoint point(x, y);
            EXPECT_EQ(pair.ours.cursorForPosition(point).position(),
                      pair.theirs.cursorForPosition(point).position())
                << "at " << x << "," << y;
            // ExactHit yields -1 where no character lies, while cursorForPosition above settles
            // for the nearest position, so this also compares where the text of a line begins and
            // ends.
            EXPECT_EQ(pair.layout->hitTest(point, Qt::ExactHit),
                      pair.qtLayout()->hitTest(point, Qt::ExactHit))
                << "exact at " << x << "," << y;
        }
    }
}

// Collects every stop until movePosition reports that the cursor did not move. One cursor makes
// the whole walk, so the horizontal position it remembers across short lines is tested as well,
// which single moves would not show.
std::vector<int> walk(QTextDocument* doc, int from, QTextCursor::MoveOperation direction) {
    QTextCursor c(doc);
    c.setPosition(from);
    std::vector<int> positions;
    while (c.movePosition(direction))
        positions.push_back(c.position());
    return positions;
}

TEST_P(SameAsQt, MovesTheCaretUpAndDownToTheSamePositions) {
    const int end = pair.ours.document()->characterCount() - 1;
    if (inPieces()) {
        // Long paragraphs move the caret by keys; QTextCursor's own moves read the lines Qt would make.
        for (int from = 0; from <= end; from += 13) {
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
                pair.edit([from](QTextEdit& edit) {
                    QTextCursor c(edit.document());
                    c.setPosition(from);
                    edit.setTextCursor(c);
                });
                // Both editors go on from where the last key left them, and once they reach the
                // first or last line, further keys must leave them equal too. The ASSERT stops at
                // the first difference, since later steps would start from unequal positions.
                for (int step = 0; step < 40; ++step) {
                    pair.edit([key](QTextEdit& edit) { QTest::keyClick(&edit, key); });
                    ASSERT_EQ(pair.ours.textCursor().position(), pair.theirs.textCursor().position())
                        << (key == Qt::Key_Down ? "down" : "up") << " from " << from << ", step " << step;
                }
            }
        }
        return;
    }
    for (int from = 0; from <= end; from += 13) {
        EXPECT_EQ(walk(pair.ours.document(), from, QTextCursor::Down),
                  walk(pair.theirs.document(), from, QTextCursor::Down))
            << "down from " << from;
        EXPECT_EQ(walk(pair.ours.document(), from, QTextCursor::Up),
                  walk(pair.theirs.document(), from, QTextCursor::Up))
            << "up from " << from;
    }
}

// Keys and the mouse through the widgets themselves: the caret, the selection, the text and the scroll
// position end up the same after every step.
TEST_P(SameAsQt, KeysAndTheMouseLeaveTheSameCaretSelectionAndScroll) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Order matters, as each key acts on what the ones before it left. X and Return are taken back
    // by the two Backspaces, the first joining the paragraphs and the second removing the x;
    // Shift+PageUp selects what Delete then removes.
    const std::vector<Key> keys = {
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_PageDown, {}},
        {Qt::Key_X, {}},
        {Qt::Key_Return, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_PageDown, {}},
        {Qt::Key_PageUp, Qt::ShiftModifier},
        {Qt::Key_Delete, {}},
        {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Up, {}},
        {Qt::Key_Home, Qt::ControlModifier},
    };
    const auto expectSame = [this](const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(pair.ours.textCursor().position(), pair.theirs.textCursor().position());
        // Position and anchor are compared separately, so a selection of the same range made in
        // the opposite direction counts as a difference.
        EXPECT_EQ(pair.ours.textCursor().anchor(), pair.theirs.textCursor().anchor());
        EXPECT_EQ(pair.ours.verticalScrollBar()->value(), pair.theirs.verticalScrollBar()->value());
        EXPECT_EQ(pair.ours.toPlainText(), pair.theirs.toPlainText());
    };
    const QSize size = pair.ours.viewport()->size();
    for (const QPoint point : {QPoint(30, 12), QPoint(size.width() / 2, size.height() / 3),
                               QPoint(size.width() - 5, size.height() - 20), QPoint(3, size.height() / 2)}) {
        pair.edit([&](QTextEdit& edit) { QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, point); });
        expectSame("click at " + std::to_string(point.x()) + "," + std::to_string(point.y()));
    }
    pair.edit([&](QTextEdit& edit) {
        edit.moveCursor(QTextCursor::Start); // a press inside a selection would start a drag and drop
        QTest::mousePress(edit.viewport(), Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseMove(edit.viewport(), QPoint(size.width() / 2, size.height() - 30));
        QTest::mouseRelease(edit.viewport(), Qt::LeftButton, {},
                            QPoint(size.width() / 2, size.height() - 30));
    });
    expectSame("drag");
    // Two editors that both ignored the drag would also agree, so the selection itself is checked.
    EXPECT_TRUE(pair.ours.textCursor().hasSelection());
    for (size_t i = 0; i < keys.size(); ++i) {
        pair.edit([&](QTextEdit& edit) { QTest::keyClick(&edit, keys[i].key, keys[i].modifiers); });
        expectSame("key " + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SameAsQt,
                         ::testing::Values(WidthCase{"Narrow", 260, false}, WidthCase{"Wide", 560, false},
                                           WidthCase{"DesignMetrics", 330, true},
                                           WidthCase{"NarrowInPieces", 260, false, 40},
                                           WidthCase{"WideInPieces", 560, false, 40},
                                           WidthCase{"DesignMetricsInPieces", 330, true, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// Edits of text, paragraphs and formats, one after another: after each, every block (the last one
// included) sits where Qt's layout puts it.
class BlockLayoutEdits : public ::testing::TestWithParam<int> {};

TEST_P(BlockLayoutEdits, MoveLaterBlocksAsQtDoes) {
    const LongParagraphs longParagraphs(GetParam());
    EditorPair pair(300);
    pair.edit(layouttest::writeFormattedDocument);
    // Without a second position the cursor only stands at from; with one, the range between them
    // is selected, from being the anchor.
    const auto at = [](QTextEdit& edit, int from, int to = -1) {
        QTextCursor c(edit.document());
        c.setPosition(from);
        if (to >= 0)
            c.setPosition(to, QTextCursor::KeepAnchor);
        return c;
    };
    struct Step {
        const char* name;
        std::function<void(QTextEdit&)> apply;
    };
    // The steps share one document and run in this order. Positions are those of the text as the
    // earlier steps left it, so adding, removing or moving a step shifts what the later ones hit,
    // and Undo and Redo act on the steps before them.
    const std::vector<Step> steps = {
        {"TypeIntoTheFirstParagraph",
         [&](QTextEdit& e) {
             at(e, 5).insertText(QStringLiteral("many more words that make it wrap again "));
         }},
        {"SplitTheLongParagraph", [&](QTextEdit& e) { at(e, 400).insertBlock(); }},
        {"InsertParagraphsAtTheStart",
         [&](QTextEdit& e) { at(e, 0).insertText(QStringLiteral("new first\n\nnew third\n")); }},
        {"RemoveTextAcrossParagraphs", [&](QTextEdit& e) { at(e, 30, 180).removeSelectedText(); }},
        {"RemoveAnEmptyParagraph",
         [&](QTextEdit& e) {
             QTextCursor c(e.document()->findBlockByNumber(3));
             c.deleteChar();
         }},
        {"EnlargeARange",
         [&](QTextEdit& e) {
             QTextCharFormat f;
             f.setFontPointSize(26);
             at(e, 60, 90).mergeCharFormat(f);
         }},
        {"CentreAParagraph",
         [&](QTextEdit& e) {
             QTextBlockFormat f;
             f.setAlignment(Qt::AlignHCenter);
             at(e, 10).mergeBlockFormat(f);
         }},
        {"SpaceParagraphs",
         [&](QTextEdit& e) {
             QTextBlockFormat f;
             f.setTopMargin(6);
             f.setBottomMargin(9);
             f.setLeftMargin(12);
             f.setTextIndent(20);
             // Block formats apply to each whole paragraph that the range touches, so the margins
             // and the indent also reach text before 120 and after 300.
             at(e, 120, 300).mergeBlockFormat(f);
         }},
        {"Undo", [](QTextEdit& e) { e.document()->undo(); }},
        {"UndoAgain", [](QTextEdit& e) { e.document()->undo(); }},
        {"Redo", [](QTextEdit& e) { e.document()->redo(); }},
        {"AppendAtTheEnd",
         [&](QTextEdit& e) {
             // This is the last valid cursor position; the newline starts a new paragraph, so the
             // document gains a new last block.
             at(e, e.document()->characterCount() - 1)
                 .insertText(QStringLiteral("\nand one more line at the end"));
         }},
        {"LargerDefaultFont",
         [](QTextEdit& e) {
             // No text changes here, yet the characters without a font size of their own grow, so
             // their blocks have to be measured again.
             QFont f = e.document()->defaultFont();
             f.setPointSizeF(12);
             e.document()->setDefaultFont(f);
         }},
        {"WiderWrap", [](QTextEdit& e) { e.setLineWrapColumnOrWidth(450); }},
        {"WrapAtTheWidget", [](QTextEdit& e) { e.setLineWrapMode(QTextEdit::WidgetWidth); }},
        {"ReplaceEverything",
         [](QTextEdit& e) { e.document()->setPlainText(QStringLiteral("short\n\nagain")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        pair.edit(step.apply);
        ASSERT_EQ(pair.ours.toPlainText(), pair.theirs.toPlainText());
        expectSameLayout(pair);
        const QTextBlock last = pair.ours.document()->lastBlock();
        EXPECT_EQ(pair.layout->blockBoundingRect(last),
                  pair.qtLayout()->blockBoundingRect(pair.theirs.document()->lastBlock()));
    }
}

// Whole blocks, and paragraphs longer than 40 characters in pieces.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockLayoutEdits, ::testing::Values(0, 40),
                         [](const auto& info) { return info.param ? "InPieces" : "Whole"; });

// The printer lays out a copy with Qt's paginating layout: the copy must not carry the screen layout or
// its heights.
TEST(BlockLayoutCopy, ACloneGetsQtsLayoutAndPlainLineCounts) {
    EditorPair pair(300);
    pair.edit(layouttest::writeFormattedDocument);
    std::unique_ptr<QTextDocument> copy(pair.ours.document()->clone());
    // documentLayout() gives a document that has no layout yet Qt's own one, so the cast has to
    // fail.
    EXPECT_EQ(qobject_cast<platform::BlockLayout*>(copy->documentLayout()), nullptr);
    // One line per block shows that the line counts from wrapping at 300 have not come along.
    EXPECT_EQ(copy->lineCount(), copy->blockCount());
    EXPECT_EQ(copy->toPlainText(), pair.ours.toPlainText());
}

TEST(BlockLayoutInstall, TheEditorControlUsesItAndWrapsAtItsRightMargin) {
    QWidget host;
    host.resize(800, 600);
    platform::RichTextBox box(&host);
    box.widget()->resize(760, 560);
    host.show();
    auto* layout = qobject_cast<platform::BlockLayout*>(box.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    // Twenty words of 60 letters, 1220 characters in one paragraph. No word has a space inside, so
    // a column narrower than a word forces a break within it.
    box.setText(QString(60, QLatin1Char('w')).append(QStringLiteral(" ")).repeated(20));
    box.setRightMargin(1440); // one inch
    QApplication::processEvents();
    // The text column is the page width less the document margin on both sides; at 96 dpi and a
    // margin of 4 that is 96 - 8 = 88 pixels.
    const qreal column = box.document()->pageSize().width() - 2 * box.document()->documentMargin();
    EXPECT_EQ(box.document()->pageSize().width(), box.widget()->logicalDpiX());
    const QTextLayout* lines = box.document()->firstBlock().layout();
    // With a single line the loop below would show nothing about wrapping.
    ASSERT_GT(lines->lineCount(), 1);
    for (int i = 0; i < lines->lineCount(); ++i)
        EXPECT_LE(lines->lineAt(i).naturalTextWidth(), column) << "line " << i;
}

} // namespace
