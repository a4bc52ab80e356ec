#pragma once

// The one place that reaches into Qt's text engine and its document storage (private API, checked against
// the Qt version it was written for).
//
// QTextDocument hands out its text whole only, and builds it through cursors that look at every character
// and every format again. Reading a stretch straight from the document's fragments, several stretches at
// once, and building a paragraph from its runs in one step are what a large document needs.
//
// Qt's cursor and caret code (QTextCursor, QTextEdit's caret rectangle, cursor blinking, input methods)
// asks a block's own QTextLayout which line holds a position and where on it the position is, and first
// analyses the whole paragraph's text when that layout has none: for a paragraph of 100 million characters
// that takes seconds and gigabytes on every edit. A long paragraph's QTextLayout is therefore given a table
// of lines instead, one entry for each position the block layout has laid out (and one for each stretch it
// has not), and the analysis it never needs is never made.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTextFormat;
class QTextLayout;

namespace platform::textengine {

// ---- the document's storage ----

// Calls visit with the characters of [from, to) in document order, a stretch of one fragment at a time:
// its first position, its characters and the index of its character format. It only reads, so several
// stretches of one document may be visited at once on different threads, as long as nothing changes the
// document meanwhile. visit returns false to stop.
using FragmentVisit = std::function<bool(int position, QStringView chars, int format)>;
void forEachFragment(const QTextDocument& document, int from, int to, const FragmentVisit& visit);

// The start of the stretch of one character format that holds position, looked for back to floor at the
// earliest and over at most maxFragments fragments.
int formatStretchStart(const QTextDocument& document, int position, int floor, int maxFragments);

// The character format of an index of the document's format collection, and the index of a format (added
// to the collection when it holds no such format yet).
QTextCharFormat charFormat(const QTextDocument& document, int index);
int formatIndex(QTextDocument& document, const QTextFormat& format);

// A stretch of a paragraph's text in one character format: where it starts in that text, and the format's
// index.
struct FormatRun {
    int start = 0;
    int format = 0;
};

// Inserts text, which holds no paragraph separator, at position: runs (ascending starts, the first at 0)
// give the character format of each stretch. The text goes in with one insertion; a few runs then become
// fragments with one tree insertion each, and many (against the fragments the document has) a new balanced
// fragment tree, made in time linear in its size. The document is as the same text inserted run by run
// would leave it. Undo must be off for the document, and it must be in an edit block.
void insertRuns(QTextDocument& document, int position, QStringView text, const std::vector<FormatRun>& runs);

// Inserts a paragraph separator at position: the new paragraph starts after it and takes the block format
// and the character format (of its separator) given by their indices.
void insertBlock(QTextDocument& document, int position, int blockFormat, int charFormat);

// ---- the text engine ----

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
