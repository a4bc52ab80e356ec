#pragma once

// A long document's pages drawn by several threads at once, each part of the document's blocks on a device
// of its own: the same pages, line for line, as the whole document's layout gives one after the other. A
// part's lines do not depend on what comes before them, so each is laid out on its own; its pages are cut
// once the part before has cut its own, each drawn by the part its first line belongs to. A part's copy
// reaches a little into the next part's blocks, for the page that runs on into them. The parts go through
// the threads a few at a time, so that memory holds only those.

#include <QPoint>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

namespace platform {

struct PartPrinting {
    // A device to draw on, index 0, 1, ... in turn; called on the calling thread, one for each part and a
    // little ahead of the drawing. The parts that hold pages draw on the first ones, in order; the others
    // are never begun.
    std::function<std::unique_ptr<QPrinter>(int index)> device;
    // Draws what every page has before the text, on a fresh page; called on the drawing threads.
    std::function<void(QPainter&, QPrinter&)> beginPage;
    // Between steps on the calling thread, with how much is done from 0 to 1.
    std::function<void(double done)> progress;
    // The length of a part, in characters (very long documents get longer ones); a document shorter than two
    // is not shared out.
    int minimumPartLength = 1 << 20;
};

// Draws the pages of the whole document, width by height screen pixels each at rectTwips on the page, and
// returns how many devices hold them, in order; 0 where the document is too short or cannot be shared out
// so that every page stays the same (then print it page by page, and throw away what was drawn).
int printInParts(const QTextDocument& source, int width, qreal height, QPoint rectTwips,
                 const PartPrinting& printing);

} // namespace platform
