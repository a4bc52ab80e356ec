#pragma once

// The editor control's screen layout. Each block is laid out on its own with its QTextLayout and placed as
// Qt's own document layout places the paragraphs of a root frame (alignment, margins, indents, line heights
// and the wrap width of the document's page), so an edit costs the blocks it touches, not the text after it.
//
// A block's height is kept as the block's line count, in 1/64 pixel (whole pixels once a document grows
// taller than about 16 million pixels). Qt's block tree sums line counts, so the top of a block and the block
// at a height cost O(log n); the document's lineCount() therefore counts height units, not lines. Blocks far
// from the view carry an estimated height until they are first needed (drawn, scrolled near, hit, asked for
// their rectangle); when estimates above the view turn exact, the view is moved by the difference so that
// what it shows stays still.
//
// Until the edit it follows first paints, a change that only asks for everything again (a new width, font or
// wrap, as a window being set up makes several of) is noted, not done: it is done once, when the edit paints,
// when anything asks where the text is, or when an edit of the text comes. The document's size stays as it
// was until then, and documentSizeChanged follows, as it does when estimates turn exact.
//
// A paragraph too long to lay out at once (see LongParagraph) is laid out in pieces the same way; its own
// QTextLayout then only answers Qt's caret code, and the keys and double clicks whose moves Qt would make on
// that layout are taken over (BlockLayoutNavigation.cpp).
//
// Not supported, because the editor never makes them: tables and other child frames (laid out as plain
// paragraphs), floats, inline images, list markers and pagination (pageCount counts page heights).

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cstdint>
#include <utility>
#include <vector>

class QInputMethodQueryEvent;
class QKeyEvent;
class QTextEdit;
class QTextLayout;

namespace platform {

class LongParagraph;

namespace lines {
struct Rules;
}

class BlockLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    // Installs a new layout on edit's document, keeping the cursor width and paint device of the old one,
    // and follows edit's vertical scroll bar to lay out what comes into view before it is painted. Call it
    // again after replacing the edit's document.
    static BlockLayout* install(QTextEdit* edit);

    explicit BlockLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    int cursorWidth() const { return cursorWidth_; }
    void setCursorWidth(int width);

    // Whether the block has its own layout (true) or an estimated height (false). A long paragraph counts
    // as laid out: its pieces carry their own estimates.
    bool isLaidOut(const QTextBlock& block) const;
    // Lays out every block that is still estimated.
    void layoutAll();

    // Whether the block is laid out in pieces (see LongParagraph): a paragraph longer than a number of
    // characters that tests may lower.
    bool isLong(const QTextBlock& block) const;
    static void setLongParagraphChars(int chars, int pieceChars = 4096);
    // The block's lines as (start, length), laid out from its first: for tests.
    std::vector<std::pair<int, int>> linesOf(const QTextBlock& block);
    // Those of a long paragraph's lines that are laid out now, laying out nothing more: for tests.
    std::vector<std::pair<int, int>> laidOutLinesOf(const QTextBlock& block) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Fixed = std::int64_t; // 1/64 pixel, as Qt's own layout counts

    struct Geometry {
        Fixed left = 0;        // where the text column starts
        Fixed right = 0;       // where it ends
        Fixed top = 0;         // above the first block
        Fixed bottom = 0;      // below the last block
        Fixed marginWidth = 0; // the root frame's left and right margins, borders and padding
        Fixed columnWidth = 0;
        Fixed frameLeft = 0;  // the root frame's own left margin
        Fixed frameRight = 0; // and right margin
        bool operator==(const Geometry& o) const {
            return left == o.left && right == o.right && top == o.top && bottom == o.bottom &&
                   marginWidth == o.marginWidth;
        }
    };
    struct Margins {
        Fixed left = 0;
        Fixed right = 0;
    };

