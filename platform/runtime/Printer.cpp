/*
 * Draws a document into a spool PDF and delivers it only when it is ended. The Device is chosen on
 * first need, whether for measuring or drawing, and kept in device_; an active painter on it is
 * what marks a document as begun. Ending or discarding a document first moves the Device out of
 * device_, so the printer is idle again even if a later step throws, and the next call chooses
 * afresh. Page handles refer to the Device weakly and go dead by themselves. Parts drawn elsewhere
 * are files beside the spool, merged over it before delivery.
 */
#include "platform/runtime/Printer.h"

#include "platform/runtime/CupsQueue.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/PdfMerge.h"
#include "platform/runtime/Twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

namespace {
[[noreturn]] void printerError() {
    throw Failure(kPrinterError);
}

[[noreturn]] void invalidScale() {
    throw Failure(kInvalidProperty);
}

QString environmentText(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}
} // namespace

PrinterTarget PrinterTarget::fromEnvironment() {
    PrinterTarget target;
    target.pdfFile = environmentText("ZENDRY_PRINT_PDF");
    const QString paper = environmentText("ZENDRY_PRINT_PAPER");
    // Case is ignored, so "a4" selects A4. A name that matches nothing leaves the default paper in
    // place.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (!paper.isEmpty() && QPageSize::key(size).compare(paper, Qt::CaseInsensitive) == 0)
            target.paper = QPageSize(size);
    }
    return target;
}

// The device of the current printer, and the document begun on it.
struct Printer::Device {
    std::unique_ptr<QPrinter> printer; // always writes PDF, into spoolFile
    QString driverName;
    QString deviceName;
    std::optional<CupsQueue> queue; // where EndDoc sends the document; none: to pdfFile
    QString pdfFile;

    // Declared after printer, so it is destroyed first, while the device it paints on still
    // exists.
    std::unique_ptr<QPainter> painter;
    QString spoolFile;
    int page = 0;
    double currentY = 0; // device pixels from the printable area's top
    HDC pageContext;
    // One more than the highest index handed out, not a count of files that exist; removing one
    // that was never written does no harm.
    int parts = 0; // part files made for this document

    void removeParts() const {
        for (int index = 0; index < parts; ++index)
            QFile::remove(spoolFile + QStringLiteral(".part%1").arg(index));
    }

    bool printing() const { return painter && painter->isActive(); }
};

// A handle on one page of the document, or (page 0) on the device for measuring only.
class Printer::PageContext : public DeviceContext {
public:
    PageContext(std::weak_ptr<Device> device, int page) : device_(std::move(device)), page_(page) {}

    QPrinter* printer() const override {
        const auto device = device_.lock();
        return device ? device->printer.get() : nullptr;
    }
    // Null once the document has ended or moved to another page, so a handle kept from page 1
    // cannot draw on page 2.
    QPainter* painter() const override {
        const auto device = device_.lock();
        if (!device || page_ == 0 || !device->printing() || device->page != page_)
            return nullptr;
        return device->painter.get();
    }

private:
    // Weak, because the Device holds its current page's handle: an owning pointer back would keep
    // both alive for good.
    std::weak_ptr<Device> device_;
    int page_;
};

Printer::Printer(PrinterTarget target) : target_(std::move(target)) {}

Printer::~Printer() {
    // A document never ended is not printed.
    if (device_ && device_->printing()) {
        device_->painter->end();
        QFile::remove(device_->spoolFile);
        device_->removeParts();
    }
}

// The device is chosen again for each document, so that a change of the default printer takes effect.
Printer::Device& Printer::device() {
    // A measuring call before a document therefore fixes the device which that document will use.
    if (device_)
        return *device_;
    auto device = std::make_shared<Device>();
    if (!target_.pdfFile.isEmpty()) {
        device->printer = pdfPrinter(target_.paper, target_.unprintableTwips);
        device->driverName = kPdfDriver;
        device->deviceName = target_.pdfFile;
        device->pdfFile = target_.pdfFile;
    } else {
        device->queue = findCupsQueue(target_.printerName);
        if (!device->queue)
            throw Failure(kDeviceUnavailable);
        // The pages are laid out on the queue's default media, with its printable area where the queue says.
        device->printer = pdfPrinter(device->queue->paper, device->queue->unprintableTwips);
        device->driverName = kCupsDriver;
        device->deviceName = device->queue->name;
    }
    // Thrown before device_ is set, so a failed choice is not remembered and the next call tries
    // again.
    if (!device->printer)
        printerError();
    device_ = std::move(device);
    return *device_;
}

