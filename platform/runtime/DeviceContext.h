#pragma once

// Device contexts of printers: a page of a print document being drawn, or a printer's device with its
// default settings for measuring (CreateDCA). A handle is shared; an empty one is the null handle.

#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QPrinter;

namespace platform {

class DeviceContext {
public:
    virtual ~DeviceContext() = default;
    // The printer whose page and resolution the context reports; null once its document is over.
    virtual QPrinter* printer() const = 0;
    // What draws on the page; null where nothing can be drawn (a measuring device, a page already ended).
    virtual QPainter* painter() const { return nullptr; }
};

using HDC = std::shared_ptr<DeviceContext>;

// Indexes of GetDeviceCaps.
enum DeviceCapability : int {
    HORZRES = 8,     // printable width, pixels
    VERTRES = 10,    // printable height, pixels
    LOGPIXELSX = 88, // pixels per inch
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,   // paper width, pixels
    PHYSICALHEIGHT = 111,  // paper height, pixels
    PHYSICALOFFSETX = 112, // from the paper's left edge to the printable area, pixels
    PHYSICALOFFSETY = 113, // from the paper's top edge to the printable area, pixels
};

// A capability of the device; 0 for a null or ended context and for an index it does not know.
std::int32_t GetDeviceCaps(const HDC& dc, int index);

// Driver names of the printer object's devices.
inline const QString kCupsDriver = QStringLiteral("CUPS");
inline const QString kPdfDriver = QStringLiteral("PDF");

// A new context for the named printer with its default settings; null where there is no such printer.
HDC CreateDCA(const QString& driverName, const QString& deviceName);

// What every page is drawn on: PDF at 1200 pixels per inch, on paper whose printable area lies
// unprintableTwips (left, top, right, bottom) inside its edges. The page is the whole paper, so a position on
// it is a position on the sheet. Null where the paper cannot hold that printable area.
std::unique_ptr<QPrinter> pdfPrinter(const QPageSize& paper, const QMarginsF& unprintableTwips);

// The records of the format-range window message; rectangles in twips, positions as Text counts them.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct CHARRANGE {
    std::int64_t cpMin = 0;
    std::int64_t cpMax = -1; // -1: to the end of the text
};

struct FORMATRANGE {
    HDC hdc;       // the device drawn on
    HDC hdcTarget; // the device formatted for
    RECT rc;       // where the text goes, from the printable area's top-left corner
    RECT rcPage;   // the printable area
    CHARRANGE chrg;
};

} // namespace platform
