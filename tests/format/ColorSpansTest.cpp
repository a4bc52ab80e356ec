// The control's batch colouring that the tag colouring stands on.

#include "QStringPrinting.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Failure.h"

#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

using platform::RichTextBox;
using platform::TextSpan;

namespace {

// Colours several spans of a rich text box in one call and checks that spans given out of order
// are coloured, that the selection stays, and that one bad span stops the whole call. Colours are
// read back by moving the selection, so a test that checks the selection must do so before it
// first reads a colour.
class ColorSpans : public ::testing::Test {
protected:
    QWidget host;
    RichTextBox box{&host};

    std::optional<platform::OleColor> colorAt(std::int64_t start, std::int64_t length) {
        box.setSelStart(start);
        box.setSelLength(length);
        return box.SelColor();
    }
};

TEST_F(ColorSpans, SpansInAnyOrderAcrossLinesAreColouredAndTheSelectionStays) {
    box.setText(QStringLiteral("ab\r\ncd\r\nef"));
    box.setSelStart(1);
    box.setSelLength(4);
    // A line end counts as two characters, so in "ab\r\ncd\r\nef" the span {8, 2} is "ef" and {1,
    // 4} runs from b to c.
    box.ColorSpans({{8, 2}, {1, 4}}, 255);
    EXPECT_EQ(box.SelStart(), 1);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_EQ(colorAt(8, 2), platform::OleColor{255});
    EXPECT_EQ(colorAt(1, 4), platform::OleColor{255}) << "b, the line end and c";
    EXPECT_EQ(colorAt(0, 1), platform::OleColor{0});
    EXPECT_EQ(colorAt(5, 3), platform::OleColor{0});
}

TEST_F(ColorSpans, ANegativeSpanFailsAndColoursNothing) {
    box.setText(QStringLiteral("abc"));
    try {
        // The valid span comes first, so colouring span by span before checking them all would
        // leave the a coloured.
        box.ColorSpans({{0, 1}, {-1, 1}}, 255);
        ADD_FAILURE() << "no failure raised";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Number, platform::kInvalidProperty);
    }
    EXPECT_EQ(colorAt(0, 3), platform::OleColor{0});
    EXPECT_FALSE(box.document()->isUndoAvailable());
}

} // namespace
