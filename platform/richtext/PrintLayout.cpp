#include "platform/richtext/PrintLayout.h"

#include "platform/runtime/Twips.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <unordered_map>
#include <vector>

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
    // What a clone takes over from its source.
    copy_->setUndoRedoEnabled(false);
    copy_->setDefaultFont(source.defaultFont());
    copy_->setDefaultTextOption(source.defaultTextOption());
    copy_->setIndentWidth(source.indentWidth());
    copy_->rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
    // Block by block, each paragraph's text in one insertion with its runs of formats: one copy, where a
    // document fragment would copy everything twice and look at every character again.
    std::unordered_map<int, int> charFormats;
    std::unordered_map<int, int> blockFormats;
    const auto charFormat = [&](int index) {
        const auto found = charFormats.find(index);
        if (found != charFormats.end())
            return found->second;
        const int made = textengine::formatIndex(*copy_, textengine::charFormat(source, index));
        return charFormats.emplace(index, made).first->second;
    };
    QTextCursor into(copy_.get());
    into.beginEditBlock();
    into.setBlockFormat(first.blockFormat());
    into.setBlockCharFormat(first.charFormat());
    std::vector<textengine::FormatRun> runs;
    QString text;
    int position = 0;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != first) {
            auto found = blockFormats.find(block.blockFormatIndex());
            if (found == blockFormats.end())
                found = blockFormats
                            .emplace(block.blockFormatIndex(),
                                     textengine::formatIndex(*copy_, block.blockFormat()))
                            .first;
            textengine::insertBlock(*copy_, position++, found->second, charFormat(block.charFormatIndex()));
        }
        const int start = block.position();
        runs.clear();
        text.clear();
        textengine::forEachFragment(source, start, start + block.length() - 1,
                                    [&](int at, QStringView chars, int format) {
                                        runs.push_back({at - start, charFormat(format)});
                                        text += chars;
                                        return true;
                                    });
        textengine::insertRuns(*copy_, position, text, runs);
        position += static_cast<int>(text.size());
        if (block == last)
            break;
    }
    into.endEditBlock();
    setUp();
}

void PrintLayout::layOutTo(int position) {
    // Glyphs take about 40 bytes a character: a paragraph longer than this is shaped again as it is drawn,
    // so that memory holds its lines' glyphs one page at a time.
    constexpr int kLongestKept = 1 << 16;
    for (QTextBlock block = copy_->begin(); block.isValid(); block = block.next())
        if (block.length() <= kLongestKept)
            block.layout()->setCacheEnabled(true);
    // Which lays out every block before it too.
    copy_->documentLayout()->blockBoundingRect(copy_->findBlock(std::max(0, position - offset_ - 1)));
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
    // Drawing a line shapes its block (unless the layout kept its glyphs) and keeps the glyphs; a layout's
    // own drawing lets them go. Here it draws nothing (no line meets the clip), so a long print holds one
    // page's glyphs, not all.
    for (const Page::Lines& each : page.lines) {
        QTextLayout& layout = *each.block.layout();
        layout.setCacheEnabled(false);
        layout.draw(&painter, each.origin, {}, QRectF(-1e9, -1e9, 1, 1));
    }
    painter.restore();
}

} // namespace platform
