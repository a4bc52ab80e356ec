#pragma once

// Printing the rich-text control: its lines laid out as the printer will print them, and its whole
// document printed page by page inside margins measured from the paper's edges. Margins in twips. Both are
// unguarded: a failure ends them at the failing step and reaches the caller.

#include <cstdint>

namespace platform {
class RichTextBox;
struct PrinterTarget;
} // namespace platform

namespace print {

struct PrintState;

// Makes a target device for the printer and has the control lay its lines out for it, as wide as the paper
// less both margins; returns that width. Begins a print document on the printer and cancels it.
std::int32_t WYSIWYG_RTF(PrintState& state, const platform::PrinterTarget& target, platform::RichTextBox& RTF,
                         std::int32_t LeftMarginWidth, std::int32_t RightMarginWidth);

// Prints the control's whole document, one page per pass of the control's format range, and ends the print
// document. A pass that places no character (a page too small for one line) ends the document there. A long
// document's pages are drawn by several threads at once, the same pages.
void PrintRTF(PrintState& state, const platform::PrinterTarget& target, platform::RichTextBox& RTF,
              std::int32_t LeftMarginWidth, double TopMarginHeight, double RightMarginWidth,
              double BottomMarginHeight);

// Documents shorter than twice this many characters, or parts shorter than it, are printed on one thread;
// tests share out short ones.
void setPartLength(int characters);

} // namespace print
