// The rich-text control's printer layout and page drawing.
//
// Screen and page break their lines in the same places because both are laid out with the same metrics:
// the screen's fonts without hinting (design metrics), at the same whole number of pixels per line. The
// page's copy of the document is laid out once per print job with Qt's paginating layout and scaled to the
// printer's resolution when drawn.

#include "platform/richtext/RichTextBox.h"

#include "platform/runtime/Failure.h"
#include "platform/runtime/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
int lineWidthPixels(double twips) {
    return twipsToPixels(twips, screenDpiX());
}

// A line may end this far below the rectangle and still count as inside it: rounding of the layout.
constexpr qreal kSlack = 1.0 / 256;
} // namespace

// The copy of the document laid out for pages of one size, and what it was made from.
class RichTextBox::PrintLayout {
public:
    PrintLayout(const QTextDocument& source, int width, qreal height)
        : copy(source.clone()), revision(source.revision()), font(source.defaultFont()), width(width),
          height(height) {
        copy->setUseDesignMetrics(true);
        copy->setDocumentMargin(0);
        copy->setPageSize(QSizeF(width, height));
    }

    bool madeFor(const QTextDocument& source, int otherWidth, qreal otherHeight) const {
        return revision == source.revision() && font == source.defaultFont() && width == otherWidth &&
               height == otherHeight;
    }

    std::unique_ptr<QTextDocument> copy;
    int revision;
    QFont font;
    int width;
    qreal height;
};

void RichTextBox::SetTargetDevice(HDC device, int lineWidthTwips) {
    if (lineWidthTwips < 1)
        throw Failure(kInvalidProperty);
    targetDevice_ = std::move(device);
    targetLineWidth_ = lineWidthTwips;
    applyWrap();
}

void RichTextBox::applyTargetWrap() {
    document()->setUseDesignMetrics(true);
    QTextEdit* edit = widget();
    // The wrap width holds the document's margin on either side of the line.
    const int wrap = lineWidthPixels(*targetLineWidth_) + 2 * qRound(document()->documentMargin());
    if (edit->lineWrapMode() == QTextEdit::FixedPixelWidth && edit->lineWrapColumnOrWidth() == wrap)
        return; // a relayout of the whole document would change nothing
    edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit->setLineWrapColumnOrWidth(wrap);
}

void RichTextBox::endTargetLayout() {
    targetDevice_.reset();
    targetLineWidth_.reset();
    document()->setUseDesignMetrics(false);
}

std::int64_t RichTextBox::FormatRange(bool render, const FORMATRANGE* record) {
    if (!record) {
        printLayout_.reset();
        return 0;
    }
    const std::int64_t length = TextLength();
    const std::int64_t from = std::clamp<std::int64_t>(record->chrg.cpMin, 0, length);
    if (from >= length)
        return length;
    const RECT& rc = record->rc;
    const int width = lineWidthPixels(static_cast<double>(rc.right) - rc.left);
    const qreal height = (static_cast<qreal>(rc.bottom) - rc.top) * screenDpiY() / kTwipsPerInch;
    if (width < 1 || height <= 0)
        return from;
    if (!printLayout_ || !printLayout_->madeFor(*document(), width, height))
        printLayout_ = std::make_shared<PrintLayout>(*document(), width, height);
    QTextDocument& copy = *printLayout_->copy;
    QAbstractTextDocumentLayout& layout = *copy.documentLayout();

    // The lines that fit, block by block, from the line that holds the first character.
    struct Placed {
        QTextBlock block;
        QPointF origin;
        int firstLine;
        int endLine;
    };
    std::vector<Placed> placed;
    const int start = toDocumentPosition(from);
    QTextBlock block = copy.findBlock(start);
    qreal top = layout.blockBoundingRect(block).top();
    int firstLine = 0;
    if (const QTextLine line = block.layout()->lineForTextPosition(start - block.position());
        line.isValid()) {
        firstLine = line.lineNumber();
        top += line.y();
    }
    const qreal limit = top + height + kSlack;
    int stop = -1;
    for (; block.isValid(); block = block.next(), firstLine = 0) {
        const QPointF origin = layout.blockBoundingRect(block).topLeft();
        const QTextLayout* text = block.layout();
        int line = firstLine;
        for (; line < text->lineCount(); ++line) {
            const QTextLine each = text->lineAt(line);
            if (origin.y() + each.y() + each.height() > limit) {
                stop = block.position() + each.textStart();
                break;
            }
        }
        if (line > firstLine)
            placed.push_back({block, origin, firstLine, line});
        if (stop >= 0)
            break;
    }
    if (placed.empty())
        return from;

    QPainter* painter = render && record->hdc ? record->hdc->painter() : nullptr;
    if (painter) {
        const QPaintDevice* device = painter->device();
        painter->save();
        painter->translate(rc.left * device->logicalDpiX() / double(kTwipsPerInch),
                           rc.top * device->logicalDpiY() / double(kTwipsPerInch));
        painter->scale(device->logicalDpiX() / screenDpiX(), device->logicalDpiY() / screenDpiY());
        painter->translate(0, -top);
        painter->setPen(Qt::black);
        // Line by line: a block's own drawing would also draw the line above the first one that fits.
        for (const Placed& each : placed)
            for (int line = each.firstLine; line < each.endLine; ++line)
                each.block.layout()->lineAt(line).draw(painter, each.origin);
        // Drawing a line shapes its block and keeps the glyphs; a layout's own drawing lets them go. Here
        // it draws nothing (no line meets the clip), so a long print holds one page's glyphs, not all.
        for (const Placed& each : placed)
            each.block.layout()->draw(painter, each.origin, {}, QRectF(-1e9, -1e9, 1, 1));
        painter->restore();
    }
    if (stop < 0)
        return length;
    return std::max<std::int64_t>(from, toTextPosition(stop));
}

} // namespace platform
