// The control's target device and format range, measured without drawing.

#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/DeviceContext.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Twips.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using platform::FORMATRANGE;
using platform::RichTextBox;

namespace {

// Each test gets its own control and, before its body runs, the height of one line in it. record()
// sizes rectangles from that height, so expected positions do not hang on the font of the machine.
class FormatRangeTest : public ::testing::Test {
protected:
    void SetUp() override { lineTwips_ = lineTwips(); }
    // The height of one line of the control's font, in twips.
    int lineTwips() const {
        // Rounded up to a whole pixel before the change to twips, so a font 14.2 pixels high
        // counts as 15.
        const qreal pixels = std::ceil(QFontMetricsF(box.document()->defaultFont()).height());
        return platform::pixelsToTwips(pixels, platform::screenDpiY());
    }
    // A record for a rectangle lines tall, from cpMin.
    FORMATRANGE record(double lines, std::int64_t cpMin, int width = 9360) {
        FORMATRANGE r;
        // One device serves for drawing and for measuring; a test that draws on an image replaces
        // hdc alone and keeps this one as the target.
        r.hdc = platform::CreateDCA(platform::kPdfDriver, QString());
        r.hdcTarget = r.hdc;
        // The height is cut to whole twips: with lines of 225 twips, 1.5 lines give 337, room for
        // one line but not two.
        r.rc = {1440, 1440, 1440 + width, 1440 + static_cast<int>(lines * lineTwips_)};
        r.rcPage = {0, 0, 12240, 15840};
        r.chrg = {cpMin, -1};
        return r;
    }

