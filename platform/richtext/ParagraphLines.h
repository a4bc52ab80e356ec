#pragma once

// How the block layout makes a paragraph's lines, as Qt's document layout makes those of a root-frame
// paragraph: shared by whole blocks and by the pieces of a long paragraph, so that both break alike.

#include <QTextBlockFormat>
#include <QTextLayout>
#include <QTextOption>

#include <cstdint>

namespace platform::lines {

using Fixed = std::int64_t; // 1/64 pixel, as Qt's own layout counts

// Qt's layout counts in 1/64 pixel and truncates on the way in; doing the same gives the same line breaks
// and the same positions to the last bit.
inline Fixed fromReal(qreal value) {
    return static_cast<Fixed>(value * 64.0);
}
inline qreal toReal(Fixed value) {
    return static_cast<qreal>(value) / 64.0;
}

struct LineHeights {
    Fixed height = 0;     // advance to the next line
    Fixed bottom = 0;     // where this line's ink ends
    Fixed adjustment = 0; // how far the line is drawn above its slot
};

LineHeights lineHeights(const QTextBlockFormat& format, const QTextLine& line, qreal scaling);

// What a paragraph's lines depend on.
struct Rules {
    QTextOption option; // wrap mode, alignment, direction and tabs, as the layout gets them
    QTextBlockFormat format;
    Fixed columnLeft = 0; // the text column
    Fixed columnRight = 0;
    Fixed left = 0; // the paragraph's own edges, its margins and indent applied
    Fixed right = 0;
    Fixed textIndent = 0; // of the first line
    Fixed marginRight = 0;
    bool ltr = true;
    qreal scaling = 1.0;

    bool operator==(const Rules& o) const;
    bool operator!=(const Rules& o) const { return !(*this == o); }
};

// Makes lines of a layout between beginLayout and endLayout, one at a time, tracking the height so far.
class LineMaker {
public:
    LineMaker(QTextLayout& layout, const Rules& rules);

    // The next line, placed below the previous one; invalid once the text is used up. first: the
    // paragraph's first line, which takes the text indent.
    QTextLine next(bool first);

    Fixed y() const { return y_; }           // where the next line goes
    Fixed bottom() const { return bottom_; } // where the last line's ink ends
    Fixed widest() const { return widest_; } // the right edge of the widest line, its margin included
    Fixed height() const { return y_ > bottom_ ? y_ : bottom_; }

private:
    QTextLayout& layout_;
    const Rules& rules_;
    QTextOption option_;
    bool wordOrAnywhere_;
    Fixed y_ = 0;
    Fixed bottom_ = 0;
    Fixed widest_ = 0;
};

} // namespace platform::lines
