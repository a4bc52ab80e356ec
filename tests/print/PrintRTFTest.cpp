// WYSIWYG_RTF and PrintRTF on their own: the document the layout step begins and cancels, and where
// PrintRTF's margins, given in fractions of a twip, put the text.

#include "PrintFixture.h"

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Printer.h"
#include "print/PrintRTF.h"
#include "print/PrintState.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

using namespace printtest;

namespace {

// The top of the first printed word, in points, with the top margin given.
double firstWordTop(const QString& pdfFile, double topMarginTwips) {
    QWidget host;
    platform::RichTextBox box(&host);
    box.setText(QStringLiteral("hello world"));
    platform::PrinterTarget target;
    target.pdfFile = pdfFile;
    print::PrintState state;
    print::PrintRTF(state, target, box, 1440, topMarginTwips, 1440, 1440);
    const auto words = pdfWords(pdfFile);
    return words.empty() ? -1 : words.front().yMin;
}

struct MarginCase {
    const char* name;
    friend void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }
    double margin;
    int whole; // the twip it must print at
};

class PrintRTFMargin : public PrintTest, public ::testing::WithParamInterface<MarginCase> {};

// One twip is a twentieth of a point, which the PDF keeps: a margin printed a twip off shows.
TEST_P(PrintRTFMargin, RoundsToTheNearestTwipAndHalvesToTheEvenOne) {
    const double top = firstWordTop(folder.filePath(QStringLiteral("fraction.pdf")), GetParam().margin);
    const double expected = firstWordTop(folder.filePath(QStringLiteral("whole.pdf")), GetParam().whole);
    ASSERT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(top, expected);
    EXPECT_NE(firstWordTop(folder.filePath(QStringLiteral("next.pdf")), GetParam().whole + 1), expected)
        << "a twip does not show on the page";
}

INSTANTIATE_TEST_SUITE_P(Margins, PrintRTFMargin,
                         ::testing::Values(MarginCase{"BelowHalfGoesDown", 1440.4, 1440},
                                           MarginCase{"AboveHalfGoesUp", 1440.6, 1441},
                                           MarginCase{"HalfGoesDownToEven", 1440.5, 1440},
                                           MarginCase{"HalfGoesUpToEven", 1441.5, 1442}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
    QSizeF paperTwips;
    std::optional<int> lineWidth; // none: the control refuses it and the step fails
};

class WysiwygRtf : public PrintTest, public ::testing::WithParamInterface<LayoutCase> {};

// The document begun by the first output is cancelled only after the control has its target device.
TEST_P(WysiwygRtf, SetsTheTargetDeviceThenCancelsTheDocumentItBegan) {
    const LayoutCase& c = GetParam();
    QWidget host;
    platform::RichTextBox box(&host);
    box.setText(QStringLiteral("some text"));
    const platform::PrinterTarget target = pdfTarget(QPageSize(c.paperTwips / 20.0, QPageSize::Point));
    print::PrintState state;

    std::optional<int> returned;
    try {
        returned = print::WYSIWYG_RTF(state, target, box, 1440, 1440);
    } catch (const platform::Failure&) {
    }

    EXPECT_EQ(returned, c.lineWidth);
    EXPECT_EQ(box.TargetLineWidth(), c.lineWidth);
    EXPECT_EQ(state.devicesCreated, 1);
    // Cancelled when the layout step ran to its end; left begun when it failed before.
    EXPECT_EQ(state.printer(target).Printing(), !c.lineWidth.has_value());
    EXPECT_FALSE(QFile::exists(pdf()));
}

INSTANTIATE_TEST_SUITE_P(Papers, WysiwygRtf,
                         ::testing::Values(LayoutCase{"Letter", QSizeF(12240, 15840), 9360},
                                           LayoutCase{"NarrowerThanTheMargins", QSizeF(2000, 15840),
                                                      std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
