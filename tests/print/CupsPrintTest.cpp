// Printing to a real CUPS queue: a private scheduler for each test, the Print command of a real editor (or
// the printer object alone), and what the queue's file device received, read back with poppler.

#include "CupsScheduler.h"
#include "PrintFixture.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/DeviceContext.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Printer.h"
#include "print/PrintRTF.h"
#include "print/PrintState.h"

#include <QDir>

#include <cups/ipp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

using namespace printtest;

namespace {

constexpr double kInch = 72.0;     // points
constexpr double kTolerance = 1.0; // points
const QString kQueue = QStringLiteral("office");

// Gives each test its own running scheduler and its own TMPDIR. Both are reached through
// environment variables, which belong to the whole process, so TearDown has to put them back for
// the tests that follow.
class CupsQueueTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // The printer object's spool files go here, so that a test sees whether one is left behind.
        ASSERT_TRUE(QDir().mkpath(spool()));
        // Asked separately because qgetenv gives an empty value both for a variable that is unset
        // and for one that is set to nothing; TearDown needs the difference.
        hadTmpdir_ = qEnvironmentVariableIsSet("TMPDIR");
        previousTmpdir_ = qgetenv("TMPDIR");
        // The scheduler's own folder was created with the fixture, before this change, so it lies
        // outside the spool folder and cannot be mistaken for something the printer object left.
        qputenv("TMPDIR", spool().toLocal8Bit());
        ASSERT_TRUE(scheduler.start()) << log();
    }
    void TearDown() override {
        // The base class is torn down while the scheduler still runs and CUPS_SERVER still leads
        // to it.
        PrintTest::TearDown();
        scheduler.stop();
        if (hadTmpdir_)
            qputenv("TMPDIR", previousTmpdir_);
        else
            qunsetenv("TMPDIR");
    }

    QString spool() const { return folder.filePath(QStringLiteral("spool")); }
    QStringList spoolFiles() const {
        // Hidden files are listed too, so a leftover whose name begins with a dot is noticed.
        return QDir(spool()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    std::string log() const { return scheduler.log().toStdString(); }
    // The system's default printer: the queue, with the printable area that far inside the paper's edges.
    void addDefaultQueue(int marginPoints, const QString& paperSize = QStringLiteral("Letter")) {
        ASSERT_TRUE(scheduler.addQueue(kQueue, marginPoints, paperSize)) << log();
        ASSERT_TRUE(scheduler.setDefault(kQueue)) << log();
    }

    PrivateScheduler scheduler;

private:
    bool hadTmpdir_ = false;
    QByteArray previousTmpdir_;
};

// ---- The page the queue receives

struct QueueCase {
    // One queue and the page expected from it: paperSize is the name used in the queue's PPD,
    // media the value the job's attribute must have for the same paper.
    const char* name;
    // GoogleTest finds this by its name and uses it to show the parameter; otherwise it would
    // print the struct's raw bytes.
    friend void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }
    int marginPoints; // the queue's unprintable edge, all round
    const char* paperSize;
    double width, height; // points
    const char* media;
};

class CupsQueuePaper : public CupsQueueTest, public ::testing::WithParamInterface<QueueCase> {};

// Long left-aligned paragraphs, and every fourth one a single right-aligned word, so that the text touches
// the left, top and right margins of every page and fills each full page down to the bottom one.
void writeMarginProbe(platform::RichTextBox& box) {
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs << (i % 4 == 0 ? QStringLiteral("right%1").arg(i)
                                  : QStringLiteral("row%1 ").arg(i) +
                                        QStringLiteral("lorem ipsum dolor sit amet ").repeated(5).trimmed());
    box.setText(paragraphs.join(QStringLiteral("\r\n")));
    // Runs along in Text positions, where each paragraph is followed by a CR LF, hence the 2 added
    // below. The first three paragraphs have 139 characters each, so "right4" is selected at 3 *
    // 141 = 423.
    std::int64_t position = 0;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.startsWith(QLatin1String("right"))) {
            box.setSelStart(position);
            box.setSelLength(paragraph.size());
            box.setSelAlignment(1);
        }
        position += paragraph.size() + 2;
    }
    box.setSelStart(0);
}