    // Declared before box, which takes its address: members are built in this order and destroyed
    // in reverse.
    QWidget host;
    RichTextBox box{&host};
    int lineTwips_ = 0;
};

// Paragraphs or lines broken inside one paragraph: each line end counts two.
TEST_F(FormatRangeTest, CountsPositionsAsTextDoesWithALineEndCountingTwo) {
    // The line separator is a single character in the string but also counts two, so both texts
    // give 3 + 2 = 5, then 5 + 3 + 2 = 10, then 10 + 5 = 15.
    for (const QString& text :
         {QStringLiteral("one\r\ntwo\r\nthree"), QStringLiteral("one\u2028two\u2028three")}) {
        SCOPED_TRACE(text.toStdString());
        FORMATRANGE r = record(1.5, 0);
        box.setText(text);
        std::vector<std::int64_t> passes;
        for (std::int64_t next = 0; next < box.TextLength(); r.chrg.cpMin = next) {
            next = box.FormatRange(false, &r);
            passes.push_back(next);
            // Stops the test when a pass does not advance, which would otherwise loop for ever.
            ASSERT_LE(passes.size(), 5u);
        }
        EXPECT_EQ(passes, (std::vector<std::int64_t>{5, 10, 15}));
        EXPECT_EQ(box.FormatRange(false, nullptr), 0);
    }
}

// The start is 4 rather than 0, so getting it back shows that the position stayed put and is not
// just an empty result.
TEST_F(FormatRangeTest, ARectangleTooSmallForALinePlacesNothing) {
    const struct {
        const char* name;
        double lines;
        int width;
    } cases[] = {{"LessThanALineHigh", 0.5, 9360},
                 {"NoHeight", 0, 9360},
                 {"NoWidth", 3, 0},
                 {"NegativeWidth", 3, -500}};
    for (const auto& c : cases) {
        FORMATRANGE r = record(c.lines, 4, c.width);
        box.setText(QStringLiteral("one\r\ntwo\r\nthree"));
        EXPECT_EQ(box.FormatRange(true, &r), 4) << c.name;
    }
}

// The closing line end counts as well, so the length is 2 + 2 = 4, and a start of 99 is brought
// back to it.
TEST_F(FormatRangeTest, StartingAtOrPastTheEndGivesTheLength) {
    box.setText(QStringLiteral("ab\r\n"));
    FORMATRANGE r = record(3, 4);
    EXPECT_EQ(box.FormatRange(false, &r), 4);
    r.chrg.cpMin = 99;
    EXPECT_EQ(box.FormatRange(false, &r), 4);
}

// The record is the same both times; a layout kept from the first text would give 5 again instead
// of 5 + 2 = 7.
TEST_F(FormatRangeTest, AnEditBetweenPassesIsLaidOutAfresh) {
    FORMATRANGE r = record(1.5, 0);
    box.setText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(box.FormatRange(false, &r), 5);
    box.setText(QStringLiteral("seven\r\ntwo"));
    EXPECT_EQ(box.FormatRange(false, &r), 7);
}

TEST_F(FormatRangeTest, TargetDeviceSetsTheLineWidthAndAWidthBelowOneTwipIsRefused) {
    const platform::HDC device = platform::CreateDCA(platform::kPdfDriver, QString());
    box.SetTargetDevice(device, 7200);
    EXPECT_EQ(box.TargetDevice(), device);
    EXPECT_EQ(box.TargetLineWidth(), 7200);
    const int wrap = box.widget()->lineWrapColumnOrWidth();
    // The widget's wrap width takes in the document margin on both sides: at 96 dpi, 7200 twips
    // are 480 pixels, and a margin of 4 makes 488.
    EXPECT_EQ(wrap, platform::twipsToPixels(7200, platform::screenDpiX()) +
                        2 * qRound(box.document()->documentMargin()));

    // A refused call must leave the device and the wrap width of the earlier call in force.
    EXPECT_THROW(box.SetTargetDevice(nullptr, 0), platform::Failure);
    EXPECT_EQ(box.TargetDevice(), device);
    EXPECT_EQ(box.widget()->lineWrapColumnOrWidth(), wrap);

    box.SetTargetDevice(nullptr, 1440); // a null device is taken as given
    EXPECT_EQ(box.TargetDevice(), nullptr);
    EXPECT_EQ(box.TargetLineWidth(), 1440);
}

// A device that draws on an image at 300 dpi, a stand-in page for comparing what is drawn.
class ImageDevice : public platform::DeviceContext {
public:
    ImageDevice() : image_(850, 1100, QImage::Format_RGB32) {
        // 11811 dots per metre are 300 dpi, set before the painter begins so that it works at that
        // resolution.
        image_.setDotsPerMeterX(11811);
        image_.setDotsPerMeterY(11811);
        image_.fill(Qt::white);
        painter_.begin(&image_);
    }
    QPrinter* printer() const override { return nullptr; }
    QPainter* painter() const override { return &painter_; }
    // Ends the painter before handing out the image, so each device serves for one page only.
    QImage page() {
        painter_.end();
        return image_;
    }

private:
    QImage image_;
    // Declared after image_ so that it is destroyed first, while the image it may still be
    // painting on exists.
    mutable QPainter painter_;
};

// Pages drawn one after another, a paragraph running across each break, look as each page drawn alone.
TEST_F(FormatRangeTest, EachPageIsDrawnAsIfAlone) {
    box.setText(QStringLiteral("A paragraph that wraps over several lines, again and again. ").repeated(40) +
                QStringLiteral("\r\nend"));
    std::vector<QImage> pages;
    std::vector<std::int64_t> starts;
    for (std::int64_t from = 0; from < box.TextLength() && pages.size() < 10;) {
        auto device = std::make_shared<ImageDevice>();
        FORMATRANGE r = record(7.5, from);
        r.hdc = device;
        starts.push_back(from);
        const std::int64_t next = box.FormatRange(true, &r);
        pages.push_back(device->page());
        ASSERT_GT(next, from);
        from = next;
    }
    ASSERT_GE(pages.size(), 3u);
    QImage blank(pages[0].size(), pages[0].format());
    blank.fill(Qt::white);
    // Two blank images would compare equal, so the comparison below means something only if the
    // pages carry text.
    ASSERT_FALSE(pages[1] == blank) << "the page shows its lines";
    for (std::size_t i = 1; i < pages.size(); ++i) {
        box.FormatRange(false, nullptr); // a fresh layout
        auto device = std::make_shared<ImageDevice>();
        FORMATRANGE r = record(7.5, starts[i]);
        r.hdc = device;
        box.FormatRange(true, &r);
        EXPECT_TRUE(device->page() == pages[i]) << "page " << i + 1;
    }
}

} // namespace
