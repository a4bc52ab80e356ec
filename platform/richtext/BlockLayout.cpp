#include "platform/richtext/BlockLayout.h"

#include "platform/richtext/LongParagraph.h"
#include "platform/richtext/ParagraphLines.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextObject>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

namespace {

using Fixed = std::int64_t;

using lines::fromReal;
using lines::LineHeights;
using lines::lineHeights;
using lines::toReal;

Fixed roundFixed(Fixed value) {
    return (value + 32) & ~Fixed(63);
}

// Up to this many characters an edit lays out the blocks it touches at once; beyond, they are estimated
// and laid out when shown.
constexpr qint64 kEagerChars = 20000;
// Line counts are summed as unsigned 32-bit numbers: past this total the units grow to whole pixels.
constexpr quint32 kUnitLimit = 1u << 30;
constexpr qreal kFar = 1e9;
// Paragraphs longer than this are laid out in pieces: Qt's layout of a whole paragraph takes about 0.15 us a
// character, so this keeps an edit of one within a few milliseconds.
int longParagraphChars = 1 << 15;

// The long paragraph a block carries; Qt deletes it with the block.
class LongParagraphData : public QTextBlockUserData {
public:
    explicit LongParagraphData(const QTextBlock& block) : paragraph(std::make_unique<LongParagraph>(block)) {}
    std::unique_ptr<LongParagraph> paragraph;
};

int defaultDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

void fillBackground(QPainter* painter, const QRectF& rect, const QBrush& brush, const QPointF& origin) {
    painter->save();
    if (brush.style() < Qt::LinearGradientPattern || brush.style() > Qt::ConicalGradientPattern)
        painter->setBrushOrigin(origin);
    painter->fillRect(rect, brush);
    painter->restore();
}

} // namespace

BlockLayout* BlockLayout::install(QTextEdit* edit) {
    QTextDocument* doc = edit->document();
    auto* layout = new BlockLayout(doc);
    if (const QAbstractTextDocumentLayout* old = doc->documentLayout()) {
        bool ok = false;
        const int width = old->property("cursorWidth").toInt(&ok);
        if (ok)
            layout->setCursorWidth(width);
        layout->setPaintDevice(old->paintDevice());
    }
    layout->view_ = edit;
    layout->deferred_ = !edit->isVisible();
    connect(edit->verticalScrollBar(), &QAbstractSlider::valueChanged, layout, &BlockLayout::prepareView);
    edit->installEventFilter(layout); // keys and double clicks in long paragraphs
    edit->viewport()->installEventFilter(layout);
    doc->setDocumentLayout(layout); // deletes the old layout and lays this one out
    return layout;
}

BlockLayout::BlockLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

void BlockLayout::setCursorWidth(int width) {
    cursorWidth_ = width;
}

qreal BlockLayout::deviceScale() const {
    const QPaintDevice* device = paintDevice();
    if (!device)
        return 1.0;
    return qreal(device->logicalDpiY()) / qreal(defaultDpi());
}

QTextEdit* BlockLayout::view() const {
    return view_ && view_->document() == document() ? view_.data() : nullptr;
}

// The root frame as Qt lays it out: margins, border and padding rounded to whole pixels around a column
// as wide as the page.
void BlockLayout::updateGeometry() {
    const QTextDocument* doc = document();
    const QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    const qreal scale = deviceScale();
    const auto edge = [scale](qreal value) { return roundFixed(fromReal(value * scale)); };
    const Fixed top = edge(frame.topMargin()), bottom = edge(frame.bottomMargin());
    const Fixed left = edge(frame.leftMargin()), right = edge(frame.rightMargin());
    const Fixed border = edge(frame.border()), padding = edge(frame.padding());
    Fixed width = fromReal(frame.width().value(qMax<qreal>(0, doc->pageSize().width())));
    if (frame.width().type() == QTextLength::FixedLength)
        width = fromReal(toReal(width) * scale);
    Geometry g;
    g.columnWidth = width - 2 * (border + padding) - left - right;
    g.left = left + border + padding;
    g.right = g.left + g.columnWidth;
    g.top = top + border + padding;
    g.bottom = border + padding + bottom;
    g.marginWidth = 2 * (border + padding) + left + right;
    g.frameLeft = left;
    g.frameRight = right;
    geometry_ = g;
}

