// The rich-text control's target device and format range.
//
// Screen and page break their lines in the same places because both are laid out with the same metrics:
// the screen's fonts without hinting (design metrics), at the same whole number of pixels per line. The
// page's copy of the document (PrintLayout) is laid out once per print job, cut into pages where a line no
// longer fits, and scaled to the printer's resolution when drawn; a long document is laid out and drawn
// in parts on several threads at once (PrintParts).

#include "platform/richtext/RichTextBox.h"

#include "platform/richtext/PrintLayout.h"
#include "platform/richtext/PrintParts.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Twips.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace platform {

namespace {
int lineWidthPixels(double twips) {
    return twipsToPixels(twips, screenDpiX());
}

// The page a rectangle holds, in screen pixels: lines as wide as the screen's for the same width.
std::pair<int, qreal> pageSize(const RECT& rc) {
    return {lineWidthPixels(static_cast<double>(rc.right) - rc.left),
            (static_cast<qreal>(rc.bottom) - rc.top) * screenDpiY() / kTwipsPerInch};
}
} // namespace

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
    const auto [width, height] = pageSize(rc);
    if (width < 1 || height <= 0)
        return from;
    if (!printLayout_ || !printLayout_->madeFor(*document(), width, height))
        printLayout_ = std::make_unique<PrintLayout>(*document(), width, height);
    const PrintLayout::Page page = printLayout_->pageFrom(toDocumentPosition(from));
    if (page.lines.empty())
        return from;

    if (QPainter* painter = render && record->hdc ? record->hdc->painter() : nullptr)
        printLayout_->draw(*painter, page, QPoint(rc.left, rc.top));
    if (page.stop < 0)
        return length;
    return std::max<std::int64_t>(from, toTextPosition(page.stop));
}

} // namespace platform

namespace platform {

int RichTextBox::FormatPages(const FORMATRANGE& record, const PartPrinting& printing) {
    const auto [width, height] = pageSize(record.rc);
    if (record.chrg.cpMin != 0 || width < 1 || height <= 0)
        return 0;
    printLayout_.reset(); // a copy of its own for each part instead
    return printInParts(*document(), width, height, QPoint(record.rc.left, record.rc.top), printing);
}

} // namespace platform
