#pragma once

// A copy of a rich-text document, or of a run of its blocks, laid out for pages of one size: which lines
// fit on a page, and their drawing. The copy is one column of lines as wide as a page, its pages cut from
// it where a line no longer fits, so a page's lines do not depend on where the column begins. Positions are
// the source document's own; sizes are screen pixels, which the drawing scales to the printer's resolution.

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QTextBlock>

#include <memory>
#include <vector>

class QPainter;
class QThread;
class QTextDocument;

namespace platform {

class PrintLayout {
public:
    // The whole document. The copy is laid out lazily: as far as the pages asked for need.
    PrintLayout(const QTextDocument& source, int width, qreal height);
    // The blocks from first to last, their lines as the whole document's copy breaks them. The document must
    // hold no lists, tables or frames. Only reads the document, on the calling thread.
    PrintLayout(const QTextBlock& first, const QTextBlock& last, int width, qreal height);
    ~PrintLayout();
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;

    // Lays the copy out up to a position (and further as pages ask for more), keeping the glyphs that the
    // layout shapes (but a very long paragraph's) for the drawing of its pages, which otherwise shapes every
    // line again; draw lets them go page by page.
    void layOutTo(int position);

    // Hands the copy to another thread, which alone uses it from then on and destroys it. To none (nullptr):
    // then the thread that takes it over calls this with itself.
    void moveToThread(QThread* thread);

    // Whether this copy still has the source's text and font, laid out for pages of this size.
    bool madeFor(const QTextDocument& source, int width, qreal height) const;

    // The whole lines, from the one that holds a position, that fit on one page.
    struct Page {
        struct Lines {
            QTextBlock block;
            QPointF origin;
            int first;
            int end;
        };
        std::vector<Lines> lines; // empty: not even one line fits
        int start = 0;            // the position of the first line
        qreal top = 0;            // of the first line
        int stop = -1;            // the first position that did not fit; -1: the rest of the copy did
    };
    Page pageFrom(int position) const;

    // Draws the page with its first line's top at the top left of a rectangle placed in twips from the
    // printable area's top-left corner.
    void draw(QPainter& painter, const Page& page, QPoint rectTwips) const;

private:
    void setUp();

    std::unique_ptr<QTextDocument> copy_;
    int offset_ = 0; // the source's position of the copy's first character
    int revision_ = 0;
    QFont font_;
    int width_;
    qreal height_;
};

} // namespace platform
