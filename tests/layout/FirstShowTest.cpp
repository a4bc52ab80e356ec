// An editor set up before it is first shown (as the editor window sets up its control at start-up): new
// widths, fonts and wraps are laid out once, when the view paints, when something asks where the text is, or
// at the next turn of the event loop; whatever is asked meanwhile is answered as Qt's own layout answers it.
#include "LayoutFixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <string>
#include <vector>

namespace {

using layouttest::writeFormattedDocument;

qreal firstLineHeight(const QTextEdit& edit) {
    const QTextLayout* layout = edit.document()->firstBlock().layout();
    return layout->lineCount() > 0 ? layout->lineAt(0).height() : 0;
}

QFont font(qreal points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

// One editor with the block layout, one with Qt's, both set up alike while hidden.
struct HiddenPair {
    explicit HiddenPair(int longChars = 0) {
        if (longChars > 0)
            platform::BlockLayout::setLongParagraphChars(longChars, 48);
        layout = platform::BlockLayout::install(&ours);
        for (QTextEdit* edit : {&ours, &theirs}) {
            edit->resize(640, 420);
            edit->setCursorWidth(0);
            edit->setFont(font(9));
            edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
            edit->setLineWrapColumnOrWidth(360);
        }
    }
    ~HiddenPair() { platform::BlockLayout::setLongParagraphChars(1 << 15); }

    template <class Change> void change(Change&& apply) {
        apply(ours);
        apply(theirs);
    }

    QTextEdit ours;
    QTextEdit theirs;
    platform::BlockLayout* layout = nullptr;
};

void expectSameAsQt(HiddenPair& pair) {
    const QTextDocument* ours = pair.ours.document();
    const QTextDocument* theirs = pair.theirs.document();
    ASSERT_EQ(ours->blockCount(), theirs->blockCount());
    QTextBlock b = theirs->firstBlock();
    for (QTextBlock a = ours->firstBlock(); a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE("block " + std::to_string(a.blockNumber()));
        EXPECT_EQ(ours->documentLayout()->blockBoundingRect(a),
                  theirs->documentLayout()->blockBoundingRect(b));
        EXPECT_EQ(pair.layout->linesOf(a), layouttest::qtLinesOf(b));
    }
    EXPECT_EQ(ours->documentLayout()->documentSize(), theirs->documentLayout()->documentSize());
    for (const QPointF point : {QPointF(5, 5), QPointF(200, 60), QPointF(30, 300)})
        EXPECT_EQ(ours->documentLayout()->hitTest(point, Qt::FuzzyHit),
                  theirs->documentLayout()->hitTest(point, Qt::FuzzyHit))
            << "at " << point.x() << "," << point.y();
}

TEST(FirstShow, ANewFontOrWidthWaitsForTheNextTurnOfTheLoop) {
    QTextEdit edit;
    platform::BlockLayout::install(&edit);
    edit.setFont(font(9));
    edit.setPlainText(QStringLiteral("some text"));
    QApplication::processEvents();
    const qreal small = firstLineHeight(edit);
    ASSERT_GT(small, 0);

    edit.setFont(font(36));
    edit.resize(500, 300);
    edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit.setLineWrapColumnOrWidth(200);
    EXPECT_EQ(firstLineHeight(edit), small); // nothing laid out again yet
    QApplication::processEvents();
    EXPECT_GT(firstLineHeight(edit), 2 * small);
}

TEST(FirstShow, AShownEditorLaysOutAtOnce) {
    QTextEdit edit;
    edit.show();
    platform::BlockLayout::install(&edit);
    edit.setFont(font(9));
    edit.setPlainText(QStringLiteral("some text"));
    const qreal small = firstLineHeight(edit);
    edit.setFont(font(36));
    EXPECT_GT(firstLineHeight(edit), 2 * small);
}

// Each row changes the hidden editors after the text is in, then asks at once, without the loop turning.
struct ChangeCase {
    const char* name;
    int longChars; // paragraphs longer than this are laid out in pieces
    void (*change)(QTextEdit&);
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class HiddenChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(HiddenChanges, AreAnsweredAsQtAnswersThem) {
    HiddenPair pair(GetParam().longChars);
    pair.change(writeFormattedDocument);
    pair.change(GetParam().change);
    expectSameAsQt(pair);
}

TEST_P(HiddenChanges, AreShownAsQtShowsThem) {
    HiddenPair pair(GetParam().longChars);
    pair.change(writeFormattedDocument);
    pair.change(GetParam().change);
    pair.change([](QTextEdit& edit) { edit.show(); });
    QApplication::processEvents();
    expectSameAsQt(pair);
    EXPECT_EQ(pair.ours.verticalScrollBar()->maximum(), pair.theirs.verticalScrollBar()->maximum());
    EXPECT_EQ(pair.ours.cursorRect(), pair.theirs.cursorRect());
}

const ChangeCase kChanges[] = {
    {"Font", 0, [](QTextEdit& edit) { edit.setFont(font(14)); }},
    {"WrapWidth", 0, [](QTextEdit& edit) { edit.setLineWrapColumnOrWidth(250); }},
    {"WidgetWidth", 0, [](QTextEdit& edit) { edit.setLineWrapMode(QTextEdit::WidgetWidth); }},
    // An edit after a new width: the relayout that waits covers the edit too.
    {"WidthThenEdit", 0,
     [](QTextEdit& edit) {
         edit.setLineWrapColumnOrWidth(250);
         QTextCursor c(edit.document());
         c.setPosition(30);
         c.insertText(QStringLiteral("inserted "));
     }},
    // The same width again, then as many characters replaced: only the text tells the long paragraph that
    // its lines changed.
    {"SameWidthThenEditInPieces", 40,
     [](QTextEdit& edit) {
         edit.setLineWrapColumnOrWidth(360);
         QTextCursor c(edit.document());
         c.setPosition(60);
         c.setPosition(66, QTextCursor::KeepAnchor);
         c.insertText(QStringLiteral("W W WW"));
     }},
    {"FontInPieces", 40, [](QTextEdit& edit) { edit.setFont(font(12)); }},
};
INSTANTIATE_TEST_SUITE_P(Changes, HiddenChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// The first show brings the caret into view, as Qt's does, once the waiting relayout is done.
TEST(FirstShow, BringsTheCaretIntoViewInTheNewFont) {
    HiddenPair pair;
    pair.change([](QTextEdit& edit) {
        edit.setPlainText(QStringLiteral("line\n").repeated(200));
        edit.moveCursor(QTextCursor::End);
        edit.setFont(font(16));
        edit.show();
    });
    QApplication::processEvents();
    EXPECT_GT(pair.ours.verticalScrollBar()->value(), 0);
    EXPECT_EQ(pair.ours.verticalScrollBar()->value(), pair.theirs.verticalScrollBar()->value());
    EXPECT_EQ(pair.ours.cursorRect(), pair.theirs.cursorRect());
}

} // namespace
