/*
 * Breaks a paragraph's text into lines and stacks them, counting in 1/64 pixel. Each call to next
 * fits one line between the column's and the paragraph's edges, takes its slot from lineHeights
 * and moves the running height on, so lines have to be asked for in order. Comparing two Rules
 * tells whether lines made under one still hold under the other.
 */
#include "platform/richtext/ParagraphLines.h"

#include <QtMath>

namespace platform::lines {

LineHeights lineHeights(const QTextBlockFormat& format, const QTextLine& line, qreal scaling) {
    const qreal raw = qCeil(line.ascent() + line.descent() + line.leading());
    LineHeights h;
    h.height = fromReal(format.lineHeight(raw, scaling));
    h.bottom = fromReal(format.lineHeight(line.height(), scaling));
    const int type = format.lineHeightType();
    // Puts the baseline four fifths down the slot: ascent 12, no leading and a fixed height of 20
    // give 12 - 16 = -4, so the line is drawn 4 pixels lower.
    if (type == QTextBlockFormat::FixedHeight)
        h.adjustment = fromReal(line.ascent() + qMax(line.leading(), qreal(0))) - (h.height * 4) / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        h.adjustment = fromReal(line.height()) - h.height;
    return h;
}

bool Rules::operator==(const Rules& o) const {
    // QTextOption has no equality operator, so its settings are compared one by one; a field added
    // to Rules but not here would let changed rules pass as equal.
    return option.wrapMode() == o.option.wrapMode() && option.alignment() == o.option.alignment() &&
           option.textDirection() == o.option.textDirection() && option.flags() == o.option.flags() &&
           option.useDesignMetrics() == o.option.useDesignMetrics() && option.tabs() == o.option.tabs() &&
           option.tabStopDistance() == o.option.tabStopDistance() && format == o.format &&
           columnLeft == o.columnLeft && columnRight == o.columnRight && left == o.left && right == o.right &&
           textIndent == o.textIndent && marginRight == o.marginRight && ltr == o.ltr && scaling == o.scaling;
}

// option_ is a copy because next switches its wrap mode; rules_ is a reference, so the Rules must
// outlive the maker.
LineMaker::LineMaker(QTextLayout& layout, const Rules& rules)
    : layout_(layout), rules_(rules), option_(rules.option),
      wordOrAnywhere_(rules.option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere) {}

QTextLine LineMaker::next(bool first) {
    QTextLine line = layout_.createLine();
    if (!line.isValid())
        return line;
    line.setLeadingIncluded(true);
    const Fixed indent = first ? rules_.textIndent : 0;
    Fixed left = qMax(rules_.columnLeft, rules_.left), right = qMin(rules_.columnRight, rules_.right);
    if (rules_.ltr)
        left += indent;
    else
        right -= indent;
    line.setLineWidth(toReal(right - left));
    if (fromReal(line.naturalTextWidth()) > right - left) {
        // A line too wide for the column: Qt tries again, then breaks anywhere and widens the line.
        line.setLineWidth(toReal(right - left));
        if (fromReal(line.naturalTextWidth()) > right - left) {
            if (wordOrAnywhere_) {
                option_.setWrapMode(QTextOption::WrapAnywhere);
                layout_.setTextOption(option_);
            }
            line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), toReal(right - left)));
            // Leaves WordWrap set, so the next line tries word breaks before breaking anywhere.
            if (wordOrAnywhere_) {
                option_.setWrapMode(QTextOption::WordWrap);
                layout_.setTextOption(option_);
            }
        }
    }
    const LineHeights h = lineHeights(rules_.format, line, rules_.scaling);
    // x counts from the column's left edge, not the paragraph's.
    line.setPosition(QPointF(toReal(left - rules_.columnLeft), toReal(y_ - h.adjustment)));
    bottom_ = y_ + h.bottom;
    y_ += h.height;
    widest_ = qMax(widest_, fromReal(line.x() + line.naturalTextWidth()) + rules_.marginRight);
    return line;
}

} // namespace platform::lines