void Printer::beginDocument() {
    Device& d = device();
    // The spool sits in the target's folder because deliver renames it into place, and a rename
    // cannot cross file systems.
    const QString folder = d.pdfFile.isEmpty() ? QDir::tempPath() : QFileInfo(d.pdfFile).absolutePath();
    QTemporaryFile spool(folder + QStringLiteral("/.zendry-print-XXXXXX.pdf"));
    // Only the unique name is wanted here. With removal left on, the file would be deleted when
    // this function returns, under the painter that has just begun on it.
    spool.setAutoRemove(false);
    if (!spool.open())
        printerError();
    d.spoolFile = spool.fileName();
    spool.close();
    d.printer->setOutputFileName(d.spoolFile);
    d.painter = std::make_unique<QPainter>();
    if (!d.painter->begin(d.printer.get())) {
        // Dropping the painter keeps Printing() false after a failed start.
        d.painter.reset();
        QFile::remove(d.spoolFile);
        printerError();
    }
    d.page = 1;
    d.currentY = 0;
    d.pageContext.reset();
    d.parts = 0;
}

void Printer::Print(const QString& text) {
    if (!Printing())
        beginDocument();
    Device& d = *device_;
    // Measured on the printer, so heights are in its pixels. drawText takes the baseline: with
    // ascent 90 and height 120 the first line is drawn at 90 and the next starts at 120. No page
    // is begun when the text runs past the bottom; the caller does that with NewPage.
    const QFontMetricsF metrics(d.painter->font(), d.printer.get());
    d.painter->drawText(QPointF(0, d.currentY + metrics.ascent()), text);
    d.currentY += metrics.height();
}

void Printer::printFirstLine(QPainter& painter, QPrinter& device, const QString& text) {
    const QFontMetricsF metrics(painter.font(), &device);
    painter.drawText(QPointF(0, metrics.ascent()), text);
}

QString Printer::partFile(int index) const {
    return device_->spoolFile + QStringLiteral(".part%1").arg(index);
}

// Changes device_ and parts without a lock, so calls must not overlap with each other or with
// other use of the printer; only the drawing may go to other threads.
std::unique_ptr<QPrinter> Printer::partDevice(int index) {
    if (!Printing())
        beginDocument();
    Device& d = *device_;
    auto part = std::make_unique<QPrinter>(QPrinter::HighResolution);
    part->setOutputFormat(QPrinter::PdfFormat);
    // Pages drawn at another resolution or layout would come out at a different size or place from
    // those measured on the main device.
    if (part->resolution() != d.printer->resolution() || !part->setPageLayout(d.printer->pageLayout()))
        printerError();
    part->setOutputFileName(partFile(index));
    // The maximum lets parts be requested in any order and still all be removed.
    d.parts = std::max(d.parts, index + 1);
    return part;
}

void Printer::EndDocWithParts(int count) {
    if (!Printing())
        beginDocument();
    const std::shared_ptr<Device> d = std::move(device_);
    // The painter must finish its own spool first, since the merge then overwrites that same file.
    // Painters on the part files must have ended before this call too, or the files are
    // incomplete.
    d->painter->end();
    QStringList files;
    // Names are built from d, as partFile reads device_, which is empty by now.
    for (int index = 0; index < count; ++index)
        files << d->spoolFile + QStringLiteral(".part%1").arg(index);
    const bool merged = mergePdfFiles(files, d->spoolFile);
    // Done before the result is looked at, so the parts go on failure as well. It covers all parts
    // handed out, even those at or above count.
    d->removeParts();
    if (!merged) {
        QFile::remove(d->spoolFile);
        printerError();
    }
    deliver(d);
}