// An estimate needs a line height and how many characters fill a line: both from a sample in the
// document's font.
// Measured only when an estimate is about to be used: a small document never needs one, and start-up
// changes the width several times.
void BlockLayout::updateEstimates() {
    const QTextDocument* doc = document();
    const QFont font = doc->defaultFont();
    const QTextOption::WrapMode mode = doc->defaultTextOption().wrapMode();
    const bool wraps =
        doc->pageSize().width() >= 0 && mode != QTextOption::NoWrap && mode != QTextOption::ManualWrap;
    if (font == estimateFont_ && geometry_.columnWidth == estimateColumn_ && wraps == wraps_)
        return;
    estimateFont_ = font;
    estimateColumn_ = geometry_.columnWidth;
    wraps_ = wraps;
    static const QString sample = QStringLiteral(
        "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.");
    QTextLayout layout(sample, font, paintDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
    layout.endLayout();
    lineHeight_ = qMax<Fixed>(64, lineHeights(QTextBlockFormat(), line, 1.0).height);
    const qreal advance = line.naturalTextWidth() / sample.size();
    // A wrapped line ends early by about half a word.
    charsPerLine_ = advance > 0 ? qMax(1.0, toReal(geometry_.columnWidth) / advance - 3.0) : 80.0;
}

BlockLayout::Fixed BlockLayout::estimatedHeight(const QTextBlock& block) const {
    if (!block.isVisible())
        return 0;
    const int chars = block.length() - 1;
    Fixed lines = 1;
    if (wraps_ && chars > charsPerLine_)
        lines = static_cast<Fixed>(std::ceil(chars / charsPerLine_));
    return lines * lineHeight_;
}

BlockLayout::Margins BlockLayout::marginsOf(const QTextBlock& block, const QTextBlockFormat& format) const {
    const QTextDocument* doc = document();
    const bool rtl = block.textDirection() == Qt::RightToLeft;
    Fixed extra = 0;
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = fromReal(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    qreal indent = format.indent();
    if (const QTextObject* object = doc->objectForFormat(format))
        indent += object->format().toListFormat().indent();
    const Fixed indentWidth = qIsNull(indent) ? 0 : fromReal(indent * deviceScale() * doc->indentWidth());
    Margins m;
    m.left = fromReal(format.leftMargin()) + (rtl ? extra : indentWidth);
    m.right = fromReal(format.rightMargin()) + (rtl ? indentWidth : extra);
    return m;
}

// Paragraph spacing collapses: the larger of this block's top and the previous block's bottom margin.
BlockLayout::Fixed BlockLayout::gapBefore(const QTextBlock& block, const QTextBlockFormat& format) const {
    const QTextBlock previous = block.previous();
    if (!previous.isValid())
        return 0;
    qreal margin = qMax(format.topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice())
        margin *= deviceScale();
    return fromReal(margin);
}

BlockLayout::Fixed BlockLayout::contentHeight(const QTextLayout* layout,
                                              const QTextBlockFormat& format) const {
    const qreal scaling = deviceScale();
    Fixed y = 0, bottom = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const LineHeights h = lineHeights(format, layout->lineAt(i), scaling);
        bottom = y + h.bottom;
        y += h.height;
    }
    return qMax(y, bottom);
}

BlockLayout::Fixed BlockLayout::contentsRight(const QTextBlock& block) const {
    if (isLong(block))
        return paragraphOf(block)->widest();
    const QTextLayout* layout = block.layout();
    Fixed right = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        right = qMax(right, fromReal(line.x() + line.naturalTextWidth()));
    }
    return right + marginsOf(block, block.blockFormat()).right;
}

void BlockLayout::setLongParagraphChars(int chars, int pieceChars) {
    longParagraphChars = qMax(1, chars);
    LongParagraph::setPieceChars(pieceChars);
}

bool BlockLayout::isLong(const QTextBlock& block) const {
    if (block.length() - 1 <= longParagraphChars || !block.isVisible())
        return false;
    // A paragraph on one line cannot be cut into lines of its own: it goes whole to Qt's layout.
    const QTextDocument* doc = document();
    const QTextOption::WrapMode mode = doc->defaultTextOption().wrapMode();
    return doc->pageSize().width() >= 0 && mode != QTextOption::NoWrap && mode != QTextOption::ManualWrap &&
           !block.blockFormat().nonBreakableLines();
}

LongParagraph* BlockLayout::paragraphOf(const QTextBlock& block) const {
    QTextBlock b = block;
    auto* data = dynamic_cast<LongParagraphData*>(b.userData());
    if (!data) {
        data = new LongParagraphData(b);
        b.setUserData(data);
    } else if (data->paragraph->length() != b.length() - 1) {
        data->paragraph = std::make_unique<LongParagraph>(b);
    }
    LongParagraph* paragraph = data->paragraph.get();
    paragraph->setBlock(b);
    auto* self = const_cast<BlockLayout*>(this);
    self->updateEstimates();
    LongParagraph::Setup setup;
    setup.rules = rulesFor(b);
    setup.font = document()->defaultFont();
    setup.device = paintDevice();
    setup.lineHeight = lineHeight_;
    setup.charsPerLine = charsPerLine_;
    paragraph->setSetup(setup);
    return paragraph;
}

