// Documents too large to lay out at once: blocks far from the view carry estimated heights, the view is laid
// out before it is shown, and what it shows stays still when estimates turn exact.
#include "LayoutFixture.h"

#include <QImage>
#include <QTest>

namespace {

using layouttest::EditorPair;

// Paragraphs from one word to several wrapped lines, so that estimated heights are often wrong.
QString unevenText(int paragraphs) {
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    QString text;
    unsigned seed = 7;
    for (int p = 0; p < paragraphs; ++p) {
        seed = seed * 1103515245u + 12345u;
        const int count = 1 + static_cast<int>((seed >> 16) % 90);
        for (int w = 0; w < count; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += QLatin1String(words[(seed >> 16) % 8]);
            text += QLatin1Char(w + 1 < count ? ' ' : '\n');
        }
    }
    text.chop(1);
    return text;
}

class LargeDocument : public ::testing::Test {
protected:
    void SetUp() override {
        text = unevenText(3000);
        pair.edit([this](QTextEdit& edit) {
            edit.document()->setPlainText(text);
            edit.moveCursor(QTextCursor::Start);
        });
    }

    int laidOutBlocks() const {
        int count = 0;
        for (QTextBlock b = pair.ours.document()->firstBlock(); b.isValid(); b = b.next())
            count += pair.layout->isLaidOut(b) ? 1 : 0;
        return count;
    }

    void scrollTo(int value) {
        pair.ours.verticalScrollBar()->setValue(value);
        QApplication::processEvents();
    }

    QString text;
    EditorPair pair{360, false, QSize(420, 300)};
};

TEST_F(LargeDocument, LaysOutOnlyWhatIsNearTheViewAndTheEdit) {
    const int blocks = pair.ours.document()->blockCount();
    EXPECT_LT(laidOutBlocks(), blocks / 10);
    QTest::keyClick(&pair.ours, Qt::Key_X);
    pair.ours.viewport()->repaint();
    EXPECT_LT(laidOutBlocks(), blocks / 10);
    EXPECT_TRUE(pair.ours.toPlainText().startsWith(QLatin1Char('x')));
}

// Laid out in full, the document is exactly as tall as with Qt's layout.
TEST_F(LargeDocument, LaidOutInFullMatchesQt) {
    pair.layout->layoutAll();
    EXPECT_EQ(pair.layout->documentSize(), pair.qtLayout()->documentSize());
    EXPECT_EQ(pair.layout->blockBoundingRect(pair.ours.document()->lastBlock()),
              pair.qtLayout()->blockBoundingRect(pair.theirs.document()->lastBlock()));
}

TEST_F(LargeDocument, ScrolledToTheEndShowsTheLastLine) {
    QScrollBar* bar = pair.ours.verticalScrollBar();
    scrollTo(bar->maximum());
    const QImage image = [this] {
        QImage shot(pair.ours.viewport()->size(), QImage::Format_RGB32);
        pair.ours.viewport()->render(&shot);
        return shot;
    }();
    const QRectF last =
        pair.layout->blockBoundingRect(pair.ours.document()->lastBlock()).translated(0, -bar->value());
    const int height = pair.ours.viewport()->height();
    EXPECT_LE(last.bottom(), height);
    EXPECT_GE(last.bottom(), height - pair.ours.document()->documentMargin() - 1);
    // Ink on the last line.
    const QTextLine line = pair.ours.document()->lastBlock().layout()->lineAt(0);
    const QRect ink =
        QRectF(last.left() + line.x(), last.top() + line.y(), line.naturalTextWidth(), line.height())
            .toAlignedRect()
            .intersected(image.rect());
    ASSERT_FALSE(ink.isEmpty());
    const QRgb base = image.pixel(image.width() - 2, ink.center().y());
    bool inked = false;
    for (int y = ink.top(); y <= ink.bottom() && !inked; ++y)
        for (int x = ink.left(); x <= ink.right() && !inked; ++x)
            inked = image.pixel(x, y) != base;
    EXPECT_TRUE(inked);
}

// Scrolling up into estimated blocks turns them exact; the lines already shown move by the scroll step alone
// (the view makes up for blocks above it that came out taller or shorter than estimated).
TEST_F(LargeDocument, ScrollingUpKeepsTheShownLinesStill) {
    QScrollBar* bar = pair.ours.verticalScrollBar();
    scrollTo(bar->maximum() / 2);
    const QTextCursor shown = pair.ours.cursorForPosition(QPoint(2, pair.ours.viewport()->height() / 2));
    int madeUp = 0;
    for (int step = 0; step < 40; ++step) {
        const QRect before = pair.ours.cursorRect(shown);
        const int value = bar->value();
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QApplication::processEvents();
        EXPECT_EQ(pair.ours.cursorRect(shown), before.translated(0, bar->singleStep())) << "step " << step;
        madeUp += value - bar->value() != bar->singleStep() ? 1 : 0;
    }
    EXPECT_GT(madeUp, 0); // some estimate was wrong, or this proves nothing
}

// A caret sent far into estimated blocks is shown once the view has scrolled there.
TEST_F(LargeDocument, ACaretSentFarIsShown) {
    for (const double where : {0.6, 0.2, 0.95, 0.4}) {
        SCOPED_TRACE(where);
        QTextCursor c(pair.ours.document());
        c.setPosition(static_cast<int>(where * pair.ours.document()->characterCount()));
        pair.ours.setTextCursor(c);
        pair.ours.ensureCursorVisible();
        QApplication::processEvents();
        const QRect caret = pair.ours.cursorRect();
        EXPECT_GE(caret.top(), 0);
        EXPECT_LE(caret.bottom(), pair.ours.viewport()->height());
        // And the caret sits on the text that is painted there.
        EXPECT_EQ(pair.ours.cursorForPosition(caret.center()).block().blockNumber(), c.blockNumber());
    }
}

// Heights are summed in 32 bits: a document taller than 2^30 sixty-fourths of a pixel counts whole pixels, so
// one taller than 2^32 sixty-fourths still has the right height.
TEST(VeryTallDocument, KeepsItsHeightAndFindsItsLastBlock) {
    EditorPair pair(300, false, QSize(300, 200));
    QFont large = pair.ours.document()->defaultFont();
    large.setPointSizeF(200); // about 300 pixels a line: 300,000 lines pass 2^32 sixty-fourths
    pair.ours.document()->setDefaultFont(large);
    pair.ours.document()->setPlainText(QString(300000, QLatin1Char('\n')));
    QApplication::processEvents();
    const QTextDocument* doc = pair.ours.document();
    const QRectF first = pair.layout->blockBoundingRect(doc->firstBlock());
    ASSERT_GT(first.height() * doc->blockCount() * 64, 4294967296.0);
    const qreal expected = first.height() * doc->blockCount() + 2 * doc->documentMargin();
    EXPECT_NEAR(pair.layout->documentSize().height(), expected, 2.0);
    const QRectF last = pair.layout->blockBoundingRect(doc->lastBlock());
    EXPECT_NEAR(last.bottom(), pair.layout->documentSize().height() - doc->documentMargin(), 1.0);
    EXPECT_EQ(pair.layout->hitTest(QPointF(10, last.center().y()), Qt::FuzzyHit),
              doc->lastBlock().position());
}

} // namespace
