// The printer object over a PDF file, and over a printer that is not there.

#include "PdfText.h"

#include "platform/runtime/DeviceContext.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Printer.h"

#include <QDir>
#include <QFile>
#include <QSizeF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using platform::Printer;
using platform::PrinterTarget;
using namespace printtest;

namespace {

// Each test gets a temporary folder of its own, so whatever files() lists there was put there by
// the test or by the printer it used.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString pdf() const { return folder.filePath(QStringLiteral("out.pdf")); }
    PrinterTarget target(const QPageSize& paper = QPageSize(QPageSize::Letter),
                         const QMarginsF& unprintable = {}) const {
        PrinterTarget t;
        t.pdfFile = pdf();
        t.paper = paper;
        t.unprintableTwips = unprintable;
        return t;
    }
    // Whatever is in the folder: the PDF, and any spool file left behind.
    QStringList files() const {
        // Hidden entries are listed too, so a leftover whose name begins with a dot does not go
        // unnoticed.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void writeOldFile() {
        QFile old(pdf());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The text reaches the disk when the QFile is destroyed at the end of this function,
        // before the caller starts to print.
        old.write("old");
    }
    QByteArray fileContents() {
        QFile file(pdf());
        // A file that cannot be opened reads as empty, so comparing with "old" also fails when the
        // file is gone.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

// One paper with the sizes expected of it, all in twips. The scale sizes are the paper less its
// unprintable edges, and the offsets are the left and top edges alone.
struct MetricsCase {
    const char* name;
    friend void PrintTo(const MetricsCase& c, std::ostream* os) { *os << c.name; }
    QPageSize paper;
    QMarginsF unprintable;
    double width, height, scaleWidth, scaleHeight;
    int offsetX, offsetY;
};

class PrinterMetrics : public PrinterTest, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(PrinterMetrics, ReportsPaperAndPrintableAreaInTwips) {
    const MetricsCase& m = GetParam();
    Printer printer(target(m.paper, m.unprintable));
    // The scale sizes follow the scale mode, so it is set to twips before they are compared and to
    // pixels further down.
    printer.setScaleMode(platform::vbTwips);
    EXPECT_DOUBLE_EQ(printer.Width(), m.width);
    EXPECT_DOUBLE_EQ(printer.Height(), m.height);
    EXPECT_NEAR(printer.ScaleWidth(), m.scaleWidth, 0.01);
    EXPECT_NEAR(printer.ScaleHeight(), m.scaleHeight, 0.01);
    const platform::HDC dc = printer.hdc();
    // The offset comes back in whole pixels, and at 1200 to the inch a pixel is 1.2 twips, so
    // rounding may shift it by up to 0.6. In the custom case 20 twips are 16.67 pixels; 17 pixels
    // convert back to 20.4 twips.
    EXPECT_NEAR(printer.ScaleX(platform::GetDeviceCaps(dc, platform::PHYSICALOFFSETX), platform::vbPixels,
                               platform::vbTwips),
                m.offsetX, 0.6);
    EXPECT_NEAR(printer.ScaleY(platform::GetDeviceCaps(dc, platform::PHYSICALOFFSETY), platform::vbPixels,
                               platform::vbTwips),
                m.offsetY, 0.6);
    EXPECT_EQ(platform::GetDeviceCaps(dc, platform::LOGPIXELSX), 1200);
    printer.setScaleMode(platform::vbPixels);
    // The same width in pixels: 12240 twips * 1200 / 1440 = 10200.
    EXPECT_NEAR(printer.ScaleWidth(), m.scaleWidth * 1200 / 1440, 0.01);
    EXPECT_FALSE(printer.Printing()); // measuring begins no document
    EXPECT_FALSE(QFile::exists(pdf()));
}

// A point is 20 twips, so A4 at 595 by 842 points is 11900 by 16840. With edges of 360, 720, 300
// and 500 (left, top, right, bottom), Letter keeps 12240 - 360 - 300 = 11580 across and 15840 -
// 720 - 500 = 14620 down.
INSTANTIATE_TEST_SUITE_P(
    Papers, PrinterMetrics,
    ::testing::Values(
        MetricsCase{"Letter", QPageSize(QPageSize::Letter), {}, 12240, 15840, 12240, 15840, 0, 0},
        MetricsCase{"A4", QPageSize(QPageSize::A4), {}, 11900, 16840, 11900, 16840, 0, 0},
        MetricsCase{"LetterWithUnprintableEdges", QPageSize(QPageSize::Letter), QMarginsF(360, 720, 300, 500),
                    12240, 15840, 11580, 14620, 360, 720},
        MetricsCase{"Custom", QPageSize(QSizeF(100, 150), QPageSize::Point), QMarginsF(20, 40, 0, 0), 2000,
                    3000, 1980, 2960, 20, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterTest, FirstOutputBeginsTheDocumentAndEndDocPutsItInPlace) {
    Printer printer(target());
    EXPECT_EQ(printer.Page(), 0);
    printer.Print(QStringLiteral("alpha"));
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.Page(), 1);
    printer.NewPage();
    printer.Print(QStringLiteral("beta"));
    // Nothing is drawn after this call, yet the page it begins counts: the file has three pages
    // although only two hold a word.
    printer.NewPage();
    EXPECT_EQ(printer.Page(), 3);
    EXPECT_FALSE(QFile::exists(pdf())); // nothing in place until the document ends
    printer.EndDoc();

    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(pdfPageCount(pdf()), 3);
    const auto words = pdfWords(pdf());
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, QStringLiteral("alpha"));
    EXPECT_EQ(words[0].page, 1);
    EXPECT_EQ(words[1].page, 2);
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.pdf")}); // no spool file left
}

TEST_F(PrinterTest, EndDocReplacesAnEarlierFileWhole) {
    writeOldFile();
    Printer printer(target());
    // A single space is enough output to begin a document, and it leaves no word on the page.
    printer.Print(QStringLiteral(" "));
    // The old file stays readable under its name while the new document is still being printed.
    EXPECT_EQ(fileContents(), QByteArray("old"));
    printer.EndDoc();
    EXPECT_EQ(pdfPageCount(pdf()), 1);
}

TEST_F(PrinterTest, KillDocPrintsNothingAndLeavesAnEarlierFileAlone) {
    writeOldFile();
    Printer printer(target());
    printer.Print(QStringLiteral("cancelled"));
    printer.NewPage();
    // Cancelling in the middle of page two must drop both pages and the spool file, which the file
    // list below shows.
    printer.KillDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(fileContents(), QByteArray("old"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.pdf")});
    printer.KillDoc(); // nothing begun: nothing to do
    // With no document begun, EndDoc must not put an empty one in place of the old file.
    printer.EndDoc();
    EXPECT_EQ(fileContents(), QByteArray("old"));
}

TEST_F(PrinterTest, EachPageHasItsOwnDeviceContextAndOnlyTheCurrentOneDraws) {
    Printer printer(target());
    EXPECT_EQ(printer.hdc()->painter(), nullptr); // no document yet
    printer.Print(QStringLiteral(" "));
    const platform::HDC first = printer.hdc();
    // Within one page, repeated calls hand out the same context; NewPage is what changes it.
    EXPECT_EQ(printer.hdc(), first);
    ASSERT_NE(first->painter(), nullptr);
    printer.NewPage();
    const platform::HDC second = printer.hdc();
    EXPECT_NE(second, first);
    // The handle of a finished page can still be queried, but it has no painter, so late output
    // cannot land on the wrong page.
    EXPECT_EQ(first->painter(), nullptr);
    EXPECT_NE(second->painter(), nullptr);
    printer.EndDoc();
    EXPECT_EQ(second->painter(), nullptr);
    EXPECT_EQ(platform::GetDeviceCaps(second, platform::LOGPIXELSX), 0); // its document is over
}

TEST_F(PrinterTest, NamesItsDeviceAndCreateDcaMakesAMeasuringTargetForIt) {
    Printer printer(target());
    EXPECT_EQ(printer.DriverName(), platform::kPdfDriver);
    EXPECT_EQ(printer.DeviceName(), pdf());
    // The driver and device names are all that is passed on. The result can be measured like the
    // printer's own context but has no painter, since no document stands behind it.
    const platform::HDC dc = platform::CreateDCA(printer.DriverName(), printer.DeviceName());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->painter(), nullptr);
    EXPECT_EQ(platform::GetDeviceCaps(dc, platform::LOGPIXELSX), 1200);
    // An unknown printer of a known driver and an unknown driver both give null, and asking null
    // for a capability gives 0 instead of failing.
    EXPECT_EQ(platform::CreateDCA(platform::kCupsDriver, QStringLiteral("zendry-test-no-such-printer")),
              nullptr);
    EXPECT_EQ(platform::CreateDCA(QStringLiteral("winspool"), QStringLiteral("x")), nullptr);
    EXPECT_EQ(platform::GetDeviceCaps(nullptr, platform::LOGPIXELSX), 0);
}

TEST_F(PrinterTest, ScaleModesOtherThanTwipsAndPixelsAreRefused) {
    Printer printer(target());
    EXPECT_THROW(printer.setScaleMode(0), platform::Failure);
    // The second and third arguments are the modes converted from and to, so an unknown source
    // mode is refused even when the target mode is valid.
    EXPECT_THROW(printer.ScaleX(1, 7, 1), platform::Failure);
    EXPECT_DOUBLE_EQ(printer.ScaleX(1200, platform::vbPixels, platform::vbTwips), 1440);
    EXPECT_DOUBLE_EQ(printer.ScaleY(1440, platform::vbTwips, platform::vbPixels), 1200);
}

TEST_F(PrinterTest, AFolderThatCannotBeWrittenFailsTheFirstOutput) {
    PrinterTarget t = target();
    t.pdfFile = folder.filePath(QStringLiteral("missing/out.pdf"));
    // Construction does not touch the missing folder. The failure comes with the first output,
    // which is why only Print stands inside the try block.
    Printer printer(t);
    try {
        printer.Print(QStringLiteral(" "));
        FAIL() << "printed into a missing folder";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kPrinterError);
        EXPECT_EQ(failure.Description, QStringLiteral("Printer error"));
    }
    // A failed start must not leave the printer believing that a document is open.
    EXPECT_FALSE(printer.Printing());
}

// One use of a Printer member, wrapped so that the same test body can run each of them.
struct MemberCase {
    const char* name;
    friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(Printer&)> use;
};

class PrinterWithoutPrinter : public ::testing::TestWithParam<MemberCase> {};

TEST_P(PrinterWithoutPrinter, FailsAsDeviceUnavailable) {
    PrinterTarget none;
    none.printerName = QStringLiteral("zendry-test-no-such-printer");
    // Made outside the try block: naming a printer that does not exist is no error until a member
    // needs the device.
    Printer printer(none);
    try {
        GetParam().use(printer);
        FAIL() << "served without a printer";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kDeviceUnavailable);
    }
    EXPECT_FALSE(printer.Printing());
}

// Measuring, naming and unit conversion are here beside output, because each of them has to fail
// the same way when there is no device to ask.
INSTANTIATE_TEST_SUITE_P(
    Members, PrinterWithoutPrinter,
    ::testing::Values(MemberCase{"Print", [](Printer& p) { p.Print(QStringLiteral(" ")); }},
                      MemberCase{"hdc", [](Printer& p) { p.hdc(); }},
                      MemberCase{"Width", [](Printer& p) { p.Width(); }},
                      MemberCase{"ScaleHeight", [](Printer& p) { p.ScaleHeight(); }},
                      MemberCase{"ScaleX",
                                 [](Printer& p) { p.ScaleX(1, platform::vbPixels, platform::vbTwips); }},
                      MemberCase{"DriverName", [](Printer& p) { p.DriverName(); }},
                      MemberCase{"NewPage", [](Printer& p) { p.NewPage(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