std::vector<std::pair<int, int>> BlockLayout::linesOf(const QTextBlock& block) {
    catchUp();
    std::vector<std::pair<int, int>> result;
    if (isLong(block)) {
        LongParagraph* paragraph = paragraphOf(block);
        result = paragraph->allLines();
        storeHeight(block, gapBefore(block, block.blockFormat()) + paragraph->height());
        paragraph->updateTable(block.layout(), caretsIn(block));
        heightChanged(spanTop(block));
        requestFlush();
        return result;
    }
    ensureLaidOut(block);
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        result.emplace_back(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    return result;
}

// The positions in the block (from its start) of the view's caret and anchor, which Qt's own code asks the
// block's layout about.
std::vector<int> BlockLayout::caretsIn(const QTextBlock& block) const {
    std::vector<int> positions;
    if (const QTextEdit* edit = view()) {
        const QTextCursor cursor = edit->textCursor();
        for (const int position : {cursor.position(), cursor.anchor()})
            if (block.contains(position))
                positions.push_back(position - block.position());
    }
    return positions;
}

std::vector<std::pair<int, int>> BlockLayout::laidOutLinesOf(const QTextBlock& block) const {
    catchUp();
    return isLong(block) ? paragraphOf(block)->heldLines() : std::vector<std::pair<int, int>>();
}

// A long paragraph's pieces that meet [from, to] (from its block's top) are laid out and the block's height
// stored; returns how much what lay above anchor grew.
BlockLayout::Fixed BlockLayout::layoutLongSpan(const QTextBlock& block, Fixed from, Fixed to, Fixed anchor) {
    LongParagraph* paragraph = paragraphOf(block);
    const Fixed gap = gapBefore(block, block.blockFormat());
    const Fixed top = spanTop(block);
    const Fixed shift = paragraph->layoutSpan(from - gap, to - gap, anchor - gap);
    const Fixed before = storedHeight(block);
    storeHeight(block, gap + paragraph->height());
    if (paragraph->widest() > geometry_.columnWidth)
        noteWide(block);
    paragraph->updateTable(block.layout(), caretsIn(block));
    if (storedHeight(block) != before)
        heightChanged(top);
    return shift;
}

// Lays out the piece of a long paragraph that shows position (in the block); what grows above the view moves
// the view by as much, outside a paint or a change.
void BlockLayout::layoutLongAt(const QTextBlock& block, int position) {
    LongParagraph* paragraph = paragraphOf(block);
    const auto [pieceTop, grown] = paragraph->layoutAt(position);
    const Fixed top = spanTop(block);
    storeHeight(block, gapBefore(block, block.blockFormat()) + paragraph->height());
    if (paragraph->widest() > geometry_.columnWidth)
        noteWide(block);
    paragraph->updateTable(block.layout(), caretsIn(block));
    if (grown == 0)
        return;
    heightChanged(top);
    if (const QTextEdit* edit = view();
        edit && !inDraw_ && !inChange_ && top + pieceTop < fromReal(edit->verticalScrollBar()->value()))
        pendingShift_ += grown;
}

// An edit inside one long paragraph moves its pieces with its text; any other change starts the paragraphs it
// touches afresh.
void BlockLayout::changeLong(const QTextBlock& first, const QTextBlock& last, int from, int removed,
                             int added) {
    // A new page size, width or default font asks for everything again, the text unchanged: what the lines
    // depend on is compared by each paragraph itself.
    if (from == 0 && removed == 0 && added == document()->characterCount())
        return;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        auto* data = dynamic_cast<LongParagraphData*>(block.userData());
        if (data) {
            const int at = from - block.position();
            const bool inside = first == last && at >= 0 && at + added <= block.length() - 1 &&
                                data->paragraph->length() + added - removed == block.length() - 1;
            if (inside && isLong(block))
                data->paragraph->edited(block, at, removed, added);
            else
                data->paragraph = std::make_unique<LongParagraph>(block);
        }
        if (block == last)
            break;
    }
}

