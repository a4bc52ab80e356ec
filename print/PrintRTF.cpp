/*
 * Turns margins measured from the paper's edges into the printer's own coordinates, then either
 * fits the control's line width to them or prints the document inside them. Both entry points take
 * the shared printer from PrintState, print a space and switch to twips before they measure
 * anything. Printing first offers the whole job to FormatPages; when that returns zero, a loop
 * formats one page per pass, each starting at the position the previous pass returned.
 */
#include "print/PrintRTF.h"

#include "platform/richtext/PrintParts.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/DeviceContext.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/LongWork.h"
#include "platform/runtime/Printer.h"
#include "print/PrintState.h"

#include <QPainter>
#include <QPrinter>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace print {

using platform::Printer;

namespace {

// Starts at PartPrinting's own default and lives as long as the program, so a value set through
// setPartLength holds for every later print.
int& partLength() {
    static int length = platform::PartPrinting().minimumPartLength;
    return length;
}

// A distance held as a 32-bit whole number of twips: the nearest one, halves to the even neighbour.
std::int32_t wholeTwips(double twips) {
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range test is written
    // negated so that NaN, which fails both comparisons, throws as well.
    const double whole = std::nearbyint(twips);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
          whole <= std::numeric_limits<std::int32_t>::max()))
        throw platform::Failure(platform::kOverflow);
    return static_cast<std::int32_t>(whole);
}

// The unprintable strip at the paper's left edge, reported in device pixels: 150 pixels at 600
// dots per inch give 360 twips.
std::int32_t offsetX(Printer& printer) {
    return wholeTwips(printer.ScaleX(platform::GetDeviceCaps(printer.hdc(), platform::PHYSICALOFFSETX),
                                     platform::vbPixels, platform::vbTwips));
}

std::int32_t offsetY(Printer& printer) {
    return wholeTwips(printer.ScaleY(platform::GetDeviceCaps(printer.hdc(), platform::PHYSICALOFFSETY),
                                     platform::vbPixels, platform::vbTwips));
}
} // namespace

void setPartLength(int characters) {
    partLength() = characters;
}

std::int32_t WYSIWYG_RTF(PrintState& state, const platform::PrinterTarget& target, platform::RichTextBox& RTF,
                         std::int32_t LeftMarginWidth, std::int32_t RightMarginWidth) {
    Printer& printer = state.printer(target);
    printer.Print(QStringLiteral(" "));
    printer.setScaleMode(platform::vbTwips);
    const std::int32_t horizontalOffset = offsetX(printer);
    // On paper 12240 wide, with margins of 1440 and an offset of 360, the edges are 1080 and 10440
    // and the width is 9360. The offset cancels out of the width except for rounding.
    const std::int32_t leftEdge = wholeTwips(double(LeftMarginWidth) - horizontalOffset);
    const std::int32_t rightEdge = wholeTwips(printer.Width() - RightMarginWidth - horizontalOffset);
    const std::int32_t width = wholeTwips(double(rightEdge) - leftEdge);
    const platform::HDC device = platform::CreateDCA(printer.DriverName(), printer.DeviceName());
    ++state.devicesCreated;
    // A weak reference, so this record does not keep the device alive.
    state.lastDevice = device;
    RTF.SetTargetDevice(device, width);
    printer.KillDoc();
    return width;
}

void PrintRTF(PrintState& state, const platform::PrinterTarget& target, platform::RichTextBox& RTF,
              std::int32_t LeftMarginWidth, double TopMarginHeight, double RightMarginWidth,
              double BottomMarginHeight) {
    Printer& printer = state.printer(target);
    printer.Print(QStringLiteral(" "));
    printer.setScaleMode(platform::vbTwips);
    const std::int32_t horizontalOffset = offsetX(printer);
    const std::int32_t verticalOffset = offsetY(printer);

    platform::FORMATRANGE record;
    record.rc.left = wholeTwips(double(LeftMarginWidth) - horizontalOffset);
    record.rc.top = wholeTwips(TopMarginHeight - verticalOffset);
    record.rc.right = wholeTwips(printer.Width() - RightMarginWidth - horizontalOffset);
    record.rc.bottom = wholeTwips(printer.Height() - BottomMarginHeight - verticalOffset);
    record.rcPage = {0, 0, wholeTwips(printer.ScaleWidth()), wholeTwips(printer.ScaleHeight())};
    record.hdc = printer.hdc();
    record.hdcTarget = printer.hdc();
    // From the first character to the end of the text; the loop below only moves cpMin.
    record.chrg = {0, -1};

    const std::int64_t textLength = RTF.TextLength();
    platform::LongWork work(RTF.widget()->window(), QStringLiteral("Printing"));
    platform::PartPrinting parts;
    parts.device = [&printer](int index) { return printer.partDevice(index); };
    // Gives each page drawn in parts the same leading space that the loop prints on its pages.
    parts.beginPage = [](QPainter& painter, QPrinter& device) {
        Printer::printFirstLine(painter, device, QStringLiteral(" "));
    };
    parts.progress = [&work](double done) { work.step(done); };
    parts.minimumPartLength = partLength();
    // A non-zero count means the pages are already drawn, and only the document is left to end.
    if (const int count = RTF.FormatPages(record, parts)) {
        printer.EndDocWithParts(count);
        return;
    }
    for (;;) {
        const std::int64_t next = RTF.FormatRange(true, &record);
        // Tested before NewPage, so no blank page follows the last one. Past both tests next lies
        // above cpMin and below textLength, so the division for the progress never meets a zero
        // length.
        if (next >= textLength)
            break;
        // A pass that placed nothing would place nothing again: the pages printed so far are the document.
        if (next <= record.chrg.cpMin)
            break;
        record.chrg.cpMin = next;
        work.step(static_cast<double>(next) / static_cast<double>(textLength));
        printer.NewPage();
        printer.Print(QStringLiteral(" "));
        // Read again after NewPage, so the next pass draws on the handle the printer has now.
        record.hdc = printer.hdc();
        record.hdcTarget = printer.hdc();
    }
    printer.EndDoc();
    RTF.FormatRange(false, nullptr);
}

} // namespace print
