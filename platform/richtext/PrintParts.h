#pragma once

// A long document's pages drawn by several threads at once, each on a device of its own for one run of
// the document's blocks: the same pages, line for line, as the whole document's layout gives one after the
// other. Each part is laid out on its own thread; its lines do not depend on what comes before them, so
// the pages are then cut one after the other here, each drawn by the part its first line belongs to. A
// part's copy reaches a little into the next part's blocks, for the page that runs on into them.

#include <QPoint>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

namespace platform {

struct PartPrinting {
    // The device that part index draws on; called on the calling thread, before any drawing.
    std::function<std::unique_ptr<QPrinter>(int index)> device;
    // Draws what every page has before the text, on a fresh page; called on the drawing threads.
    std::function<void(QPainter&, QPrinter&)> beginPage;
    // Between steps on the calling thread, with how much is done from 0 to 1.
    std::function<void(double done)> progress;
    // Shorter documents are not shared out, nor into parts shorter than this, in characters.
    int minimumPartLength = 1 << 20;
};

// Draws the pages of the whole document, width by height screen pixels each at rectTwips on the page, and
// returns how many parts (devices) hold them, in order; 0 where nothing was drawn because the document is
// too short or cannot be shared out so that every page stays the same (then print it page by page).
int printInParts(const QTextDocument& source, int width, qreal height, QPoint rectTwips,
                 const PartPrinting& printing);

} // namespace platform
