// A long document printed in parts on several threads: the same pages, word for word and place for place,
// as printed page by page; the parts' files merged into one; documents that cannot be shared out printed
// page by page.

#include "PrintFixture.h"

#include "platform/richtext/PrintParts.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/LongWork.h"
#include "platform/runtime/PdfMerge.h"
#include "platform/runtime/Printer.h"
#include "print/PrintRTF.h"
#include "print/PrintState.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace printtest;

namespace {

// Lines of a few words, and every seventh a paragraph that wraps over several lines.
QString linesAndParagraphs(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << (i % 7 == 6 ? QStringLiteral("paragraph %1 ").arg(i).repeated(40)
                             : QStringLiteral("line %1 of a few words").arg(i));
    return lines.join(QStringLiteral("\r\n"));
}

// Paragraphs of several pages each: pages begin inside them.
QString longParagraphs() {
    QStringList paragraphs;
    for (int i = 0; i < 6; ++i)
        paragraphs << QStringLiteral("word%1 ").arg(i).repeated(1500);
    return paragraphs.join(QStringLiteral("\r\n"));
}

// Sizes, styles and colours that change from paragraph to paragraph and inside them.
QByteArray mixedRtf() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs18 ";
    for (int i = 0; i < 300; ++i) {
        const QByteArray size = QByteArray::number(16 + (i % 5) * 8);
        rtf += "{\\fs" + size + " size " + size + " paragraph " + QByteArray::number(i) + "} ";
        if (i % 3 == 0)
            rtf += "{\\b bold \\cf1 red words that run on} ";
        if (i % 4 == 0)
            rtf += QByteArray("and a longer stretch of plain text that wraps ").repeated(4);
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// Ordinary pages, then lines so small that one page holds more of them than a part's copy reaches past its
// own blocks, then ordinary pages again: the parts before it are drawn before that page shows up.
QByteArray pageOfTinyLines() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 ";
    const auto lines = [&rtf](int count, const QByteArray& size, int repeat) {
        for (int i = 0; i < count; ++i)
            rtf += "\\fs" + size + " line " + QByteArray::number(i) +
                   QByteArray(" of some words in a row").repeated(repeat) + "\\par\n";
    };
    lines(600, "18", 1);
    lines(100, "2", 40); // a page holds about half a million of these characters
    lines(600, "18", 1);
    return rtf + "}";
}

void loadRtf(platform::RichTextBox& box, const QString& folder, const QByteArray& rtf) {
    QFile file(folder + QStringLiteral("/document.rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    box.LoadFile(file.fileName());
}

struct DocumentCase {
    const char* name;
    friend void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(platform::RichTextBox&, const QString& folder)> fill;
    bool shared; // whether it is printed in parts
};

class PrintParts : public PrintTest, public ::testing::WithParamInterface<DocumentCase> {
protected:
    void TearDown() override {
        print::setPartLength(platform::PartPrinting().minimumPartLength);
        PrintTest::TearDown();
    }

    // The document printed with parts of at least partLength characters.
    std::vector<PdfWord> printed(int partLength, const QString& name) {
        QWidget host;
        platform::RichTextBox box(&host);
        GetParam().fill(box, folder.path());
        print::setPartLength(partLength);
        platform::PrinterTarget target;
        target.pdfFile = folder.filePath(name);
        print::PrintState state;
        print::PrintRTF(state, target, box, 1440, 1440, 1440, 1440);
        pageCounts.push_back(pdfPageCount(target.pdfFile));
        return pdfWords(target.pdfFile);
    }
    std::vector<int> pageCounts;
};

TEST_P(PrintParts, PrintsThePagesThatPageByPagePrintingGives) {
    const auto alone = printed(std::numeric_limits<int>::max(), QStringLiteral("alone.pdf"));
    const auto inParts = printed(2000, QStringLiteral("parts.pdf"));
    ASSERT_GT(pageCounts[0], 1);
    EXPECT_EQ(pageCounts[1], pageCounts[0]);
    ASSERT_EQ(inParts.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "word " << i << " " << alone[i].text.toStdString());
        ASSERT_EQ(inParts[i].page, alone[i].page);
        ASSERT_EQ(inParts[i].text, alone[i].text);
        ASSERT_NEAR(inParts[i].xMin, alone[i].xMin, 0.01);
        ASSERT_NEAR(inParts[i].yMin, alone[i].yMin, 0.01);
        ASSERT_NEAR(inParts[i].xMax, alone[i].xMax, 0.01);
    }
}

// Whether the document is shared out at all, drawn on devices of the test's own.
TEST_P(PrintParts, SharesOutOnlyWhatItCanPrintTheSame) {
    QWidget host;
    platform::RichTextBox box(&host);
    GetParam().fill(box, folder.path());
    platform::FORMATRANGE record;
    record.rc = {1440, 1440, 12240 - 1440, 15840 - 1440};
    platform::PartPrinting printing;
    printing.minimumPartLength = 2000;
    int made = 0;
    const auto file = [&](int index) { return folder.filePath(QStringLiteral("part%1.pdf").arg(index)); };
    printing.device = [&](int index) {
        auto device = platform::pdfPrinter(QPageSize(QPageSize::Letter), {});
        device->setOutputFileName(file(index));
        made = std::max(made, index + 1);
        return device;
    };
    const int parts = box.FormatPages(record, printing);
    EXPECT_EQ(parts > 1, GetParam().shared);
    if (!GetParam().shared)
        return; // what was drawn is the caller's to throw away
    // Devices are made a little ahead of the drawing: the parts that hold pages draw on the first ones, in
    // order, and the rest are never begun.
    EXPECT_LE(parts, made);
    for (int index = 0; index < made; ++index)
        EXPECT_EQ(QFile::exists(file(index)), index < parts) << index;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, PrintParts,
    ::testing::Values(
        DocumentCase{"LinesAndWrappedParagraphs",
                     [](platform::RichTextBox& box, const QString&) { box.setText(linesAndParagraphs(700)); },
                     true},
        DocumentCase{"ParagraphsLongerThanAPage",
                     [](platform::RichTextBox& box, const QString&) { box.setText(longParagraphs()); }, true},
        DocumentCase{"AParagraphOfManyPagesAmongLines",
                     [](platform::RichTextBox& box, const QString&) {
                         box.setText(linesAndParagraphs(300) + QStringLiteral("\r\n") +
                                     QStringLiteral("long paragraph ").repeated(6000) +
                                     QStringLiteral("\r\n") + linesAndParagraphs(300));
                     },
                     true},
        DocumentCase{"EmptyLinesBetweenWords",
                     [](platform::RichTextBox& box, const QString&) {
                         box.setText(QStringLiteral("word\r\n\r\n\r\n").repeated(1500));
                     },
                     true},
        DocumentCase{
            "SizesStylesAndColoursFromRtf",
            [](platform::RichTextBox& box, const QString& folder) { loadRtf(box, folder, mixedRtf()); },
            true},
        DocumentCase{"APageReachingPastAPartsCopy",
                     [](platform::RichTextBox& box, const QString& folder) {
                         loadRtf(box, folder, pageOfTinyLines());
                     },
                     false},
        DocumentCase{"OneParagraph",
                     [](platform::RichTextBox& box, const QString&) {
                         box.setText(QStringLiteral("all one paragraph ").repeated(3000));
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// The Print command on a document it shares out: the title shows how far it has come while the threads
// draw, and comes back after.
TEST_F(PrintTest, PrintingInPartsShowsProgressInTheTitle) {
    start(pdfTarget());
    txt().setText(linesAndParagraphs(1400));
    print::setPartLength(2000);
    const platform::LongWork::Timing saved = platform::LongWork::timing();
    platform::LongWork::setTiming({0, 0, 0});
    QString midway;
    QTimer watch;
    // The title while the parts' files are being drawn.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QStringList parts =
            QDir(folder.path()).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden);
        if (midway.isEmpty() && !parts.isEmpty())
            midway = editor().windowTitle();
    });
    watch.start(0);
    print();
    watch.stop();
    platform::LongWork::setTiming(saved);
    print::setPartLength(platform::PartPrinting().minimumPartLength);
    EXPECT_TRUE(midway.startsWith(QStringLiteral("Printing "))) << midway.toStdString();
    EXPECT_EQ(editor().windowTitle(), editor().Caption());
    EXPECT_GT(pdfPageCount(pdf()), 5);
}

// ---- The parts' files into one

class PdfMerge : public PrintTest {
protected:
    // A PDF file of the program's printer with one page for each text.
    QString written(const QString& name, const QStringList& pages) {
        const QString path = folder.filePath(name);
        auto device = platform::pdfPrinter(QPageSize(QPageSize::A4), {});
        device->setOutputFileName(path);
        QPainter painter(device.get());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                device->newPage();
            painter.drawText(QPointF(1000, 1000), pages[i]);
        }
        return path;
    }
    static QStringList texts(const std::vector<PdfWord>& words) {
        QStringList all;
        for (const PdfWord& word : words)
            all << QStringLiteral("%1:%2").arg(word.page).arg(word.text);
        return all;
    }
};

TEST_F(PdfMerge, HoldsThePagesOfEachPartInOrder) {
    const QString first = written(QStringLiteral("a.pdf"), {QStringLiteral("alpha"), QStringLiteral("beta")});
    const QString second = written(QStringLiteral("b.pdf"), {QStringLiteral("gamma")});
    const QString third =
        written(QStringLiteral("c.pdf"), {QStringLiteral("delta"), QStringLiteral("omega")});
    ASSERT_TRUE(platform::mergePdfFiles({first, second, third}, pdf()));
    EXPECT_EQ(pdfPageCount(pdf()), 5);
    EXPECT_EQ(texts(pdfWords(pdf())), QStringList({"1:alpha", "2:beta", "3:gamma", "4:delta", "5:omega"}));
    EXPECT_EQ(pdfPages(pdf()).front().width, pdfPages(first).front().width);
}

TEST_F(PdfMerge, APartThatIsNoSuchFileFailsAndLeavesNoTarget) {
    const QString good = written(QStringLiteral("a.pdf"), {QStringLiteral("alpha")});
    QFile bad(folder.filePath(QStringLiteral("bad.pdf")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("%PDF-1.4\nnot what the printer writes\n");
    bad.close();
    const struct {
        const char* name;
        QStringList parts;
    } cases[] = {{"NotSuchAFile", {good, bad.fileName()}},
                 {"Missing", {good, folder.filePath(QStringLiteral("missing.pdf"))}},
                 {"Truncated", {good, good + QStringLiteral(".cut")}}};
    QFile::copy(good, good + QStringLiteral(".cut"));
    QFile cut(good + QStringLiteral(".cut"));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    for (const auto& c : cases) {
        EXPECT_FALSE(platform::mergePdfFiles(c.parts, pdf())) << c.name;
        EXPECT_FALSE(QFile::exists(pdf())) << c.name;
    }
}

// The printer takes the parts as its document, or fails as a printer does, leaving no file behind.
TEST_F(PdfMerge, ThePrinterDeliversThePartsOrFailsWithNothingLeft) {
    platform::Printer printer(pdfTarget());
    for (int index = 0; index < 2; ++index) {
        auto device = printer.partDevice(index);
        QPainter painter(device.get());
        platform::Printer::printFirstLine(painter, *device, QStringLiteral("part%1").arg(index));
    }
    printer.EndDocWithParts(2);
    EXPECT_EQ(texts(pdfWords(pdf())), QStringList({"1:part0", "2:part1"}));
    EXPECT_FALSE(printer.Printing());

    QFile::remove(pdf());
    printer.Print(QStringLiteral(" "));
    printer.partDevice(0); // never drawn on: no file of its own
    try {
        printer.EndDocWithParts(1);
        ADD_FAILURE() << "no Failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kPrinterError);
    }
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