// Where a page's words reach, from the paper's top-left corner.
struct Extent {
    // Each edge starts beyond any real value on the wrong side, so the first word replaces all
    // four. A page without words keeps them and fails the margin checks.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};

std::vector<Extent> extents(const std::vector<PdfWord>& words, std::size_t pages) {
    std::vector<Extent> all(pages);
    for (const PdfWord& word : words) {
        // Pages count from 1 in the words and from 0 in the vector; a word outside the expected
        // pages is left out and not written past the end.
        if (word.page < 1 || word.page > static_cast<int>(pages))
            continue;
        Extent& e = all[word.page - 1];
        e.left = std::min(e.left, word.xMin);
        e.top = std::min(e.top, word.yMin);
        e.right = std::max(e.right, word.xMax);
        e.bottom = std::max(e.bottom, word.yMax);
    }
    return all;
}

// From one line's top to the next one's, on the first page.
double linePitch(const std::vector<PdfWord>& words) {
    // Takes the smallest step down between neighbouring words. Steps of a point or less are words
    // on the same line, and a first page with a single line leaves 1e9, which the caller refuses.
    double pitch = 1e9;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].page == 1 && words[i - 1].page == 1 && words[i].yMin - words[i - 1].yMin > 1.0)
            pitch = std::min(pitch, words[i].yMin - words[i - 1].yMin);
    return pitch;
}

TEST_P(CupsQueuePaper, TextStandsOneInchFromEveryEdgeOfThePaperAtFullSize) {
    const QueueCase& queue = GetParam();
    addDefaultQueue(queue.marginPoints, QLatin1String(queue.paperSize));
    // A target with no name stands for the default printer, which is why the queue has to be made
    // the default before the editor starts.
    start(platform::PrinterTarget{});
    writeMarginProbe(txt());
    print();

    // The wait also covers the job's end, so the file read further down is complete.
    ASSERT_TRUE(scheduler.waitForJobs(kQueue, 1)) << log();
    // One job: the document that the layout step began and cancelled never reached the queue.
    const std::vector<CupsJob> jobs = scheduler.jobs(kQueue);
    ASSERT_EQ(jobs.size(), 1u) << log();
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED) << log();
    EXPECT_EQ(jobs[0].title.toStdString(), "Zendry");
    // A job without one of these attributes gives an empty string here, which fails its
    // comparison.
    auto attributes = scheduler.jobAttributes(jobs[0].id);
    EXPECT_EQ(attributes["print-scaling"].toStdString(), "none");
    EXPECT_EQ(attributes["fit-to-page"].toStdString(), "false");
    EXPECT_EQ(attributes["media"].toStdString(), queue.media);
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(spoolFiles().isEmpty()) << spoolFiles().join(QLatin1Char(' ')).toStdString();

    const QString received = scheduler.output(kQueue);
    const std::vector<PdfPage> pages = pdfPages(received);
    const std::vector<PdfWord> words = pdfWords(received);
    // With three pages at least two are full ones, so the check of the bottom margin has something
    // to work on.
    ASSERT_GE(pages.size(), 3u) << log();
    const double pitch = linePitch(words);
    // Guards the bottom check below: with the starting value of 1e9 as the pitch, any page would
    // count as full.
    ASSERT_LT(pitch, 20.0);
    const std::vector<Extent> text = extents(words, pages.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_NEAR(pages[page].width, queue.width, 0.5);
        EXPECT_NEAR(pages[page].height, queue.height, 0.5);
        // The inch is measured from the edge of the paper, not of the printable area, so it has to
        // be the same for queues with an edge of 18 points and of 0.
        EXPECT_NEAR(text[page].left, kInch, kTolerance);
        EXPECT_NEAR(text[page].top, kInch, kTolerance);
        EXPECT_NEAR(queue.width - text[page].right, kInch, kTolerance);
        // The text of the page's width less both margins, as wide as laid out: no scaling anywhere.
        EXPECT_NEAR((text[page].right - text[page].left) / (queue.width - 2 * kInch), 1.0, 0.003);
        // Words are measured from the top of the paper, so the distance to the bottom edge comes
        // from the page's height.
        const double bottom = queue.height - text[page].bottom;
        EXPECT_GE(bottom, kInch - kTolerance);
        // The last page may end anywhere above its margin, so it gets only the lower limit.
        if (page + 1 < pages.size()) {
            EXPECT_LT(bottom, kInch + pitch); // a full page: no room for one more line
        }
    }

    // The line breaks are the ones the editor shows, and the page is the one the program made for that paper.
    EXPECT_EQ(flatten(pdfLineStarts(words)), screenLineStarts(txt()));
    // Prints the same text once more straight to a PDF, with the queue's paper and edges, as the
    // measure for what came through CUPS. The target's margins are in twips, 20 to the point, so
    // an edge of 18 points becomes 360; the text's own margins of 1440 are one inch.
    print::PrintState local;
    print::PrintRTF(local,
                    pdfTarget(QPageSize(QSizeF(queue.width, queue.height), QPageSize::Point),
                              QMarginsF(1, 1, 1, 1) * queue.marginPoints * 20.0),
                    txt(), 1440, 1440, 1440, 1440);
    const std::vector<PdfWord> made = pdfWords(pdf());
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(made.size(), words.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(words[i].text, made[i].text) << "word " << i;
        ASSERT_EQ(words[i].page, made[i].page) << "word " << i;
        // Far tighter than the margin checks: even a slight shift or scaling on the way through
        // the queue's filter would show, adding up across the page.
        ASSERT_NEAR(words[i].xMin, made[i].xMin, 0.05) << "word " << i;
        ASSERT_NEAR(words[i].yMin, made[i].yMin, 0.05) << "word " << i;
    }
}

