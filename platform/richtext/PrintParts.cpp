#include "platform/richtext/PrintParts.h"

#include "platform/richtext/PrintLayout.h"
#include "platform/runtime/ThreadsAtOnce.h"

#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

namespace {
// How far each part's copy reaches into the next one's blocks, in characters: far enough for its last page
// on all but the most thinly filled pages; a page that reaches further leaves the document to be printed
// page by page.
constexpr int kOverlap = 1 << 16;
// Files to join at the end; longer documents get longer parts.
constexpr int kMostParts = 1024;

// Lists, tables and frames refer to objects of their own document, which a copy of some blocks lacks.
bool onlyPlainBlocks(const QTextDocument& source) {
    if (!source.rootFrame()->childFrames().isEmpty())
        return false;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next())
        if (block.textList() || block.blockFormat().objectIndex() != -1)
            return false;
    return true;
}

struct Part {
    std::unique_ptr<PrintLayout> layout;  // laid out, drawn and destroyed on the thread that takes it
    int ownEnd = 0;                       // where the next part's own blocks begin
    bool last = false;                    // of the document
    std::vector<PrintLayout::Page> pages; // those that begin among its own blocks
    std::unique_ptr<QPrinter> device;     // only where it has pages
};

// The parts go through the drawing threads in order, a few at a time: this thread copies each from the
// document and makes a device for it; a drawing thread takes the next part copied, lays it out, cuts its
// pages once the part before has cut its own (the first page's start depends on where that one's last page
// ends), and draws them. The parts that hold pages take the devices in order.
struct Pipeline {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Part>> parts; // copied so far
    std::vector<std::unique_ptr<QPrinter>> devices;
    std::size_t taken = 0;    // parts a drawing thread has begun
    std::size_t cut = 0;      // parts whose pages are cut
    std::size_t finished = 0; // parts drawn and let go
    std::size_t used = 0;     // devices taken by parts with pages
    int position = 0;         // where the first page of the next part to cut begins
    int running = 0;          // drawing threads still at work
    bool allCopied = false;
    std::atomic<bool> stop{false}; // the document cannot be shared out, or a device failed
    std::atomic<qint64> drawn{0};  // characters

    // Runs between on this thread until ready holds.
    template <class Ready> void await(Ready ready, const std::function<void()>& between) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (changed.wait_for(lock, std::chrono::milliseconds(20), ready))
                    return;
            }
            if (between)
                between();
        }
    }
    void stopAll() {
        const std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        changed.notify_all();
    }
};

// Cuts the pages from position on that begin among the part's own blocks, as one after the other over the
// whole document would; returns where the next part's first page begins, or -1 where the part cannot hold a
// page of its own whole, or a page holds no line.
int cutPages(Part& part, int position) {
    while (position < part.ownEnd) {
        PrintLayout::Page page = part.layout->pageFrom(position);
        if (page.lines.empty() || (page.stop < 0 && !part.last))
            return -1;
        const int stop = page.stop;
        part.pages.push_back(std::move(page));
        if (stop < 0)
            return part.ownEnd;
        position = stop;
    }
    return position;
}

// False where the device could not be drawn on; stops early once the pipeline stops.
bool drawPages(Part& part, Pipeline& pipeline, QPoint rectTwips,
               const std::function<void(QPainter&, QPrinter&)>& beginPage) {
    QPainter painter;
    if (!painter.begin(part.device.get()))
        return false;
    bool drawn = true;
    for (std::size_t index = 0; index < part.pages.size() && !pipeline.stop; ++index) {
        const PrintLayout::Page& page = part.pages[index];
        if (index > 0 && !part.device->newPage()) {
            drawn = false;
            break;
        }
        if (beginPage)
            beginPage(painter, *part.device);
        part.layout->draw(painter, page, rectTwips);
        pipeline.drawn += (page.stop < 0 ? part.ownEnd : page.stop) - page.start;
    }
    painter.end();
    return drawn;
}

