#pragma once

// The one place that reaches into Qt's text engine (private API, checked against the Qt version it was
// written for).
//
// Qt's cursor and caret code (QTextCursor, QTextEdit's caret rectangle, cursor blinking, input methods)
// asks a block's own QTextLayout which line holds a position and where on it the position is, and first
// analyses the whole paragraph's text when that layout has none: for a paragraph of 100 million characters
// that takes seconds and gigabytes on every edit. A long paragraph's QTextLayout is therefore given a table
// of lines instead, one entry for each position the block layout has laid out (and one for each stretch it
// has not), and the analysis it never needs is never made.

#include <QString>
#include <QtGlobal>

#include <vector>

class QTextCursor;
class QTextLayout;

namespace platform::textengine {

// Where one position, or a stretch of positions, of the paragraph is shown: x of the caret there, and the
// line it is on, relative to the layout's position.
struct TableLine {
    int from = 0;
    int length = 1;
    qreal x = 0;
    qreal y = 0;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal leading = 0;
};

// Makes layout, which belongs to a block of length characters (its separator included), answer its
// line questions from lines alone. The entries go in position order.
void setLineTable(QTextLayout* layout, int length, const std::vector<TableLine>& lines);

// Whether layout holds a table set by setLineTable that Qt has not thrown away since (it does on an edit).
bool hasLineTable(const QTextLayout* layout);

// Where Qt's itemization of text (as one paragraph in the given direction) starts its items: the places
// where shaping starts afresh, which a stretch of a paragraph must share with the whole to be shaped alike.
std::vector<int> itemStarts(const QString& text, Qt::LayoutDirection direction);

// The x a cursor keeps for moves up and down (relative to its line's layout); negative when it has none.
qreal desiredX(QTextCursor& cursor);
void setDesiredX(QTextCursor& cursor, qreal x);

} // namespace platform::textengine