// What the block's lines depend on, as Qt's document layout sets up a paragraph of the root frame.
lines::Rules BlockLayout::rulesFor(const QTextBlock& block) const {
    const QTextDocument* doc = document();
    lines::Rules rules;
    rules.format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    rules.ltr = direction == Qt::LeftToRight;
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(rules.format.tabPositions());
    Qt::Alignment align = option.alignment();
    if (rules.format.hasProperty(QTextFormat::BlockAlignment))
        align = rules.format.alignment();
    option.setAlignment(visualAlignment(direction, align));
    if (rules.format.nonBreakableLines() || doc->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    rules.option = option;
    const Margins margins = marginsOf(block, rules.format);
    rules.columnLeft = geometry_.left;
    rules.columnRight = geometry_.right;
    rules.left = geometry_.left + margins.left;
    rules.right = geometry_.right - margins.right;
    rules.textIndent = fromReal(rules.format.textIndent());
    rules.marginRight = margins.right;
    rules.scaling = deviceScale();
    return rules;
}

// Lays the block out as Qt's document layout lays out a paragraph of the root frame with no floats beside
// it, and stores its height (the gap above it included). Returns how much the stored height changed.
BlockLayout::Fixed BlockLayout::layoutBlock(QTextBlock block) {
    const Fixed before = storedHeight(block);
    if (!block.isVisible()) {
        storeHeight(block, 0);
        return storedHeight(block) - before;
    }
    if (isLong(block)) {
        LongParagraph* paragraph = paragraphOf(block);
        storeHeight(block, gapBefore(block, block.blockFormat()) + paragraph->height());
        if (paragraph->widest() > geometry_.columnWidth)
            noteWide(block);
        paragraph->updateTable(block.layout(), caretsIn(block));
        return storedHeight(block) - before;
    }
    if (auto* data = dynamic_cast<LongParagraphData*>(block.userData()))
        data->paragraph = std::make_unique<LongParagraph>(block); // no longer long
    QTextLayout* layout = block.layout();
    const lines::Rules rules = rulesFor(block);
    layout->setTextOption(rules.option);
    lines::LineMaker maker(*layout, rules);
    layout->beginLayout();
    for (bool first = true; maker.next(first).isValid(); first = false) {
    }
    layout->endLayout();
    storeHeight(block, gapBefore(block, rules.format) + maker.height());
    if (maker.widest() > geometry_.columnWidth)
        noteWide(block);
    return storedHeight(block) - before;
}

bool BlockLayout::isLaidOut(const QTextBlock& block) const {
    return !block.isVisible() || isLong(block) || block.layout()->lineCount() > 0;
}

BlockLayout::Fixed BlockLayout::storedHeight(const QTextBlock& block) const {
    return static_cast<Fixed>(static_cast<quint32>(block.lineCount())) * unit_;
}

void BlockLayout::storeHeight(QTextBlock block, Fixed height) {
    const Fixed units = unit_ == 1 ? height : (height + unit_ / 2) / unit_;
    const int count = static_cast<int>(qMax<Fixed>(0, units));
    const int old = block.lineCount();
    if (count == old)
        return;
    block.setLineCount(count);
    knownTotal_ +=
        (static_cast<Fixed>(static_cast<quint32>(count)) - static_cast<Fixed>(static_cast<quint32>(old))) *
        unit_;
}

BlockLayout::Fixed BlockLayout::totalHeight() const {
    return static_cast<Fixed>(static_cast<quint32>(document()->lineCount())) * unit_;
}

BlockLayout::Fixed BlockLayout::spanTop(const QTextBlock& block) const {
    return geometry_.top + static_cast<Fixed>(static_cast<quint32>(block.firstLineNumber())) * unit_;
}

QPointF BlockLayout::place(const QTextBlock& block) const {
    const QPointF position(toReal(geometry_.left),
                           toReal(spanTop(block) + gapBefore(block, block.blockFormat())));
    block.layout()->setPosition(position);
    return position;
}

// The block whose span holds y, a span's bottom edge belonging to it as Qt's hit test has it.
QTextBlock BlockLayout::blockAt(Fixed y) const {
    const QTextDocument* doc = document();
    const Fixed below = y - geometry_.top;
    if (below <= 0)
        return doc->firstBlock();
    const Fixed unit = (below - 1) / unit_;
    if (unit >= static_cast<Fixed>(static_cast<quint32>(doc->lineCount())))
        return doc->lastBlock();
    const QTextBlock block = doc->findBlockByLineNumber(static_cast<int>(unit));
    return block.isValid() ? block : doc->lastBlock();
}

void BlockLayout::coarsenUnitsIfNeeded() {
    if (unit_ == 1 && static_cast<quint32>(document()->lineCount()) > kUnitLimit) {
        unit_ = 64;
        restoreAll();
    }
}

// Every block goes back to an estimate, stored in the current unit; what is shown is laid out again.
void BlockLayout::restoreAll() {
    updateEstimates();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (isLong(block)) {
            layoutBlock(block);
            continue;
        }
        block.clearLayout();
        storeHeight(block, estimatedHeight(block));
    }
    wide_.clear();
    knownTotal_ = totalHeight();
}

void BlockLayout::noteWide(const QTextBlock& block) {
    for (const QTextCursor& cursor : wide_)
        if (cursor.block() == block)
            return;
    if (wide_.size() < 256)
        wide_.emplace_back(block);
}

// A block above the view that changes height moves what the view shows; outside a paint or a change the view
// moves by the same amount, so that it stays still.
void BlockLayout::ensureLaidOut(const QTextBlock& block) {
    if (isLaidOut(block))
        return;
    const Fixed top = spanTop(block);
    const Fixed delta = layoutBlock(block);
    if (delta == 0)
        return;
    heightChanged(top);
    if (const QTextEdit* edit = view();
        edit && !inDraw_ && !inChange_ && top < fromReal(edit->verticalScrollBar()->value()))
        pendingShift_ += delta;
}

void BlockLayout::heightChanged(Fixed top) {
    sizeDirty_ = true;
    if (updateFrom_ < 0 || top < updateFrom_)
        updateFrom_ = top;
}

