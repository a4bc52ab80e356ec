// Alignment codes and the four style toggles with their Null rule.

#include "support/EditorFixture.h"

#include <QAction>

using platform::RichTextBox;
using platform::Tristate;
using testsupport::EditorTest;

namespace {

// A menu item and the code SelAlignment reports after it: 0 left, 1 right, 2 centre.
struct AlignmentCase {
    const char* item;
    int code;
};

void PrintTo(const AlignmentCase& c, std::ostream* out) {
    *out << c.item;
}

class Alignment : public EditorTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(Alignment, SetsItsCodeOnEveryParagraphOfTheSelection) {
    txt().setText(QStringLiteral("one\r\ntwo\r\nthree"));
    // In Text "one" takes 0 to 2, "two" 5 to 7 and "three" 10 to 14, so the selection ends at 8
    // and position 12 below lies in the third paragraph.
    txt().setSelStart(2);
    txt().setSelLength(6); // from "one" into "two"
    editor().menuItem(QLatin1String(GetParam().item))->trigger();
    EXPECT_EQ(txt().SelAlignment(), GetParam().code);
    txt().setSelStart(12);
    EXPECT_EQ(txt().SelAlignment(), platform::rtfLeft) << "the third paragraph is not selected";
}

INSTANTIATE_TEST_SUITE_P(Items, Alignment,
                         ::testing::Values(AlignmentCase{"mnuAlignCenter", 2},
                                           AlignmentCase{"mnuAlignRight", 1},
                                           AlignmentCase{"mnuAlignLeft", 0}),
                         [](const auto& info) { return std::string(info.param.item); });

// A new paragraph starts out left-aligned, so only centring it first shows that the item sets
// anything.
TEST_F(EditorTest, AlignLeftAfterCenterGivesLeftAgain) {
    txt().setText(QStringLiteral("line"));
    editor().menuItem(QStringLiteral("mnuAlignCenter"))->trigger();
    editor().menuItem(QStringLiteral("mnuAlignLeft"))->trigger();
    EXPECT_EQ(txt().SelAlignment(), 0);
}

// Pointers to the getter and setter of one style, so that a single test body serves all four
// items.
struct StyleCase {
    const char* item;
    Tristate (RichTextBox::*read)() const;
    void (RichTextBox::*write)(bool);
};

void PrintTo(const StyleCase& c, std::ostream* out) {
    *out << c.item;
}

class StyleToggle : public EditorTest, public ::testing::WithParamInterface<StyleCase> {
protected:
    // Answers for the current selection: nullopt when the style is mixed, otherwise the one value
    // it has throughout.
    Tristate read() { return (txt().*GetParam().read)(); }
    void trigger() { editor().menuItem(QLatin1String(GetParam().item))->trigger(); }
    void select(int start, int length) {
        txt().setSelStart(start);
        txt().setSelLength(length);
    }
};

TEST_P(StyleToggle, PartlySetSelectionBecomesWhollySetThenWhollyClear) {
    txt().setText(QStringLiteral("plain styled"));
    // Only "styled", characters 6 to 11 of 12, gets the style through the setter; selecting all 12
    // then gives the mixed state that the toggle starts from.
    select(6, 6);
    (txt().*GetParam().write)(true);
    select(0, 12);
    ASSERT_EQ(read(), std::nullopt);

    // The first trigger must set the whole selection, not invert each character: inverting would
    // leave "plain" set and "styled" clear.
    trigger();
    EXPECT_EQ(read(), true);
    select(0, 3);
    EXPECT_EQ(read(), true) << "the formerly plain part";

    select(0, 12);
    trigger();
    EXPECT_EQ(read(), false);
    select(6, 6);
    EXPECT_EQ(read(), false) << "the formerly styled part";
}

TEST_P(StyleToggle, ClearSelectionBecomesSet) {
    txt().setText(QStringLiteral("word"));
    select(0, 4);
    trigger();
    EXPECT_EQ(read(), true);
}

INSTANTIATE_TEST_SUITE_P(
    Items, StyleToggle,
    ::testing::Values(
        StyleCase{"mnuStyleBold", &RichTextBox::SelBold, &RichTextBox::setSelBold},
        StyleCase{"mnuStyleItalic", &RichTextBox::SelItalic, &RichTextBox::setSelItalic},
        StyleCase{"mnuStyleUnderline", &RichTextBox::SelUnderline, &RichTextBox::setSelUnderline},
        StyleCase{"mnuStyleStrikethrough", &RichTextBox::SelStrikeThru, &RichTextBox::setSelStrikeThru}),
    [](const auto& info) { return std::string(info.param.item); });

} // namespace
