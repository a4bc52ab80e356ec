#pragma once

// A copy of a rich-text document laid out for pages of one size: which lines fit on a page, and their
// drawing. Positions are the document's own; sizes are screen pixels, which the painter scales to the
// printer's resolution.

#include <QFont>
#include <QPointF>
#include <QTextBlock>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace platform {

class PrintLayout {
public:
    // The copy is laid out lazily: as far as the pages asked for need.
    PrintLayout(const QTextDocument& source, int width, qreal height);
    ~PrintLayout();
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;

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
        qreal top = 0;            // of the first line
        int stop = -1;            // the first position that did not fit; -1: the rest of the document did
    };
    Page pageFrom(int position) const;

    // Draws the page's lines with its first line's top at the painter's origin.
    void draw(QPainter& painter, const Page& page) const;

private:
    std::unique_ptr<QTextDocument> copy_;
    int revision_;
    QFont font_;
    int width_;
    qreal height_;
};

} // namespace platform