// Signals go out at once, unless the layout is inside a paint or a change, where they wait for the loop.
void BlockLayout::requestFlush() {
    if (!sizeDirty_ && updateFrom_ < 0 && pendingShift_ == 0)
        return;
    if (inDraw_ || inChange_ || flushing_) {
        if (!flushQueued_) {
            flushQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    flushQueued_ = false;
                    flush();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    flush();
}

void BlockLayout::flush() {
    if (flushing_)
        return;
    flushing_ = true;
    if (sizeDirty_) {
        sizeDirty_ = false;
        const QSizeF size = documentSize();
        if (size != lastSize_) {
            lastSize_ = size;
            emit documentSizeChanged(size);
        }
    }
    if (updateFrom_ >= 0) {
        const Fixed y = updateFrom_;
        updateFrom_ = -1;
        emit update(QRectF(0, toReal(y), kFar, kFar));
    }
    if (pendingShift_ != 0) {
        const Fixed shift = pendingShift_;
        pendingShift_ = 0;
        if (QTextEdit* edit = view()) {
            QScrollBar* bar = edit->verticalScrollBar();
            bar->setValue(bar->value() + qRound(toReal(shift)));
        }
    }
    flushing_ = false;
}

// Lays out every estimated block that meets [from, to], top down; a block's own top never moves when it is
// laid out. Returns how much the blocks above anchor grew, which moves what is at anchor.
BlockLayout::Fixed BlockLayout::layoutSpan(Fixed from, Fixed to, Fixed anchor) {
    Fixed shift = 0;
    for (QTextBlock block = blockAt(qMax<Fixed>(from, 0)); block.isValid(); block = block.next()) {
        const Fixed top = spanTop(block);
        if (top > to + shift)
            break;
        if (isLong(block)) {
            shift += layoutLongSpan(block, from + shift - top, to + shift - top, anchor + shift - top);
            continue;
        }
        if (isLaidOut(block))
            continue;
        const Fixed delta = layoutBlock(block);
        if (delta == 0)
            continue;
        heightChanged(top);
        if (top < anchor + shift)
            shift += delta;
    }
    return shift;
}

// Runs when the view scrolls, before it paints: lays out the view and half a screen below it. Blocks at the
// top that turn from estimate to exact move the view by the difference, so that the caret (or else the top
// line, or after a step up the lines shown before it) stays where the scroll put it; a view scrolled to the
// end stays at the end.
void BlockLayout::prepareView() {
    catchUp();
    QTextEdit* edit = view();
    if (!edit || preparing_ || inDraw_ || inChange_ || flushing_)
        return;
    preparing_ = true;
    QScrollBar* bar = edit->verticalScrollBar();
    const bool atEnd = bar->value() > 0 && bar->value() >= bar->maximum();
    const QRect caret = edit->cursorRect(); // lays out the caret's block, keeping the view still
    const int value = bar->value();
    const qreal height = edit->viewport()->height();
    const bool caretShown = caret.bottom() >= 0 && caret.top() < height;
    Fixed anchor = fromReal(value + (caretShown ? caret.top() : 0));
    // Scrolled up by a screen or less, what was shown is still partly in view, below what came in: it is
    // what stays where the scroll put it, or a page up would move it by the page less what the new lines
    // came out shorter.
    if (!caretShown && shownValue_ > value && shownValue_ - value <= height)
        anchor = fromReal(shownValue_);
    // Moving the view by what grew above the anchor brings in more estimated lines at its top: lay those out
    // too, until what is shown is exact.
    Fixed shift = 0;
    for (int round = 0; round < 64; ++round) {
        Fixed grown = 0;
        if (atEnd) {
            // The view stays at the end however the lines above it come out: from the end up.
            const Fixed bottom = geometry_.top + totalHeight() + geometry_.bottom;
            grown = layoutSpan(bottom - fromReal(1.5 * height), bottom, bottom);
        } else {
            grown =
                layoutSpan(fromReal(value) + shift, fromReal(value + 1.5 * height) + shift, anchor + shift);
        }
        if (grown == 0)
            break;
        shift += grown;
    }
    flush();
    if (atEnd)
        bar->setValue(bar->maximum());
    else if (shift != 0)
        bar->setValue(bar->value() + qRound(toReal(shift)));
    shownValue_ = bar->value();
    preparing_ = false;
}

void BlockLayout::layoutAll() {
    catchUp();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const Fixed top = spanTop(block);
        if (!isLaidOut(block) && layoutBlock(block) != 0)
            heightChanged(top);
    }
    requestFlush();
}

void BlockLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    QTextDocument* doc = document();
    if (deferred_) {
        const bool whole = from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount();
        if (whole) {
            pending_ = true;
            queueCatchUp();
            return;
        }
        if (pending_) {
            // The whole relayout that waits covers this edit too; a long paragraph it touched starts afresh.
            const QTextBlock last = doc->findBlock(qMax(0, from + charsAdded));
            for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
                if (auto* data = dynamic_cast<LongParagraphData*>(block.userData()))
                    data->paragraph = std::make_unique<LongParagraph>(block);
                if (block == last)
                    break;
            }
            catchUp();
            return;
        }
    }
    relayout(from, charsRemoved, charsAdded);
}

void BlockLayout::catchUp() const {
    if (!pending_ || catchingUp_)
        return;
    auto* self = const_cast<BlockLayout*>(this);
    // The edit answers the new size by setting its width again, which asks for another whole relayout.
    self->catchingUp_ = true;
    while (std::exchange(self->pending_, false))
        self->relayout(0, 0, document()->characterCount());
    self->catchingUp_ = false;
}

