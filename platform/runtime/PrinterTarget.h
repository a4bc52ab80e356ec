#pragma once

// Where the printer object prints: a printer known to the system (its default one unless named), or a PDF
// file for anyone without a printer, and for tests.

#include <QMarginsF>
#include <QPageSize>
#include <QString>

namespace platform {

struct PrinterTarget {
    // The PDF file each finished document replaces; empty: print on a printer of the system.
    QString pdfFile;
    // The system's printer by name; empty: its default printer. Not used when pdfFile is set.
    QString printerName;
    // The paper of the PDF file, and the distances of its printable area from the paper's edges (left, top,
    // right, bottom), in twips. A printer reports its own.
    QPageSize paper = QPageSize(QPageSize::Letter);
    QMarginsF unprintableTwips;

    // The system's default printer, or the PDF file that ZENDRY_PRINT_PDF names, on the paper that
    // ZENDRY_PRINT_PAPER names ("A4", "Letter", ...; Letter when unset or unknown).
    static PrinterTarget fromEnvironment();
};

} // namespace platform