TEST_P(CupsQueuePaper, PrinterObjectReportsTheQueuesDefaultMediaAndPrintableArea) {
    const QueueCase& queue = GetParam();
    addDefaultQueue(queue.marginPoints, QLatin1String(queue.paperSize));
    platform::Printer printer(platform::PrinterTarget{});
    printer.setScaleMode(platform::vbTwips);
    // The printer is asked in twips, so points are multiplied by 20. Letter with an edge of 18
    // points is 12240 wide, its margins are 360 each, and ScaleWidth must be 11520.
    const double margin = queue.marginPoints * 20.0;
    EXPECT_NEAR(printer.Width(), queue.width * 20, 0.5);
    EXPECT_NEAR(printer.Height(), queue.height * 20, 0.5);
    EXPECT_NEAR(printer.ScaleWidth(), queue.width * 20 - 2 * margin, 1);
    EXPECT_NEAR(printer.ScaleHeight(), queue.height * 20 - 2 * margin, 1);
    // GetDeviceCaps answers in device pixels, so the offsets go through the printer's own scale
    // before they are compared with twips.
    const platform::HDC dc = printer.hdc();
    EXPECT_NEAR(printer.ScaleX(platform::GetDeviceCaps(dc, platform::PHYSICALOFFSETX), platform::vbPixels,
                               platform::vbTwips),
                margin, 0.6);
    EXPECT_NEAR(printer.ScaleY(platform::GetDeviceCaps(dc, platform::PHYSICALOFFSETY), platform::vbPixels,
                               platform::vbTwips),
                margin, 0.6);
    EXPECT_EQ(printer.DriverName(), platform::kCupsDriver);
    EXPECT_EQ(printer.DeviceName(), kQueue);
    // A device context made from just the two names must describe the same paper and offset as the
    // printer object's own.
    const platform::HDC target = platform::CreateDCA(printer.DriverName(), printer.DeviceName());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(platform::GetDeviceCaps(target, platform::PHYSICALWIDTH),
              platform::GetDeviceCaps(dc, platform::PHYSICALWIDTH));
    EXPECT_EQ(platform::GetDeviceCaps(target, platform::PHYSICALOFFSETX),
              platform::GetDeviceCaps(dc, platform::PHYSICALOFFSETX));
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CupsQueuePaper,
    ::testing::Values(QueueCase{"QuarterInchUnprintable", 18, "Letter", 612, 792, "na_letter_8.5x11in"},
                      QueueCase{"WholePagePrintable", 0, "Letter", 612, 792, "na_letter_8.5x11in"},
                      QueueCase{"A4ByDefault", 18, "A4", 595, 842, "iso_a4_210x297mm"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Cancelled documents, refused jobs, queues that go away

TEST_F(CupsQueueTest, ADocumentCancelledWithKillDocNeverReachesTheQueue) {
    addDefaultQueue(18);
    platform::Printer printer(platform::PrinterTarget{});
    printer.Print(QStringLiteral("cancelled"));
    printer.NewPage();
    // Drops the document that the first Print began, with both its pages. The same object must
    // then begin a new one at the next Print, and that one alone reaches the queue.
    printer.KillDoc();
    printer.Print(QStringLiteral("kept"));
    printer.EndDoc();

    ASSERT_TRUE(scheduler.waitForJobs(kQueue, 1)) << log();
    EXPECT_EQ(scheduler.jobs(kQueue).size(), 1u);
    const std::vector<PdfWord> words = pdfWords(scheduler.output(kQueue));
    // The size is a fatal check because words[0] is read next.
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, QStringLiteral("kept"));
    EXPECT_EQ(pdfPageCount(scheduler.output(kQueue)), 1);
    EXPECT_TRUE(spoolFiles().isEmpty());
}

TEST_F(CupsQueueTest, ANamedQueueIsPrintedOnRatherThanTheDefault) {
    // The default queue exists beside the named one, so its empty job list shows that the name
    // decided.
    addDefaultQueue(18);
    ASSERT_TRUE(scheduler.addQueue(QStringLiteral("plain"), 0)) << log();
    platform::PrinterTarget named;
    named.printerName = QStringLiteral("plain");
    platform::Printer printer(named);
    printer.Print(QStringLiteral("named"));
    printer.EndDoc();

    ASSERT_TRUE(scheduler.waitForJobs(QStringLiteral("plain"), 1)) << log();
    EXPECT_TRUE(scheduler.jobs(kQueue).empty());
    const std::vector<PdfWord> words = pdfWords(scheduler.output(QStringLiteral("plain")));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, QStringLiteral("named"));
}

struct FailureCase {
    const char* name;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
    // Brings the failure about and tells whether that worked; a false here means that the test
    // could not be set up.
    std::function<bool(PrivateScheduler&)> fail;
    bool queueStays; // the queue can still be found, so a document can still be begun on it
};

// Shared by two suites: one has the queue fail before the Print command, the other between a
// document's first output and its end.
const auto kFailures = ::testing::Values(
    FailureCase{"QueueRejectsJobs", [](PrivateScheduler& s) { return s.rejectJobs(kQueue); }, true},
    FailureCase{"QueueRemoved", [](PrivateScheduler& s) { return s.removeQueue(kQueue); }, false},
    FailureCase{"SchedulerStopped",
                [](PrivateScheduler& s) {
                    // TearDown calls stop once more, which then returns at once because there is
                    // no process left.
                    s.stop();
                    return true;
                },
                false});

class CupsQueueFailure : public CupsQueueTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CupsQueueFailure, ThePrintCommandPrintsNothingShowsNothingAndTheProgramGoesOn) {
    // Letter is 12240 twips wide; less two margins of 1440 this gives the line width of 9360
    // expected below where the queue stays.
    addDefaultQueue(18);
    start(platform::PrinterTarget{});
    txt().setText(QStringLiteral("some text ").repeated(200));
    // The editor has started with a working queue by now, so the failure meets only the Print
    // command.
    ASSERT_TRUE(GetParam().fail(scheduler)) << log();
    print();

    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(scheduler.jobs(kQueue).empty());
    // The file device would have created this file, so its absence shows that no data came through
    // the queue.
    EXPECT_FALSE(QFile::exists(scheduler.output(kQueue)));
    EXPECT_TRUE(spoolFiles().isEmpty());
    EXPECT_FALSE(editor().printState.printer({}).Printing());
    // The layout step needs the queue only to measure: it holds where the queue is still there.
    EXPECT_EQ(txt().TargetLineWidth(), GetParam().queueStays ? std::optional<int>(9360) : std::nullopt);
    txt().setText(QStringLiteral("goes on"));
    EXPECT_EQ(txt().Text(), QStringLiteral("goes on"));
}

class CupsQueueVanishing : public CupsQueueTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CupsQueueVanishing, EndDocFailsAsAPrinterErrorAndLeavesNothingQueued) {
    addDefaultQueue(18);
    platform::Printer printer(platform::PrinterTarget{});
    // Begins the document while the queue still works, so that the failure can only show at
    // EndDoc.
    printer.Print(QStringLiteral("lost"));
    ASSERT_TRUE(GetParam().fail(scheduler)) << log();
    try {
        printer.EndDoc();
        // Reached only if EndDoc returned normally. A Failure goes to the handler, which checks
        // its number; another type of exception would pass it by and fail the test.
        FAIL() << "the document was reported as handed over";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kPrinterError);
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(spoolFiles().isEmpty());
    EXPECT_TRUE(scheduler.jobs(kQueue).empty());
    // Where the queue only rejects jobs, a new document can still be begun, so a throw is expected
    // only for the other two cases.
    if (!GetParam().queueStays) {
        EXPECT_THROW(printer.Print(QStringLiteral(" ")), platform::Failure); // no printer now
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, CupsQueueFailure, kFailures,
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Failures, CupsQueueVanishing, kFailures,
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