// Whatever waits is done at the next turn of the event loop at the latest, normally before the first paint.
void BlockLayout::queueCatchUp() {
    if (catchUpQueued_)
        return;
    catchUpQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            catchUpQueued_ = false;
            catchUp();
        },
        Qt::QueuedConnection);
}

void BlockLayout::relayout(int from, int charsRemoved, int charsAdded) {
    QTextDocument* doc = document();
    ++inChange_;
    const Geometry before = geometry_;
    updateGeometry();
    const bool reflow = !geometryKnown_ || !(before == geometry_);
    geometryKnown_ = true;

    QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(qMax(0, from + charsAdded));
    if (reflow || !first.isValid())
        first = reflow ? doc->firstBlock() : doc->lastBlock();
    if (reflow || !last.isValid())
        last = doc->lastBlock();
    if (reflow)
        wide_.clear();
    else
        changeLong(first, last, from, charsRemoved, charsAdded);
    // Blocks removed or added show in the summed heights before this layout touches them.
    bool moved = totalHeight() != knownTotal_;
    knownTotal_ = totalHeight();

    const qint64 chars = qint64(last.position()) + last.length() - first.position();
    if (chars <= kEagerChars) {
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            // A paragraph in pieces this short is laid out whole too.
            const Fixed old = storedHeight(block);
            if (isLong(block))
                layoutLongSpan(block, 0, std::numeric_limits<Fixed>::max() / 4, 0);
            if (layoutBlock(block) != 0 || storedHeight(block) != old)
                moved = true;
            if (block == last)
                break;
        }
    } else if (updateEstimates();
               unit_ == 1 && toReal(totalHeight()) +
                                     (last.blockNumber() - first.blockNumber() + 1 + chars / charsPerLine_) *
                                         toReal(lineHeight_) >
                                 kUnitLimit / 64.0) {
        // Too tall to count in 1/64 pixel: every block to whole pixels in one pass.
        unit_ = 64;
        restoreAll();
        moved = true;
    } else {
        int counted = 0;
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const Fixed old = storedHeight(block);
            if (isLong(block)) {
                layoutBlock(block);
            } else {
                block.clearLayout();
                storeHeight(block, estimatedHeight(block));
            }
            moved = moved || storedHeight(block) != old;
            if (++counted % 4096 == 0 && unit_ == 1 && static_cast<quint32>(doc->lineCount()) > kUnitLimit) {
                unit_ = 64;
                restoreAll();
                break;
            }
            if (block == last)
                break;
        }
    }
    // The next block's gap depends on this one's format.
    const QTextBlock next = last.next();
    if (next.isValid() && isLong(next)) {
        const Fixed old = storedHeight(next);
        layoutBlock(next);
        moved = moved || storedHeight(next) != old;
    } else if (next.isValid() && next.isVisible() && next.layout()->lineCount() > 0) {
        const QTextBlockFormat format = next.blockFormat();
        const Fixed old = storedHeight(next);
        storeHeight(next, gapBefore(next, format) + contentHeight(next.layout(), format));
        moved = moved || storedHeight(next) != old;
    }
    coarsenUnitsIfNeeded();
    knownTotal_ = totalHeight();
    --inChange_;

    const Fixed top = spanTop(first);
    const QSizeF size = documentSize();
    if (size != lastSize_) {
        lastSize_ = size;
        emit documentSizeChanged(size);
    }
    sizeDirty_ = false;
    if (moved) {
        emit update(QRectF(0, toReal(top), kFar, kFar));
    } else {
        const Fixed bottom = spanTop(last) + storedHeight(last);
        emit update(QRectF(0, toReal(top), kFar, toReal(bottom - top)));
    }
}

QSizeF BlockLayout::documentSize() const {
    Fixed widest = geometry_.columnWidth;
    for (auto it = wide_.begin(); it != wide_.end();) {
        const QTextBlock block = it->block();
        const Fixed right = block.isValid() && isLaidOut(block) ? contentsRight(block) : 0;
        if (right <= geometry_.columnWidth) {
            it = wide_.erase(it);
            continue;
        }
        widest = qMax(widest, right);
        ++it;
    }
    return QSizeF(toReal(widest + geometry_.marginWidth),
                  toReal(geometry_.top + totalHeight() + geometry_.bottom));
}

int BlockLayout::pageCount() const {
    catchUp();
    const qreal page = document()->pageSize().height();
    if (page <= 0)
        return 1;
    return qMax(1, qCeil(documentSize().height() / page));
}

