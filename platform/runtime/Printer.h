#pragma once

// The form engine's printer object over QPrinter. Its first output begins a print document and its first
// page. A document is drawn into a temporary PDF file of whole pages, on the queue's default media; EndDoc
// hands it to the CUPS queue as one job (or puts it in place of the target PDF file), and KillDoc throws it
// away, so a cancelled document never reaches the queue. Where there is no printer, every member that needs
// one raises a Failure; so does EndDoc when the scheduler refuses the job or the queue is gone.

#include "platform/runtime/DeviceContext.h"
#include "platform/runtime/PrinterTarget.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;

namespace platform {

// Scale modes the printer object converts between.
enum ScaleModeCode : int { vbTwips = 1, vbPixels = 3 };

class Printer {
public:
    explicit Printer(PrinterTarget target);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Prints text at the current position and moves to the start of the next line.
    void Print(const QString& text);

    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);

    // The current page's device context while a document is begun, else a device context for measuring.
    HDC hdc();

    // A horizontal or vertical distance converted between scale modes.
    double ScaleX(double value, int fromScale, int toScale);
    double ScaleY(double value, int fromScale, int toScale);

    // The paper, in twips.
    double Width();
    double Height();
    // The printable area, in the current scale mode.
    double ScaleWidth();
    double ScaleHeight();

    QString DriverName();
    QString DeviceName();

    void NewPage();
    void EndDoc();
    void KillDoc();

    // ---- Pages drawn on other threads, several parts of a document at once
    // A device for part index of the current document (begun first where none is): the same paper,
    // printable area and resolution, writing a file of its own. Raises a Failure where there is no printer.
    std::unique_ptr<QPrinter> partDevice(int index);
    // Prints text as Print does at the top of a fresh page of such a device.
    static void printFirstLine(QPainter& painter, QPrinter& device, const QString& text);
    // Ends the document as EndDoc does, with the pages of the part files numbered below count, in order, in
    // place of the pages drawn here; the part files go. Raises a Failure where a part cannot be read.
    void EndDocWithParts(int count);

    // Whether a document is begun, and the number of its current page (0 when none).
    bool Printing() const;
    int Page() const;

private:
    struct Device;
    class PageContext;

    Device& device();
    void beginDocument();
    QString partFile(int index) const;
    void deliver(const std::shared_ptr<Device>& device);
    double toTwips(double value, int scale, double resolution) const;
    double fromTwips(double twips, int scale, double resolution) const;

    PrinterTarget target_;
    std::shared_ptr<Device> device_;
    int scaleMode_ = vbTwips;
};

} // namespace platform