void drawParts(Pipeline& pipeline, QPoint rectTwips,
               const std::function<void(QPainter&, QPrinter&)>& beginPage) {
    for (;;) {
        std::size_t index = 0;
        Part* part = nullptr;
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            pipeline.changed.wait(lock, [&] {
                return pipeline.stop || pipeline.taken < pipeline.parts.size() || pipeline.allCopied;
            });
            if (pipeline.stop || pipeline.taken == pipeline.parts.size())
                break;
            index = pipeline.taken++;
            part = pipeline.parts[index].get();
        }
        part->layout->moveToThread(QThread::currentThread());
        // Only its own blocks: of the next part's, the last page needs a few.
        part->layout->layOutTo(part->ownEnd);
        int position = 0;
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            pipeline.changed.wait(lock, [&] { return pipeline.stop || pipeline.cut == index; });
            position = pipeline.position;
        }
        const int next = pipeline.stop ? -1 : cutPages(*part, position);
        {
            const std::lock_guard<std::mutex> lock(pipeline.mutex);
            if (next < 0) {
                pipeline.stop = true;
            } else {
                pipeline.position = next;
                ++pipeline.cut;
                if (!part->pages.empty())
                    part->device = std::move(pipeline.devices[pipeline.used++]);
            }
            pipeline.changed.notify_all();
        }
        if (part->device && !drawPages(*part, pipeline, rectTwips, beginPage))
            pipeline.stopAll();
        // Its memory goes as soon as its pages are drawn.
        part->pages.clear();
        part->layout.reset();
        part->device.reset();
        const std::lock_guard<std::mutex> lock(pipeline.mutex);
        ++pipeline.finished;
        pipeline.changed.notify_all();
    }
    const std::lock_guard<std::mutex> lock(pipeline.mutex);
    --pipeline.running;
    pipeline.changed.notify_all();
}
} // namespace

int printInParts(const QTextDocument& source, int width, qreal height, QPoint rectTwips,
                 const PartPrinting& printing) {
    const int length = source.characterCount();
    const int partLength = std::max({1, printing.minimumPartLength, length / kMostParts});
    if (length / partLength < 2 || !onlyPlainBlocks(source))
        return 0;
    const int count = length / partLength;
    const auto progress = [&printing](double done) {
        if (printing.progress)
            printing.progress(std::clamp(done, 0.0, 1.0));
    };

    // Parts of about equal length, each beginning with a block. Their number does not depend on the
    // machine: every machine draws the same parts.
    std::vector<QTextBlock> firsts;
    for (int index = 0; index < count; ++index) {
        const QTextBlock block = source.findBlock(static_cast<int>(qint64(length) * index / count));
        if (firsts.empty() || block.position() > firsts.back().position())
            firsts.push_back(block);
    }
    if (firsts.size() < 2)
        return 0;

    Pipeline pipeline;
    const int threads = std::min(static_cast<int>(firsts.size()), static_cast<int>(threadsAtOnce()));
    std::vector<std::unique_ptr<QThread>> drawing;
    int started = 0;
    for (int index = 0; index < threads; ++index) {
        drawing.emplace_back(QThread::create(
            [&pipeline, rectTwips, &printing] { drawParts(pipeline, rectTwips, printing.beginPage); }));
        {
            const std::lock_guard<std::mutex> lock(pipeline.mutex);
            ++pipeline.running;
        }
        drawing.back()->start();
        if (drawing.back()->isRunning() || drawing.back()->isFinished()) {
            ++started;
        } else {
            // A thread the system would not start: the others go on without it.
            const std::lock_guard<std::mutex> lock(pipeline.mutex);
            --pipeline.running;
        }
    }
    const auto report = [&] { progress(double(pipeline.drawn) / double(length)); };
    const auto finish = [&] {
        {
            const std::lock_guard<std::mutex> lock(pipeline.mutex);
            pipeline.allCopied = true;
            pipeline.changed.notify_all();
        }
        pipeline.await([&] { return pipeline.running == 0; }, report);
        for (const auto& thread : drawing)
            thread->wait();
        // Parts no thread took over belong to none.
        for (const auto& part : pipeline.parts)
            if (part->layout)
                part->layout->moveToThread(QThread::currentThread());
    };
    if (started == 0) {
        finish();
        return 0;
    }

    // Copied here, where the document cannot change, a few parts ahead of the drawing.
    const std::size_t ahead = static_cast<std::size_t>(threads) + 1;
    try {
        for (std::size_t index = 0; index < firsts.size() && !pipeline.stop; ++index) {
            pipeline.await([&] { return pipeline.stop || pipeline.parts.size() - pipeline.finished < ahead; },
                           report);
            if (pipeline.stop)
                break;
            std::unique_ptr<QPrinter> device = printing.device(static_cast<int>(index));
            auto part = std::make_unique<Part>();
            part->last = index + 1 == firsts.size();
            part->ownEnd = part->last ? length : firsts[index + 1].position();
            const QTextBlock last = part->last
                                        ? source.lastBlock()
                                        : source.findBlock(std::min(length - 1, part->ownEnd + kOverlap));
            part->layout = std::make_unique<PrintLayout>(firsts[index], last, width, height);
            part->layout->moveToThread(nullptr);
            {
                const std::lock_guard<std::mutex> lock(pipeline.mutex);
                pipeline.devices.push_back(std::move(device));
                pipeline.parts.push_back(std::move(part));
                pipeline.changed.notify_all();
            }
            report();
        }
    } catch (...) {
        pipeline.stopAll();
        finish();
        throw;
    }
    finish();
    if (pipeline.stop)
        return 0;
    return static_cast<int>(pipeline.used);
}

} // namespace platform