QRectF BlockLayout::frameBoundingRect(QTextFrame* frame) const {
    catchUp();
    if (document()->pageSize().isNull() || frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF BlockLayout::blockBoundingRect(const QTextBlock& block) const {
    catchUp();
    if (document()->pageSize().isNull() || !block.isValid() || !block.isVisible())
        return QRectF();
    auto* self = const_cast<BlockLayout*>(this);
    if (isLong(block)) {
        // Qt asks next where on this block's lines the caret or the anchor is: their pieces must be there.
        for (const int position : caretsIn(block))
            self->layoutLongAt(block, position);
        self->requestFlush();
        // As the bounding rectangle of the paragraph's lines: from the leftmost line's left to the rightmost
        // right, the first line's indent and too wide lines included.
        const lines::Rules rules = rulesFor(block);
        const LongParagraph* paragraph = paragraphOf(block);
        Fixed left = rules.left - rules.columnLeft;
        if (rules.ltr && rules.textIndent < 0)
            left += rules.textIndent;
        const Fixed right = qMax(rules.right - rules.columnLeft, paragraph->widest() - rules.marginRight);
        return QRectF(place(block), QSizeF(toReal(right - left), toReal(paragraph->height())));
    }
    self->ensureLaidOut(block);
    self->requestFlush();
    const QTextLayout* layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(place(block));
    return rect;
}

// A hit on a long paragraph, as Qt's hit test finds it on a paragraph's lines.
int BlockLayout::hitLong(const QTextBlock& block, const QPointF& point, Qt::HitTestAccuracy accuracy) {
    LongParagraph* paragraph = paragraphOf(block);
    const QPointF origin = place(block);
    const qreal py = toReal(fromReal(point.y()));
    const qreal top = origin.y();
    if (py < top - block.blockFormat().topMargin())
        return accuracy == Qt::ExactHit ? -1 : block.position();
    if (py > top + toReal(paragraph->height()))
        return accuracy == Qt::ExactHit ? -1 : block.position() + block.length();
    const LongParagraph::Line line = paragraph->lineAtY(fromReal(py - top));
    paragraph->updateTable(block.layout(), caretsIn(block));
    storeHeight(block, gapBefore(block, block.blockFormat()) + paragraph->height());
    if (!line.isValid())
        return accuracy == Qt::ExactHit ? -1 : block.position();
    const QRectF lineRect = line.line.naturalTextRect().translated(origin.x(), top + toReal(line.top));
    const qreal px = toReal(fromReal(point.x()));
    int offset;
    bool exact = false;
    if (lineRect.top() > py) {
        offset = line.start;
    } else if (lineRect.bottom() <= py) {
        offset = line.end;
    } else {
        exact = lineRect.left() <= px && lineRect.right() >= px;
        offset = line.offset + line.line.xToCursor(px - origin.x(), accuracy == Qt::ExactHit
                                                                        ? QTextLine::CursorOnCharacter
                                                                        : QTextLine::CursorBetweenCharacters);
    }
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    return block.position() + offset;
}

int BlockLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    catchUp();
    auto* self = const_cast<BlockLayout*>(this);
    const Fixed y = fromReal(point.y());
    QTextBlock block = blockAt(y);
    for (int tries = 0; tries < 16 && !isLaidOut(block); ++tries) {
        self->ensureLaidOut(block);
        block = blockAt(y);
    }
    self->requestFlush();

    if (isLong(block)) {
        const int position = self->hitLong(block, point, accuracy);
        self->requestFlush();
        return position < 0 ? -1 : qBound(0, position, document()->rootFrame()->lastPosition());
    }

    enum Hit { Before, After, Inside, Exact };
    Hit hit = Before;
    int position = block.position();
    QTextLayout* hitLayout = nullptr;
    if (block.isVisible()) {
        QTextLayout* layout = block.layout();
        const QPointF origin = place(block);
        QRectF textRect = layout->boundingRect();
        textRect.translate(origin);
        const qreal py = toReal(y);
        if (py < textRect.top() - block.blockFormat().topMargin()) {
            hit = Before;
        } else if (py > textRect.bottom()) {
            hit = After;
            position += block.length();
        } else {
            const QPointF pos = QPointF(toReal(fromReal(point.x())), py) - origin;
            hit = Inside;
            hitLayout = layout;
            int offset = 0;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const QRectF lineRect = line.naturalTextRect();
                if (lineRect.top() > pos.y()) {
                    offset = qMin(offset, line.textStart());
                } else if (lineRect.bottom() <= pos.y()) {
                    offset = qMax(offset, line.textStart() + line.textLength());
                } else {
                    if (lineRect.left() <= pos.x() && lineRect.right() >= pos.x())
                        hit = Exact;
                    offset = line.xToCursor(pos.x(), accuracy == Qt::ExactHit
                                                         ? QTextLine::CursorOnCharacter
                                                         : QTextLine::CursorBetweenCharacters);
                    break;
                }
            }
            position += offset;
        }
    }
    if (accuracy == Qt::ExactHit && hit < Exact)
        return -1;
    int lastPosition = document()->rootFrame()->lastPosition();
    if (hitLayout && !hitLayout->preeditAreaText().isEmpty())
        lastPosition += hitLayout->preeditAreaText().size();
    return qBound(0, position, lastPosition);
}

