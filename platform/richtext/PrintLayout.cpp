#include "platform/richtext/PrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace platform {

namespace {
// A line may end this far below the page and still count as on it: rounding of the layout.
constexpr qreal kSlack = 1.0 / 256;
} // namespace

PrintLayout::PrintLayout(const QTextDocument& source, int width, qreal height)
    : copy_(source.clone()), revision_(source.revision()), font_(source.defaultFont()), width_(width),
      height_(height) {
    copy_->setUseDesignMetrics(true);
    copy_->setDocumentMargin(0);
    copy_->setPageSize(QSizeF(width, height));
}

PrintLayout::~PrintLayout() = default;

bool PrintLayout::madeFor(const QTextDocument& source, int width, qreal height) const {
    return revision_ == source.revision() && font_ == source.defaultFont() && width_ == width &&
           height_ == height;
}

PrintLayout::Page PrintLayout::pageFrom(int position) const {
    QAbstractTextDocumentLayout& layout = *copy_->documentLayout();
    Page page;
    QTextBlock block = copy_->findBlock(position);
    page.top = layout.blockBoundingRect(block).top();
    int firstLine = 0;
    if (const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        line.isValid()) {
        firstLine = line.lineNumber();
        page.top += line.y();
    }
    const qreal limit = page.top + height_ + kSlack;
    for (; block.isValid(); block = block.next(), firstLine = 0) {
        const QPointF origin = layout.blockBoundingRect(block).topLeft();
        const QTextLayout* text = block.layout();
        int line = firstLine;
        for (; line < text->lineCount(); ++line) {
            const QTextLine each = text->lineAt(line);
            if (origin.y() + each.y() + each.height() > limit) {
                page.stop = block.position() + each.textStart();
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

void PrintLayout::draw(QPainter& painter, const Page& page) const {
    painter.save();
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
