#include "platform/richtext/PrintLayout.h"

#include "platform/runtime/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>

namespace platform {

namespace {
// A line may end this far below the page and still count as on it: rounding of the layout.
constexpr qreal kSlack = 1.0 / 256;
} // namespace

PrintLayout::PrintLayout(const QTextDocument& source, int width, qreal height)
    : copy_(source.clone()), revision_(source.revision()), font_(source.defaultFont()), width_(width),
      height_(height) {
    setUp();
}

PrintLayout::PrintLayout(const QTextBlock& first, const QTextBlock& last, int width, qreal height)
    : copy_(std::make_unique<QTextDocument>()), offset_(first.position()), revision_(-1),
      font_(first.document()->defaultFont()), width_(width), height_(height) {
    const QTextDocument& source = *first.document();
    // What a clone takes over from its source, and the first block's formats, which a fragment that does
    // not begin the document leaves out.
    copy_->setUndoRedoEnabled(false);
    copy_->setDefaultFont(source.defaultFont());
    copy_->setDefaultTextOption(source.defaultTextOption());
    copy_->setIndentWidth(source.indentWidth());
    copy_->rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
    QTextCursor range(first);
    range.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    QTextCursor into(copy_.get());
    into.insertFragment(QTextDocumentFragment(range));
    into.movePosition(QTextCursor::Start);
    into.setBlockFormat(first.blockFormat());
    into.setBlockCharFormat(first.charFormat());
    setUp();
}

void PrintLayout::layOutAll() {
    copy_->documentLayout()->pageCount(); // which finishes the layout first
}

void PrintLayout::moveToThread(QThread* thread) {
    // Before its layout is made: the layout's timers then start on that thread.
    copy_->moveToThread(thread);
}

void PrintLayout::setUp() {
    copy_->setUseDesignMetrics(true);
    copy_->setDocumentMargin(0);
    copy_->setTextWidth(width_);
}

PrintLayout::~PrintLayout() = default;

bool PrintLayout::madeFor(const QTextDocument& source, int width, qreal height) const {
    return offset_ == 0 && revision_ >= 0 && revision_ == source.revision() &&
           font_ == source.defaultFont() && width_ == width && height_ == height;
}

PrintLayout::Page PrintLayout::pageFrom(int position) const {
    QAbstractTextDocumentLayout& layout = *copy_->documentLayout();
    const int local = position - offset_;
    Page page;
    QTextBlock block = copy_->findBlock(local);
    page.top = layout.blockBoundingRect(block).top();
    page.start = position;
    int firstLine = 0;
    if (const QTextLine line = block.layout()->lineForTextPosition(local - block.position());
        line.isValid()) {
        firstLine = line.lineNumber();
        page.top += line.y();
        page.start = offset_ + block.position() + line.textStart();
    }
    const qreal limit = page.top + height_ + kSlack;
    for (; block.isValid(); block = block.next(), firstLine = 0) {
        const QPointF origin = layout.blockBoundingRect(block).topLeft();
        const QTextLayout* text = block.layout();
        int line = firstLine;
        for (; line < text->lineCount(); ++line) {
            const QTextLine each = text->lineAt(line);
            if (origin.y() + each.y() + each.height() > limit) {
                page.stop = offset_ + block.position() + each.textStart();
                break;
            }
        }
        if (line > firstLine)
            page.lines.push_back({block, origin, firstLine, line});
        if (page.stop >= 0)
            break;
    }
    return page;
}

void PrintLayout::draw(QPainter& painter, const Page& page, QPoint rectTwips) const {
    const QPaintDevice* device = painter.device();
    painter.save();
    painter.translate(rectTwips.x() * device->logicalDpiX() / double(kTwipsPerInch),
                      rectTwips.y() * device->logicalDpiY() / double(kTwipsPerInch));
    painter.scale(device->logicalDpiX() / screenDpiX(), device->logicalDpiY() / screenDpiY());
    painter.translate(0, -page.top);
    painter.setPen(Qt::black);
    // Line by line: a block's own drawing would also draw the line above the first one that fits.
    for (const Page::Lines& each : page.lines)
        for (int line = each.first; line < each.end; ++line)
            each.block.layout()->lineAt(line).draw(&painter, each.origin);
    // Drawing a line shapes its block and keeps the glyphs; a layout's own drawing lets them go. Here it
    // draws nothing (no line meets the clip), so a long print holds one page's glyphs, not all.
    for (const Page::Lines& each : page.lines)
        each.block.layout()->draw(&painter, each.origin, {}, QRectF(-1e9, -1e9, 1, 1));
    painter.restore();
}

} // namespace platform