    void relayout(int from, int charsRemoved, int charsAdded);
    void catchUp() const;
    void queueCatchUp();
    void updateGeometry();
    void updateEstimates();
    Fixed estimatedHeight(const QTextBlock& block) const;
    lines::Rules rulesFor(const QTextBlock& block) const;
    LongParagraph* paragraphOf(const QTextBlock& block) const;
    std::vector<int> caretsIn(const QTextBlock& block) const;
    Fixed layoutLongSpan(const QTextBlock& block, Fixed from, Fixed to, Fixed anchor);
    void layoutLongAt(const QTextBlock& block, int position);
    void changeLong(const QTextBlock& first, const QTextBlock& last, int from, int removed, int added);
    Fixed layoutBlock(QTextBlock block);
    Fixed gapBefore(const QTextBlock& block, const QTextBlockFormat& format) const;
    Fixed contentHeight(const QTextLayout* layout, const QTextBlockFormat& format) const;
    Fixed contentsRight(const QTextBlock& block) const;
    Margins marginsOf(const QTextBlock& block, const QTextBlockFormat& format) const;
    qreal deviceScale() const;

    Fixed storedHeight(const QTextBlock& block) const;
    void storeHeight(QTextBlock block, Fixed height);
    Fixed totalHeight() const;
    Fixed spanTop(const QTextBlock& block) const;
    QPointF place(const QTextBlock& block) const;
    QTextBlock blockAt(Fixed y) const;
    void coarsenUnitsIfNeeded();
    void restoreAll();

    void ensureLaidOut(const QTextBlock& block);
    void heightChanged(Fixed top);
    void requestFlush();
    void flush();
    void prepareView();
    Fixed layoutSpan(Fixed from, Fixed to, Fixed anchor);
    void noteWide(const QTextBlock& block);
    QTextEdit* view() const; // the edit this layout follows, while it shows this document

    void drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                   const QRectF& clip) const;
    void drawLayout(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                    QTextLayout* layout, int offset, int from, int to, const QRectF& clip) const;
    int hitLong(const QTextBlock& block, const QPointF& point, Qt::HitTestAccuracy accuracy);

    // A line as shown, in a block's own layout or a piece of a long paragraph.
    struct ShownLine {
        QTextBlock block;
        QTextLine line;
        int offset = 0; // the document position of its layout's first character
        int start = 0;  // the document positions of its first character
        int end = 0;    // and of the next line's
        qreal top = 0;  // where its layout is placed
        bool first = false;
        bool last = false;
        bool isValid() const { return line.isValid(); }
    };
    ShownLine shownLineAt(int position);
    ShownLine shownLineBeside(const ShownLine& line, bool below);
    bool involvesLong(const QTextCursor& cursor) const;
    bool moveVertically(QTextCursor& cursor, bool down, QTextCursor::MoveMode mode);
    void movePage(QTextEdit* edit, bool down, QTextCursor::MoveMode mode);
    bool keyInLong(QTextEdit* edit, QKeyEvent* key);
    bool inputMethodQuery(QTextEdit* edit, QInputMethodQueryEvent* query);

    QPointer<QTextEdit> view_;
    bool deferred_ = false; // the edit has not painted yet
    bool pending_ = false;  // a whole relayout waits
    bool catchUpQueued_ = false;
    bool catchingUp_ = false;
    Geometry geometry_;
    bool geometryKnown_ = false;
    QFont estimateFont_;
    Fixed estimateColumn_ = -1;
    Fixed lineHeight_ = 16 * 64;
    double charsPerLine_ = 80.0;
    bool wraps_ = true;
    Fixed unit_ = 1;       // Fixed per line-count unit: 1, or 64 in very tall documents
    Fixed knownTotal_ = 0; // the summed heights as this layout last left them

    int cursorWidth_ = 1;
    mutable std::vector<QTextCursor> wide_; // blocks whose lines reach past the column
    QSizeF lastSize_;
    bool sizeDirty_ = false;
    Fixed updateFrom_ = -1;
    Fixed pendingShift_ = 0; // how far the view must move to stay still
    bool flushQueued_ = false;
    int inDraw_ = 0;
    int inChange_ = 0;
    bool preparing_ = false;
    bool flushing_ = false;
    int shownValue_ = -1; // the scroll bar's value the view was last prepared at
    qreal desiredX_ = 0;  // the x a run of moves up and down keeps, and where it left the caret
    int desiredXAt_ = -1;
    const QTextDocument* desiredXFor_ = nullptr;
};

} // namespace platform
