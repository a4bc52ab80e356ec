/*
 * Answers questions about a printer's page and resolution from a QPrinter that a context keeps
 * alive. CreateDCA chooses the printer by driver name and returns a shared context; GetDeviceCaps
 * then reads the measurements from it. A null context is the sign of a failed creation, and asking
 * it gives 0.
 */
#include "platform/DeviceContext.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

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
    // Both rectangles are in pixels at the printer's own resolution, so sizes, offsets and
    // LOGPIXELSX fit together. At 1200 dots per inch, a left margin of a quarter inch gives a
    // PHYSICALOFFSETX of 300.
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
    if (driverName == kCupsDriver) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
        // A device name that matches no known printer ends in a null context instead of falling
        // back to another printer.
        if (info.isNull())
            return nullptr;
        return std::make_shared<MeasuringContext>(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
    }
    return nullptr;
}

} // namespace platform
