#include "platform/richtext/PrintParts.h"

#include "platform/richtext/PrintLayout.h"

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
#include <thread>
#include <vector>

namespace platform {

namespace {
// How far each part's copy reaches into the next one's blocks, in characters: far enough for its last page
// on all but the most thinly filled pages; a page that reaches further leaves the document to be printed
// page by page.
constexpr int kOverlap = 1 << 16;
constexpr unsigned kMostParts = 8;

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
    Part(const QTextBlock& first, const QTextBlock& last, int width, qreal height, int ownEnd)
        : layout(std::make_unique<PrintLayout>(first, last, width, height)), ownEnd(ownEnd) {}

    std::unique_ptr<PrintLayout> layout;  // laid out, drawn and destroyed on the part's thread
    int ownEnd = 0;                       // where the next part's own blocks begin
    std::vector<PrintLayout::Page> pages; // to draw, cut by this thread while the part's thread waits
    std::unique_ptr<QPrinter> device;
    bool failed = false;
};

// The hand-over between the parts' threads and this one: each lays its part out and waits to be told to
// draw its pages, or to stop.
struct Stages {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t laidOut = 0;
    std::size_t finished = 0;
    enum { waiting, draw, stop } next = waiting;
    std::atomic<qint64> drawn{0}; // characters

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
    void tell(decltype(next) what) {
        const std::lock_guard<std::mutex> lock(mutex);
        next = what;
        changed.notify_all();
    }
};

void drawPages(Part& part, Stages& stages, QPoint rectTwips,
               const std::function<void(QPainter&, QPrinter&)>& beginPage) {
    QPainter painter;
    if (!painter.begin(part.device.get())) {
        part.failed = true;
        return;
    }
    for (std::size_t index = 0; index < part.pages.size(); ++index) {
        const PrintLayout::Page& page = part.pages[index];
        if (index > 0 && !part.device->newPage()) {
            part.failed = true;
            break;
        }
        if (beginPage)
            beginPage(painter, *part.device);
        part.layout->draw(painter, page, rectTwips);
        stages.drawn += (page.stop < 0 ? part.ownEnd : page.stop) - page.start;
    }
    painter.end();
}

void work(Part& part, Stages& stages, QPoint rectTwips,
          const std::function<void(QPainter&, QPrinter&)>& beginPage) {
    part.layout->layOutAll();
    bool draw = false;
    {
        std::unique_lock<std::mutex> lock(stages.mutex);
        ++stages.laidOut;
        stages.changed.notify_all();
        stages.changed.wait(lock, [&] { return stages.next != Stages::waiting; });
        draw = stages.next == Stages::draw;
    }
    if (draw)
        drawPages(part, stages, rectTwips, beginPage);
    part.pages.clear();
    part.layout.reset(); // its memory goes as soon as its pages are drawn
    const std::lock_guard<std::mutex> lock(stages.mutex);
    ++stages.finished;
    stages.changed.notify_all();
}

// Cuts the pages from position on that begin among the part's own blocks, as one after the other over the
// whole document would; returns where the next part's first page begins, or -1 where the part cannot hold a
// page of its own whole, or a page holds no line.
int cutPages(Part& part, int position, bool lastPart) {
    while (position < part.ownEnd) {
        PrintLayout::Page page = part.layout->pageFrom(position);
        if (page.lines.empty() || (page.stop < 0 && !lastPart))
            return -1;
        const int stop = page.stop;
        part.pages.push_back(std::move(page));
        if (stop < 0)
            return part.ownEnd;
        position = stop;
    }
    return position;
}
} // namespace

int printInParts(const QTextDocument& source, int width, qreal height, QPoint rectTwips,
                 const PartPrinting& printing) {
    const int length = source.characterCount();
    // Two parts at least, so that a machine of one processor draws the same parts as any other.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, kMostParts));
    const int count = std::min(threads, length / std::max(1, printing.minimumPartLength));
    if (count < 2 || !onlyPlainBlocks(source))
        return 0;
    const auto progress = [&printing](double done) {
        if (printing.progress)
            printing.progress(std::clamp(done, 0.0, 1.0));
    };

    // Parts of about equal length, each beginning with a block, copied here while the document cannot
    // change: about a third of the time.
    std::vector<QTextBlock> firsts;
    for (int index = 0; index < count; ++index) {
        const QTextBlock block = source.findBlock(static_cast<int>(qint64(length) * index / count));
        if (firsts.empty() || block.position() > firsts.back().position())
            firsts.push_back(block);
    }
    if (firsts.size() < 2)
        return 0;
    std::vector<std::unique_ptr<Part>> parts;
    for (std::size_t index = 0; index < firsts.size(); ++index) {
        const bool lastPart = index + 1 == firsts.size();
        const int ownEnd = lastPart ? length : firsts[index + 1].position();
        const QTextBlock last =
            lastPart ? source.lastBlock() : source.findBlock(std::min(length - 1, ownEnd + kOverlap));
        parts.push_back(std::make_unique<Part>(firsts[index], last, width, height, ownEnd));
        progress(0.3 * double(index + 1) / double(firsts.size()));
    }

    Stages stages;
    std::vector<std::unique_ptr<QThread>> threadsOfParts;
    for (const auto& part : parts) {
        threadsOfParts.emplace_back(
            QThread::create([&, part = part.get()] { work(*part, stages, rectTwips, printing.beginPage); }));
        part->layout->moveToThread(threadsOfParts.back().get());
        threadsOfParts.back()->start();
    }
    // A thread the system would not start: the others stop, and the document is printed page by page.
    const std::size_t started = static_cast<std::size_t>(
        std::count_if(threadsOfParts.begin(), threadsOfParts.end(),
                      [](const auto& thread) { return thread->isRunning() || thread->isFinished(); }));
    const auto finish = [&](bool draw) {
        stages.tell(draw ? Stages::draw : Stages::stop);
        stages.await([&] { return stages.finished == started; },
                     [&] { progress(0.4 + 0.6 * double(stages.drawn) / double(length)); });
        for (const auto& thread : threadsOfParts)
            thread->wait();
    };
    if (started < parts.size()) {
        finish(false);
        return 0;
    }
    stages.await([&] { return stages.laidOut == parts.size(); }, [&] { progress(0.3); });

    // The pages one after the other, each drawn by the part its first line belongs to.
    bool shared = true;
    for (std::size_t index = 0, position = 0; index < parts.size() && shared; ++index) {
        const int next = cutPages(*parts[index], static_cast<int>(position), index + 1 == parts.size());
        shared = next >= 0 && !parts[index]->pages.empty(); // a part with none would add an empty page
        position = static_cast<std::size_t>(std::max(next, 0));
    }
    if (shared) {
        try {
            for (std::size_t index = 0; index < parts.size(); ++index)
                parts[index]->device = printing.device(static_cast<int>(index));
        } catch (...) {
            finish(false);
            throw;
        }
    }
    progress(0.4);
    finish(shared);
    if (!shared || std::any_of(parts.begin(), parts.end(), [](const auto& part) { return part->failed; }))
        return 0;
    return static_cast<int>(parts.size());
}

} // namespace platform
