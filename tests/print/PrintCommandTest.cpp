// The Print command end to end: the editor prints to a PDF file, which is read back with poppler.

#include "PrintFixture.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Printer.h"
#include "platform/runtime/Twips.h"

#include <QAction>
#include <QFile>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace printtest;

namespace {

constexpr double kPointTolerance = 2.0;
// The margin expected on every side; 72 points are 1440 twips.
constexpr double kInch = 72.0; // points

QStringList expectedLines(int count) {
    // Skipping empty parts makes an empty document expect no lines at all, rather than one blank
    // line that could never be found among the printed words.
    return numberedLines(count).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// ---- How many pages, and every line printed once, in order

struct PagesCase {
    // The line and page counts are functions because the capacity of a page is known only once the
    // test runs.
    const char* name;
    friend void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.name; }
    std::function<int(int perPage)> lines; // numbered lines of the document
    bool trailingLineEnd;
    std::function<int(int perPage)> pages;
};

class PrintPages : public PrintTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PrintPages, PrintsEveryLineOnceOnAsManyPagesAsItNeeds) {
    start(pdfTarget());
    const int perPage = linesPerPage();
    // A capacity outside this range points to a wrong font or page size, and the counts worked out
    // from it would mean little.
    ASSERT_GT(perPage, 40);
    ASSERT_LT(perPage, 80);
    const int lines = GetParam().lines(perPage);
    txt().setText(numberedLines(lines) + (GetParam().trailingLineEnd ? QStringLiteral("\r\n") : QString()));
    print();

    const int pages = GetParam().pages(perPage);
    EXPECT_EQ(pdfPageCount(pdf()), pages);
    const auto printed = pdfLineStarts(pdfWords(pdf()));
    EXPECT_EQ(flatten(printed), expectedLines(lines));
    // The last page may be short and is left out. Writing the bound as page + 1 also keeps the
    // unsigned arithmetic right for the empty document, where printed has no entries.
    for (std::size_t page = 0; page + 1 < printed.size(); ++page)
        EXPECT_EQ(static_cast<int>(printed[page].size()), perPage) << "page " << page + 1;
    EXPECT_TRUE(boxes->shown.empty());
}

