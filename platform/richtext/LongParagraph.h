#pragma once

// A paragraph too long for one QTextLayout (Qt's layout of a paragraph analyses, shapes and stores every
// character of it at once: seconds and gigabytes for 100 million). It is laid out in pieces instead, each a
// QTextLayout of a stretch that starts at one of the paragraph's line starts and is shaped exactly as the
// whole paragraph would be, so that its lines are the lines Qt would make. Only the pieces near what is
// shown, the caret and the anchor hold lines; the others carry an estimated height, as the block layout does
// for whole blocks.
//
// Pieces are cut at line starts that a piece laid out before them reached. Where the view jumps far into the
// paragraph, a line start is found without laying out what comes before it: lines are made greedily, so
// the lines started from different positions sooner or later meet. From a position p, the lines started
// at p, and at every position up to where p's first line ends (one of which is the paragraph's next line
// start), are followed until they all run into one line start of p's lines; every line start from there
// on is one of the paragraph's, whatever its lines before. An edit lays out the piece it changed to its
// end at once, so that the next piece's start is known to be a line start still.

#include "platform/richtext/ParagraphLines.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QFont>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPaintDevice;
class QTextDocument;

namespace platform {

class LongParagraph {
public:
    using Fixed = lines::Fixed;

    // What the lines depend on besides the text.
    struct Setup {
        lines::Rules rules;
        QFont font; // the document's default font
        QPaintDevice* device = nullptr;
        Fixed lineHeight = 16 * 64; // for estimates
        double charsPerLine = 80.0;

        bool operator==(const Setup& o) const {
            return rules == o.rules && font == o.font && device == o.device && lineHeight == o.lineHeight &&
                   charsPerLine == o.charsPerLine;
        }
    };

    // A line as it is shown: a line of one piece's layout.
    struct Line {
        QTextLine line;
        QTextLayout* layout = nullptr;
        int offset = 0; // the paragraph position of the layout's first character
        int start = 0;  // the paragraph positions where the line starts
        int end = 0;    // and where the next one does
        Fixed top = 0;  // where the piece's layout is placed, from the paragraph's top
        bool isValid() const { return layout != nullptr; }
    };

    explicit LongParagraph(const QTextBlock& block);
    ~LongParagraph();
    // About how many characters a piece holds; tests make pieces small to have many.
    static void setPieceChars(int chars);
    LongParagraph(const LongParagraph&) = delete;
    LongParagraph& operator=(const LongParagraph&) = delete;

    // The block, wherever the document now has it; its length must not have changed.
    void setBlock(const QTextBlock& block);
    // A different setup turns every piece back to an estimate.
    void setSetup(const Setup& setup);
    // The text changed at `at`: `removed` characters gave way to `added` ones. The block is the same.
    void edited(const QTextBlock& block, int at, int removed, int added);

    int length() const { return length_; }
    Fixed height() const; // of all its lines, estimated where not laid out
    Fixed widest() const; // right edge of the widest line laid out, the right margin included

    // Lays out every piece that meets [from, to], heights counted from the paragraph's top; returns how much
    // what lies above anchor grew (above the first piece with lines below it, where anchor falls on an
    // estimate), which moves what is shown there.
    Fixed layoutSpan(Fixed from, Fixed to, Fixed anchor);
    // Lays out the piece holding position, and returns its top before and how much it grew.
    std::pair<Fixed, Fixed> layoutAt(int position);

    Line lineAt(int position);
    // The line whose slot holds y, or the first or last one.
    Line lineAtY(Fixed y);
    // The line after line, or an invalid one at the paragraph's end.
    Line nextLine(const Line& line);

    // A piece that holds its lines: its layout, the paragraph position of the layout's first character,
    // where it is placed, and the positions it shows.
    struct Shown {
        QTextLayout* layout = nullptr;
        int offset = 0;
        Fixed top = 0;
        int start = 0;
        int end = 0;
    };
    // Calls draw for every piece holding lines that meets [from, to].
    void forEachLaidOut(Fixed from, Fixed to, const std::function<void(const Shown&)>& draw);

    // Gives the block's own layout the table of what is laid out, for Qt's cursor code to read: a line for
    // each line laid out, and the exact place of the given positions (the caret and the anchor, which Qt
    // asks about); other positions of a line read as its start.
    void updateTable(QTextLayout* blockLayout, std::vector<int> exact = {});

    // Every line of the paragraph as (start, length), laid out from its first; for tests.
    std::vector<std::pair<int, int>> allLines();
    // The lines of the pieces that hold theirs now, laying out nothing more; for tests.
    std::vector<std::pair<int, int>> heldLines() const;

private:
    struct Piece;
    struct Text;
    class Walker;

    const QTextDocument& document() const;
    Text textOf(int from, int to) const;
    std::unique_ptr<QTextLayout> standaloneLayout(int from, int to) const;
    int syncAtOrAfter(int position);
    int contextStart(int start);
    int formatRunStart(int position) const;
    void scanIrregular(int from, int to);
    int lastIrregularBefore(int position, int floor) const;

    int pieceIndex(int position) const;
    int pieceAtY(Fixed y) const;
    int endOf(size_t i) const;
    Fixed topOf(size_t i) const;
    void updateTops() const;
    Fixed estimate(int from, int to) const;
    int splitAround(size_t i, int position);
    Fixed layoutPiece(size_t i, int want);
    size_t cutLaidOut(size_t i, int want);
    int buildPiece(Piece& piece, int end, int softEnd);
    void makeTable(Piece& piece, bool last);
    void dropFarLayouts(size_t keep);
    void invalidateAll();
    Line lineOf(size_t piece, int lineIndex);

    QTextBlock block_;
    int length_ = 0;
    Setup setup_;
    bool hasSetup_ = false;
    std::vector<Piece> pieces_;
    mutable std::vector<Fixed> tops_; // tops_[i]: the top of piece i; tops_.back(): the paragraph's height
    mutable bool topsDirty_ = true;
    std::vector<std::pair<int, int>> irregular_; // runs of characters that may start items of their own
    int scanned_ = 0;                            // in the text up to here
    quint64 clock_ = 0;
    quint64 version_ = 0; // counts the changes to the pieces, so that an unchanged table is not rebuilt
    quint64 tableVersion_ = ~quint64(0);
    std::vector<int> tableExact_;
    const QTextLayout* tableLayout_ = nullptr;
};

} // namespace platform
