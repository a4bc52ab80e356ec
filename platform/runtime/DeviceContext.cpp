/*
 * Creates printer contexts used only for measuring, and answers capability queries from the page
 * layout of the QPrinter behind a context. Both drivers get a QPrinter that writes PDF; for a CUPS
 * queue, its paper and margins are looked up first and built into that printer. Every figure
 * GetDeviceCaps reports is then derived from the one printer the handle holds.
 */
#include "platform/runtime/DeviceContext.h"

#include "platform/runtime/CupsQueue.h"

#include <QPageLayout>
#include <QPrinter>

namespace platform {

namespace {
// A printer's device with its default settings: it measures, and draws nothing.
class MeasuringContext : public DeviceContext {
public:
    explicit MeasuringContext(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    QPrinter* printer() const override { return printer_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
};
} // namespace

std::int32_t GetDeviceCaps(const HDC& dc, int index) {
    const QPrinter* printer = dc ? dc->printer() : nullptr;
    if (!printer)
        return 0;
    const int resolution = printer->resolution();
    const QPageLayout layout = printer->pageLayout();
    // Both rectangles are taken at the same resolution, so they can be subtracted: a left margin
    // of 360 twips is 18 points, which at 1200 pixels per inch gives a PHYSICALOFFSETX of 300.
    const QRect paper = layout.fullRectPixels(resolution);
    const QRect printable = layout.paintRectPixels(resolution);
    switch (index) {
    case HORZRES:
        return printable.width();
    case VERTRES:
        return printable.height();
    case LOGPIXELSX:
    case LOGPIXELSY:
        return resolution;
    case PHYSICALWIDTH:
        return paper.width();
    case PHYSICALHEIGHT:
        return paper.height();
    case PHYSICALOFFSETX:
        return printable.left() - paper.left();
    case PHYSICALOFFSETY:
        return printable.top() - paper.top();
    default:
        return 0;
    }
}

HDC CreateDCA(const QString& driverName, const QString& deviceName) {
    if (driverName == kPdfDriver) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return std::make_shared<MeasuringContext>(std::move(printer));
    }
    // The name must not be empty here, because findCupsQueue would answer an empty one with the
    // user's default queue instead of nothing.
    if (driverName == kCupsDriver && !deviceName.isEmpty()) {
        const std::optional<CupsQueue> queue = findCupsQueue(deviceName);
        std::unique_ptr<QPrinter> printer =
            queue ? pdfPrinter(queue->paper, queue->unprintableTwips) : nullptr;
        if (!printer)
            return nullptr;
        return std::make_shared<MeasuringContext>(std::move(printer));
    }
    return nullptr;
}

std::unique_ptr<QPrinter> pdfPrinter(const QPageSize& paper, const QMarginsF& unprintableTwips) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // A point is 20 twips, so 360 twips become 18 points.
    const QMarginsF points = unprintableTwips / 20.0;
    if (!printer->setPageLayout(QPageLayout(paper, QPageLayout::Portrait, points, QPageLayout::Point)))
        return nullptr;
    return printer;
}

} // namespace platform