void BlockLayout::draw(QPainter* painter, const PaintContext& context) {
    catchUp();
    const QTextDocument* doc = document();
    ++inDraw_;
    const QRectF clip = context.clip;
    const QSizeF size = documentSize();
    const QBrush background = doc->rootFrame()->frameFormat().background();
    if (background.style() != Qt::NoBrush) {
        const QRectF frame(QPointF(0, 0), size);
        fillBackground(painter, clip.isValid() ? (frame & clip) : frame, background, QPointF(0, 0));
    }
    const QRectF column = QRectF(QPointF(0, 0), size)
                              .adjusted(toReal(geometry_.frameLeft), 0, -toReal(geometry_.frameRight), 0);
    const QRectF blockClip = clip.isValid() ? (clip & column) : column;
    const Fixed from = clip.isValid() ? fromReal(clip.top()) : 0;
    const Fixed to = clip.isValid() ? fromReal(clip.bottom()) : std::numeric_limits<Fixed>::max() / 4;
    for (QTextBlock block = blockAt(from); block.isValid(); block = block.next()) {
        if (spanTop(block) > to)
            break;
        if (!block.isVisible())
            continue;
        if (isLong(block)) {
            const Fixed top = spanTop(block);
            layoutLongSpan(block, from - top, to - top, 0);
            LongParagraph* paragraph = paragraphOf(block);
            const QPointF origin = place(block);
            const QRectF rect(origin, QSizeF(toReal(geometry_.columnWidth), toReal(paragraph->height())));
            const QBrush fill = block.blockFormat().background();
            if (fill != Qt::NoBrush)
                fillBackground(painter, clip.isValid() ? (rect & clip) : rect, fill, origin);
            const Fixed contentTop = fromReal(origin.y());
            paragraph->forEachLaidOut(
                from - contentTop, to - contentTop, [&](const LongParagraph::Shown& piece) {
                    piece.layout->setPosition(QPointF(origin.x(), origin.y() + toReal(piece.top)));
                    drawLayout(painter, context, block, piece.layout, piece.offset, piece.start,
                               piece.end == block.length() - 1 ? block.length() : piece.end, blockClip);
                });
            continue;
        }
        ensureLaidOut(block);
        place(block);
        drawBlock(painter, context, block, blockClip);
    }
    --inDraw_;
    requestFlush();
}

// Draws one block as Qt's document layout draws a paragraph: its background, the selections that touch it,
// its text in the palette's text colour, and the caret.
void BlockLayout::drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                            const QRectF& clip) const {
    QTextLayout* layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.translate(layout->position());
    if (context.clip.isValid() && (rect.bottom() < context.clip.y() || rect.top() > context.clip.bottom()))
        return;

    const QTextBlockFormat format = block.blockFormat();
    const QBrush background = format.background();
    if (background != Qt::NoBrush) {
        QRectF area = rect;
        if (document()->pageSize().width() <= 0)
            area.setRight(
                toReal(qMax(geometry_.columnWidth, Fixed(0)) + geometry_.marginWidth - geometry_.frameRight));
        if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            fillBackground(painter, area, background, rect.topLeft());
    }

    drawLayout(painter, context, block, layout, 0, 0, block.length(), clip);
}

// Draws a layout of the block's text (the block's own, or a piece of a long paragraph: offset is where its
// text begins in the block, and it shows the block's positions [from, to)): the selections that touch it,
// its text in the palette's text colour, and the caret.
void BlockLayout::drawLayout(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                             QTextLayout* layout, int offset, int from, int to, const QRectF& clip) const {
    QList<QTextLayout::FormatRange> selections;
    const int start = block.position() + offset;
    const int length = block.length() - offset;
    for (const Selection& range : context.selections) {
        const int selStart = range.cursor.selectionStart() - start;
        const int selEnd = range.cursor.selectionEnd() - start;
        if (selStart < length && selEnd > 0 && selEnd > selStart) {
            QTextLayout::FormatRange o;
            o.start = selStart;
            o.length = selEnd - selStart;
            o.format = range.format;
            selections.append(o);
        } else if (!range.cursor.hasSelection() &&
                   range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(range.cursor.position())) {
            // A full-width selection needs only a position to name its line.
            const int at = range.cursor.position() - block.position();
            if (at < from || at >= to)
                continue;
            QTextLayout::FormatRange o;
            const QTextLine line = layout->lineForTextPosition(at - offset);
            if (!line.isValid())
                continue;
            o.start = line.textStart();
            o.length = line.textLength();
            if (o.start + o.length == length - 1)
                ++o.length; // the paragraph's end
            o.format = range.format;
            selections.append(o);
        }
    }

    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(0, 0), selections, clip);
    const int caret = context.cursorPosition - block.position();
    if (caret >= from && caret < to) {
        layout->drawCursor(painter, QPointF(0, 0), caret - offset, cursorWidth_);
    } else if (offset == 0 && caret < -1 - block.position() && !layout->preeditAreaText().isEmpty()) {
        const int position = layout->preeditAreaPosition() - (context.cursorPosition + 2);
        layout->drawCursor(painter, QPointF(0, 0), position, cursorWidth_);
    }
    painter->setPen(oldPen);
}

} // namespace platform