void Printer::setScaleMode(int mode) {
    if (mode != vbTwips && mode != vbPixels)
        invalidScale();
    scaleMode_ = mode;
}

HDC Printer::hdc() {
    Device& d = device();
    // Page 0 marks a handle for measuring: it gives the printer but never a painter.
    if (!d.printing())
        return std::make_shared<PageContext>(device_, 0);
    if (!d.pageContext)
        d.pageContext = std::make_shared<PageContext>(device_, d.page);
    return d.pageContext;
}

double Printer::toTwips(double value, int scale, double resolution) const {
    switch (scale) {
    case vbTwips:
        return value;
    case vbPixels:
        // At 1200 pixels per inch, 600 pixels are half an inch, or 720 twips.
        return value * kTwipsPerInch / resolution;
    default:
        invalidScale();
    }
}

double Printer::fromTwips(double twips, int scale, double resolution) const {
    switch (scale) {
    case vbTwips:
        return twips;
    case vbPixels:
        return twips * resolution / kTwipsPerInch;
    default:
        invalidScale();
    }
}

double Printer::ScaleX(double value, int fromScale, int toScale) {
    const double resolution = device().printer->resolution();
    return fromTwips(toTwips(value, fromScale, resolution), toScale, resolution);
}

double Printer::ScaleY(double value, int fromScale, int toScale) {
    return ScaleX(value, fromScale, toScale); // printers here have square pixels
}

double Printer::Width() {
    // A point is 20 twips, so Letter, 612 points wide, gives 12240.
    return device().printer->pageLayout().fullRect(QPageLayout::Point).width() * 20.0;
}

double Printer::Height() {
    return device().printer->pageLayout().fullRect(QPageLayout::Point).height() * 20.0;
}

double Printer::ScaleWidth() {
    Device& d = device();
    return fromTwips(d.printer->pageLayout().paintRect(QPageLayout::Point).width() * 20.0, scaleMode_,
                     d.printer->resolution());
}

double Printer::ScaleHeight() {
    Device& d = device();
    return fromTwips(d.printer->pageLayout().paintRect(QPageLayout::Point).height() * 20.0, scaleMode_,
                     d.printer->resolution());
}

QString Printer::DriverName() {
    return device().driverName;
}

QString Printer::DeviceName() {
    return device().deviceName;
}

void Printer::NewPage() {
    // Called with no document, this leaves page 1 blank and continues on page 2.
    if (!Printing())
        beginDocument();
    Device& d = *device_;
    if (!d.printer->newPage())
        printerError();
    ++d.page;
    d.currentY = 0;
    // The next hdc() call makes a handle for the new page; handles to the old one stop giving a
    // painter.
    d.pageContext.reset();
}

void Printer::EndDoc() {
    // With nothing drawn no empty job is sent, whereas EndDocWithParts begins a document if it has
    // to.
    if (!Printing())
        return;
    const std::shared_ptr<Device> d = std::move(device_);
    d->painter->end();
    d->removeParts();
    deliver(d);
}

void Printer::deliver(const std::shared_ptr<Device>& d) {
    bool delivered = false;
    if (d->queue) {
        delivered = printPdfFile(*d->queue, d->spoolFile, QStringLiteral("Zendry"));
    } else {
        // A rename replaces the old file whole: nobody sees a half-written PDF.
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(d->spoolFile).toStdString(),
                                QFile::encodeName(d->pdfFile).toStdString(), error);
        delivered = !error;
    }
    // Runs before the throw, so a refused job leaves no spool behind. After a successful rename
    // there is nothing left under this name.
    QFile::remove(d->spoolFile);
    if (!delivered)
        printerError();
}

void Printer::KillDoc() {
    if (!Printing())
        return;
    // Also forgets the device, so the next document looks up the printer again.
    const std::shared_ptr<Device> d = std::move(device_);
    d->painter->end();
    QFile::remove(d->spoolFile);
    d->removeParts();
}

bool Printer::Printing() const {
    return device_ && device_->printing();
}

int Printer::Page() const {
    return Printing() ? device_->page : 0;
}

} // namespace platform