// With 50 lines to a page, FivePages prints 4 * 50 + 3 = 203 lines: four full pages and three
// lines on the fifth. FullPageThenLineEnd checks that a closing line end alone does not bring out
// a blank second page, and Empty that a document without text still gives one page.
INSTANTIATE_TEST_SUITE_P(
    Documents, PrintPages,
    ::testing::Values(PagesCase{"Empty", [](int) { return 0; }, false, [](int) { return 1; }},
                      PagesCase{"OneLine", [](int) { return 1; }, false, [](int) { return 1; }},
                      PagesCase{"FullPage", [](int n) { return n; }, false, [](int) { return 1; }},
                      PagesCase{"FullPageThenLineEnd", [](int n) { return n; }, true, [](int) { return 1; }},
                      PagesCase{"OneLineOver", [](int n) { return n + 1; }, false, [](int) { return 2; }},
                      PagesCase{"ExactlyTwoPages", [](int n) { return 2 * n; }, false, [](int) { return 2; }},
                      PagesCase{"FivePages", [](int n) { return 4 * n + 3; }, false, [](int) { return 5; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Where the text stands on the paper

struct PaperCase {
    // The expected line width is the paper width less one inch on each side: Letter is 612 points,
    // or 12240 twips, and 12240 - 2880 = 9360.
    const char* name;
    friend void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.name; }
    QPageSize paper;
    QMarginsF unprintableTwips;
    double widthPoints;
    int lineWidthTwips;
};

class PrintPaper : public PrintTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PrintPaper, TextStartsOneInchFromTheLeftAndTopEdgesOfEveryPage) {
    const PaperCase& paper = GetParam();
    start(pdfTarget(paper.paper, paper.unprintableTwips));
    // Long lines, so that the right margin shows as well.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("row%1 ").arg(i) + QStringLiteral("lorem ipsum dolor sit amet ").repeated(6);
    txt().setText(lines.join(QStringLiteral("\r\n")));
    print();

    EXPECT_EQ(txt().TargetLineWidth(), paper.lineWidthTwips);
    const auto pages = pdfPages(pdf());
    // At least two pages are needed to show that the margins hold after the first one too.
    ASSERT_GE(pages.size(), 2u);
    const auto words = pdfWords(pdf());
    for (std::size_t page = 1; page <= pages.size(); ++page) {
        EXPECT_NEAR(pages[page - 1].width, paper.widthPoints, 0.5);
        // The starting values lie beyond any real word, so a page without words fails the checks
        // below instead of passing unseen.
        double left = 1e9, top = 1e9, right = 0;
        for (const PdfWord& word : words) {
            if (word.page != static_cast<int>(page))
                continue;
            left = std::min(left, word.xMin);
            top = std::min(top, word.yMin);
            right = std::max(right, word.xMax);
        }
        // On Letter, the leftmost word must begin at 72 points, give or take 2, and the rightmost
        // must end above 504 and at most at 542. The lower bound shows that the lines really use
        // the width and do not wrap too early.
        EXPECT_NEAR(left, kInch, kPointTolerance) << "page " << page;
        EXPECT_NEAR(top, kInch, kPointTolerance) << "page " << page;
        EXPECT_LE(right, paper.widthPoints - kInch + kPointTolerance) << "page " << page;
        EXPECT_GT(right, paper.widthPoints - kInch - kInch / 2) << "page " << page;
    }
}

// The unprintable edges differ from side to side, yet the expected position stays one inch from
// the paper's edge; counting the margin from the printable area instead would move the text by up
// to 720 twips, or 36 points.
INSTANTIATE_TEST_SUITE_P(
    Papers, PrintPaper,
    ::testing::Values(PaperCase{"Letter", QPageSize(QPageSize::Letter), {}, 612, 9360},
                      // Qt's A4 is 595 points wide: 11,900 twips.
                      PaperCase{"A4", QPageSize(QPageSize::A4), {}, 595, 9020},
                      PaperCase{"LetterWithUnprintableEdges", QPageSize(QPageSize::Letter),
                                QMarginsF(360, 720, 300, 500), 612, 9360},
                      PaperCase{"CustomPaper", QPageSize(QSizeF(500, 700), QPageSize::Point),
                                QMarginsF(100, 40, 0, 0), 500, 10000 - 2880}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The editor shows the printed line breaks

QStringList wordsOf(int count) {
    QStringList words;
    // The number makes every word unique, so a line's first word tells exactly where it broke. The
    // ending varies from no letters to eight (w1a, w8abcdefgh, w9, w10a), which varies the word
    // widths and thus where lines break.
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i) + QStringLiteral("abcdefghijk").left(i % 9);
    return words;
}

TEST_F(PrintTest, EditorBreaksItsLinesWhereThePrintedLinesBreak) {
    start(pdfTarget());
    const QStringList words = wordsOf(3000);
    QStringList paragraphs;
    // 3000 words make 12 paragraphs of 250, each long enough to wrap many times.
    for (int i = 0; i < words.size(); i += 250)
        paragraphs << words.mid(i, 250).join(QLatin1Char(' '));
    txt().setText(paragraphs.join(QStringLiteral("\r\n")));
    // Taken before printing, to prove below that the breaks changed; if the screen had already
    // broken its lines like the paper, the match would show nothing.
    const QStringList before = screenLineStarts(txt());
    print();

    const QStringList printed = flatten(pdfLineStarts(pdfWords(pdf())));
    ASSERT_GT(printed.size(), 100);
    EXPECT_EQ(screenLineStarts(txt()), printed);
    EXPECT_NE(before, printed);
    EXPECT_EQ(txt().widget()->lineWrapMode(), QTextEdit::FixedPixelWidth);
}

// ---- How long the printer layout stays

struct AfterPrintCase {
    // The action runs right after a print, and the flag says whether the control must still be
    // laid out for the printer afterwards.
    const char* name;
    friend void PrintTo(const AfterPrintCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(PrintTest&, app::frmEditor&)> action;
    bool keepsPrinterLayout;
};

class PrinterLayoutAfter : public PrintTest, public ::testing::WithParamInterface<AfterPrintCase> {};

// A file in the test's folder holding contents; returns its path.
QString writeFile(PrintTest& t, const QString& name, const QByteArray& contents) {
    // The file is closed when this function returns, so its contents are written out before the
    // caller opens the path. If it cannot be created the path is returned all the same, and the
    // caller's check of the text fails.
    const QString path = t.folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
    return path;
}

// Opens a file through the open dialog of the menu item named.
void openThrough(PrintTest& t, app::frmEditor& e, const char* item, const QString& path) {
    // The answer is set up before the menu item is triggered, because the dialog asks for it
    // during the trigger.
    t.dialogs->chooseFile(path);
    e.menuItem(QLatin1String(item))->trigger();
    // Without this check, a file that never loaded could pass for one that left the layout alone.
    EXPECT_EQ(e.txtEdit().Text(), QStringLiteral("opened text"));
}

TEST_P(PrinterLayoutAfter, StaysUntilTheRightMarginIsNextApplied) {
    start(pdfTarget());
    txt().setText(QStringLiteral("some text ").repeated(200));
    print();
    ASSERT_EQ(txt().TargetLineWidth(), 9360);
    // Kept for comparison, since the wrap width in pixels depends on the screen's resolution.
    const int printerWrap = txt().widget()->lineWrapColumnOrWidth();

    GetParam().action(*this, editor());

    if (GetParam().keepsPrinterLayout) {
        EXPECT_EQ(txt().TargetLineWidth(), 9360);
        EXPECT_NE(txt().TargetDevice(), nullptr);
        EXPECT_EQ(txt().widget()->lineWrapColumnOrWidth(), printerWrap);
    } else {
        // Dropping the printer layout clears the device and the line width together, and the wrap
        // goes back to the control's right margin in pixels.
        EXPECT_EQ(txt().TargetLineWidth(), std::nullopt);
        EXPECT_EQ(txt().TargetDevice(), nullptr);
        EXPECT_EQ(txt().widget()->lineWrapColumnOrWidth(),
                  platform::twipsToPixels(txt().RightMargin(), platform::screenDpiX()));
    }
}

// What counts is whether the action applies the right margin, not whether the text changes:
// TextReplaced and RecentFile both put in new text and keep the layout, while the three open
// dialogs drop it.
INSTANTIATE_TEST_SUITE_P(
    Actions, PrinterLayoutAfter,
    ::testing::Values(
        AfterPrintCase{"WindowResized",
                       [](PrintTest&, app::frmEditor& e) { e.form().setWidth(e.form().Width() + 900); },
                       false},
        AfterPrintCase{"RightMarginSet",
                       [](PrintTest&, app::frmEditor& e) { e.txtEdit().setRightMargin(3000); }, false},
        AfterPrintCase{"TextReplaced", [](PrintTest&, app::frmEditor& e) { e.txtEdit().setText("other"); },
                       true},
        AfterPrintCase{
            "New",
            [](PrintTest&, app::frmEditor& e) { e.menuItem(QStringLiteral("mnuFileItem"))->trigger(); },
            true},
        AfterPrintCase{"SaveAs",
                       [](PrintTest& t, app::frmEditor& e) {
                           t.dialogs->chooseFile(t.folder.filePath(QStringLiteral("saved.txt")));
                           e.menuItem(QStringLiteral("mnuFileItemSave"))->trigger();
                       },
                       true},
        AfterPrintCase{"OpenDialog",
                       [](PrintTest& t, app::frmEditor& e) {
                           openThrough(t, e, "mnuFileItemOpen", writeFile(t, "a.txt", "opened text"));
                       },
                       false},
        AfterPrintCase{"MenuBarOpen",
                       [](PrintTest& t, app::frmEditor& e) {
                           openThrough(t, e, "mnuOpenZ", writeFile(t, "b.txt", "opened text"));
                       },
                       false},
        AfterPrintCase{"OpenRtf",
                       [](PrintTest& t, app::frmEditor& e) {
                           // Text() leaves out the RTF markup, so the same "opened text" is
                           // expected as from the plain files.
                           openThrough(t, e, "mnuRTFopen", writeFile(t, "c.rtf", "{\\rtf1 opened text}"));
                       },
                       false},
        AfterPrintCase{"RecentFile",
                       [](PrintTest& t, app::frmEditor& e) {
                           // The menu is rebuilt from the current file, so the path must be set
                           // first for mnuMRU1 to lead to it.
                           e.document.CurrentFile = writeFile(t, "d.txt", "reopened text");
                           e.upDmenus();
                           e.menuItem(QStringLiteral("mnuMRU1"))->trigger();
                           EXPECT_EQ(e.txtEdit().Text(), QStringLiteral("reopened text"));
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Target devices, missing printers, small paper

TEST_F(PrintTest, EachPrintMakesANewTargetDeviceAndTheControlUsesTheLatest) {
    start(pdfTarget());
    txt().setText(QStringLiteral("text"));
    print();
    // A weak pointer, so that the test does not itself keep the first device alive and spoil the
    // check that it is released.
    const std::weak_ptr<platform::DeviceContext> first = txt().TargetDevice();
    ASSERT_FALSE(first.expired());
    print();

    EXPECT_EQ(editor().printState.devicesCreated, 2);
    EXPECT_NE(txt().TargetDevice(), nullptr);
    EXPECT_EQ(txt().TargetDevice(), editor().printState.lastDevice.lock());
    EXPECT_TRUE(first.expired()); // released once the control let it go
    // The second print replaces the file of the first; adding to it would give 2 pages.
    EXPECT_EQ(pdfPageCount(pdf()), 1);
}

TEST_F(PrintTest, WithoutAPrinterNothingPrintsNothingShowsAndTheLayoutStays) {
    platform::PrinterTarget none;
    none.printerName = QStringLiteral("zendry-test-no-such-printer");
    start(none);
    txt().setText(QStringLiteral("some text ").repeated(200));
    // Width and mode are noted before the print, to show afterwards that a failed print did not
    // touch the layout.
    const int wrap = txt().widget()->lineWrapColumnOrWidth();
    const auto mode = txt().widget()->lineWrapMode();
    print();

    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(txt().TargetDevice(), nullptr);
    EXPECT_EQ(txt().TargetLineWidth(), std::nullopt);
    EXPECT_EQ(txt().widget()->lineWrapColumnOrWidth(), wrap);
    EXPECT_EQ(txt().widget()->lineWrapMode(), mode);
    // The print gives up before a device is made, so the count stays at 0.
    EXPECT_EQ(editor().printState.devicesCreated, 0);
    EXPECT_FALSE(editor().printState.printer(none).Printing());
}

struct SmallPaperCase {
    const char* name;
    friend void PrintTo(const SmallPaperCase& c, std::ostream* os) { *os << c.name; }
    // The paper size is in twips, and the test divides by 20 for points: 2960 twips are 148
    // points.
    QSizeF paperTwips;
    std::optional<int> lineWidth;
};

class PrintSmallPaper : public PrintTest, public ::testing::WithParamInterface<SmallPaperCase> {};

TEST_P(PrintSmallPaper, EndsTheDocumentAndTheProgramGoesOn) {
    const platform::PrinterTarget target =
        pdfTarget(QPageSize(GetParam().paperTwips / 20.0, QPageSize::Point));
    start(target);
    txt().setText(numberedLines(50));
    print();

    // One page comes out even though no line fits, and it is blank; the print neither goes on
    // adding pages nor leaves the printer in the middle of a document.
    EXPECT_EQ(pdfPageCount(pdf()), 1);
    EXPECT_TRUE(pdfWords(pdf()).empty());
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(txt().TargetLineWidth(), GetParam().lineWidth);
    EXPECT_FALSE(editor().printState.printer(target).Printing());
    txt().setText(QStringLiteral("goes on"));
    EXPECT_EQ(txt().Text(), QStringLiteral("goes on"));
}

// Two margins take 2880 twips. A width of 2000 leaves -880, so no line width is set; a height of
// 2000 leaves no room either, but the width still gives 12240 - 2880 = 9360. A height of 2960
// leaves 80 twips, or 4 points, which is less than a line.
INSTANTIATE_TEST_SUITE_P(Papers, PrintSmallPaper,
                         ::testing::Values(
                             // No positive line width: the control keeps its layout.
                             SmallPaperCase{"NarrowerThanTheMargins", QSizeF(2000, 15840), std::nullopt},
                             SmallPaperCase{"ShorterThanTheMargins", QSizeF(12240, 2000), 9360},
                             SmallPaperCase{"RoomForLessThanALine", QSizeF(12240, 2960), 9360}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
