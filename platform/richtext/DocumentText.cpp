/*
 * Reads a document's raw text range by range, on several threads where there is more than one
 * range, and hands the results to the calling thread in order. Whole-document reads are cut into
 * adjoining pieces, searches into overlapping ranges that grow with distance from the starting
 * end; both copy characters straight from the document's fragments. The threaded work goes through
 * one scheduler, which runs the work on its threads and the taking on the caller's. The document
 * must stay unchanged until a call returns, so the functions that run a caller's callback between
 * pieces compare revisions after it and throw if it made a change.
 */
#include "platform/richtext/DocumentText.h"

#include "platform/runtime/ThreadsAtOnce.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QTextDocument>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

DocumentChanged::DocumentChanged()
    : std::logic_error("The document changed while its text was being read on other threads.") {}

namespace {

// Threads may read the document only while it stands still; Qt counts every change in its revision, so a
// change made meanwhile (by a callback on this thread) shows.
class StandingStill {
public:
    explicit StandingStill(const QTextDocument& document)
        : document_(document), revision_(document.revision()) {}
    void check() const {
        if (document_.revision() != revision_)
            throw DocumentChanged();
    }

private:
    const QTextDocument& document_;
    const int revision_;
};

// Copies the raw text of [from, to) to out, straight from the document's fragments (QTextDocument offers the
// whole text only, in one pass on one thread). It only reads, so several ranges may be copied at once.
void copyRawText(const QTextDocument& document, const DocumentRange& range, QChar* out) {
    // Positions are the document's, so they are shifted to the start of out: for a range from 100,
    // a fragment at 130 lands at out + 30. The caller provides room for to - from characters.
    textengine::forEachFragment(document, range.from, range.to, [&](int at, QStringView chars, int) {
        std::memcpy(out + (at - range.from), chars.data(), static_cast<size_t>(chars.size()) * sizeof(QChar));
        return true;
    });
}

QString rawText(const QTextDocument& document, DocumentRange range) {
    // Left uninitialized because the copy overwrites it; the range must therefore lie within the
    // document.
    QString text(range.to - range.from, Qt::Uninitialized);
    copyRawText(document, range, text.data());
    return text;
}

// The first piece of a search read outwards: about a screenful, so that a match in sight costs little.
constexpr int kFirstPieceChars = 1 << 13;

// A piece may not end between the halves of a surrogate pair.
bool splitsPair(const QTextDocument& document, int at) {
    return document.characterAt(at - 1).isHighSurrogate();
}

std::vector<DocumentRange> piecesOf(const QTextDocument& document, int pieceChars) {
    const int length = document.characterCount() - 1; // without the final paragraph separator
    std::vector<DocumentRange> pieces;
    for (int from = 0; from < length;) {
        // Comparing what is left, rather than adding first, keeps a huge pieceChars from
        // overflowing. With length 10 and pieceChars 4 the pieces are 0-4, 4-8 and 8-10; an empty
        // document gives none.
        int to = length - from > pieceChars ? from + pieceChars : length;
        // Besides surrogate pairs, a carriage return is kept with what follows it, so a converter
        // sees CR and LF together. The piece grows past pieceChars for that.
        while (to < length) {
            const QChar last = document.characterAt(to - 1);
            if (!last.isHighSurrogate() && last != QLatin1Char('\r'))
                break;
            ++to;
        }
        pieces.push_back({from, to});
        from = to;
    }
    return pieces;
}

QString pieceLf(const QTextDocument& document, DocumentRange range) {
    QString text = rawText(document, range);
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}

} // namespace

// convert runs on several threads at once when there is more than one piece, so it must not touch
// shared state unguarded; take runs on the calling thread, in document order. Returns false once
// take refuses a piece, true otherwise, also for an empty document.
bool forEachTextPieceLf(const QTextDocument& document, int pieceChars,
                        const std::function<QByteArray(QString)>& convert,
                        const std::function<bool(const QByteArray&)>& take) {
    const std::vector<DocumentRange> pieces = piecesOf(document, std::max(pieceChars, 1));
    std::vector<QByteArray> converted(pieces.size());
    const StandingStill still(document);
    return inOrderOnThreads(
        pieces.size(), [&](std::size_t i) { converted[i] = convert(pieceLf(document, pieces[i])); },
        [&](std::size_t i) {
            // Moved out of its slot so that the bytes are freed after take, rather than kept until
            // the whole document is done.
            const QByteArray bytes = std::exchange(converted[i], QByteArray());
            const bool more = take(bytes);
            // Checked even when take wants no more, since other threads may have been reading
            // during the change.
            still.check();
            return more;
        });
}

namespace {

void findIn(const QTextDocument& document, QChar c, const DocumentRange& range, std::vector<int>& found) {
    textengine::forEachFragment(document, range.from, range.to, [&](int at, QStringView chars, int) {
        // QStringView::indexOf looks at many characters at once.
        for (qsizetype hit = chars.indexOf(c); hit >= 0; hit = chars.indexOf(c, hit + 1))
            found.push_back(at + static_cast<int>(hit));
        return true;
    });
}

// For work that leaves its result in place, with nothing to do in order.
const auto takeEvery = [](std::size_t) { return true; };

} // namespace

QString rawDocumentText(const QTextDocument& document, int pieceChars) {
    const std::vector<DocumentRange> pieces = piecesOf(document, std::max(pieceChars, 1));
    QString text(document.characterCount() - 1, Qt::Uninitialized);
    // Taken once, before the threads start; each then writes only its own piece's part of the
    // buffer, and the pieces neither overlap nor leave gaps.
    QChar* const out = text.data();
    inOrderOnThreads(
        pieces.size(), [&](std::size_t i) { copyRawText(document, pieces[i], out + pieces[i].from); },
        takeEvery);
    return text;
}

QString rawDocumentText(const QTextDocument& document, DocumentRange range) {
    return rawText(document, range);
}

std::vector<int> positionsOf(const QTextDocument& document, QChar c, int from, int to, int pieceChars) {
    from = std::max(from, 0);
    // Unlike the other reads, this one may include the final paragraph separator. The pieces need
    // no overlap, as a single UTF-16 unit cannot straddle two.
    to = std::min(to, document.characterCount());
    pieceChars = std::max(pieceChars, 1);
    std::vector<DocumentRange> pieces;
    for (int at = from; at < to; at += std::min(pieceChars, to - at))
        pieces.push_back({at, at + std::min(pieceChars, to - at)});
    std::vector<std::vector<int>> found(pieces.size());
    inOrderOnThreads(
        pieces.size(), [&](std::size_t i) { findIn(document, c, pieces[i], found[i]); }, takeEvery);
    if (found.size() == 1)
        return std::move(found.front());
    // Joined in piece order, the positions are ascending throughout.
    std::vector<int> all;
    for (const std::vector<int>& each : found)
        all.insert(all.end(), each.begin(), each.end());
    return all;
}

// Neighbouring ranges share at least overlap characters, so a match no longer than that lies whole
// in one of them. Forwards from 0 to 100000, with overlap 10 and pieceChars 65536, gives 0-8192,
// 8182-40950 and 40940-100000; backwards, the first range is 91808-100000.
std::vector<DocumentRange> outwardRanges(const QTextDocument& document, int begin, int end, bool forwards,
                                         int overlap, int pieceChars) {
    const int length = document.characterCount() - 1;
    begin = std::clamp(begin, 0, length);
    end = std::clamp(end, begin, length);
    overlap = std::clamp(overlap, 0, length);
    // Each range moves on by more than the overlap, so the reading always advances.
    const std::int64_t smallest = 2 * std::int64_t{overlap} + 2;
    // A pieceChars too small for the overlap is raised to the smallest size; 64 bits keep the
    // doubling and the growth by four from overflowing.
    const std::int64_t largest = std::max<std::int64_t>(pieceChars, smallest);
    std::int64_t size = std::clamp<std::int64_t>(kFirstPieceChars, smallest, largest);
    std::vector<DocumentRange> ranges;
    if (begin == end)
        return ranges;
    if (forwards) {
        for (int from = begin;;) {
            int to = end - from > size ? from + static_cast<int>(size) : end;
            while (to < end && splitsPair(document, to))
                ++to;
            ranges.push_back({from, to});
            if (to == end)
                break;
            from = to - overlap;
            // Stepping back over a split pair only widens the overlap.
            while (from > begin && splitsPair(document, from))
                --from;
            size = std::min(size * 4, largest);
        }
    } else {
        for (int to = end;;) {
            int from = to - begin > size ? to - static_cast<int>(size) : begin;
            while (from > begin && splitsPair(document, from))
                --from;
            ranges.push_back({from, to});
            if (from == begin)
                break;
            to = from + overlap;
            while (to < end && splitsPair(document, to))
                ++to;
            size = std::min(size * 4, largest);
        }
    }
    return ranges;
}

// A result of 0 or more from search counts as a match and is returned as it is. The nearest range
// with one wins, even if a farther range finishes sooner. search runs on this thread for index 0
// and may run on several at once for the rest.
std::int64_t firstFound(const QTextDocument& document, const std::vector<DocumentRange>& ranges,
                        const std::function<std::int64_t(std::size_t index, QString raw)>& search,
                        const std::function<void(double done)>& between) {
    if (ranges.empty())
        return -1;
    // Overlaps count in both sums, so the share still ends at 1.
    double total = 0, read = 0;
    for (const DocumentRange& range : ranges)
        total += range.to - range.from;
    const auto searchedInVain = [&](std::size_t i) {
        read += ranges[i].to - ranges[i].from;
        if (between)
            between(read / total);
    };
    // The nearest range alone first: a match close by should not wait for threads to start or finish.
    const StandingStill still(document);
    std::int64_t found = search(0, rawText(document, ranges.front()));
    if (found >= 0 || ranges.size() == 1)
        return found;
    searchedInVain(0);
    still.check();
    std::vector<std::int64_t> results(ranges.size() - 1, -1);
    inOrderOnThreads(
        results.size(), [&](std::size_t i) { results[i] = search(i + 1, rawText(document, ranges[i + 1])); },
        [&](std::size_t i) {
            found = results[i];
            if (found >= 0)
                return false;
            searchedInVain(i + 1);
            still.check();
            return true;
        });
    return found;
}

// Runs work(i) on several threads and take(i) on the calling thread in rising order, each take
// after its work is done. Returns false as soon as take does; work already begun is still waited
// for.
bool inOrderOnThreads(std::size_t count, const std::function<void(std::size_t)>& work,
                      const std::function<bool(std::size_t)>& take) {
    if (count == 1) { // one piece is not worth a thread
        work(0);
        return take(0);
    }
    // A few threads work on one index after another, never more than `ahead` past the last one taken, so that
    // what the work leaves for take stays bounded.
    const std::size_t ahead = threadsAtOnce();
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0, taken = 0;
    bool stopped = false;
    std::vector<char> done(count, 0);
    std::vector<std::exception_ptr> failures(count);
    const auto worker = [&] {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // With ahead 4, indexes 0 to 3 start at once, and 4 waits until 0 has been taken.
            changed.wait(hold, [&] { return stopped || next >= count || next < taken + ahead; });
            if (stopped || next >= count)
                return;
            const std::size_t i = next++;
            hold.unlock();
            try {
                work(i);
            } catch (...) {
                // Written outside the lock, like work's own results; setting done under the lock
                // afterwards makes them visible to the taking thread.
                failures[i] = std::current_exception();
            }
            hold.lock();
            done[i] = 1;
            changed.notify_all();
        }
    };
    const auto takeInOrder = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return done[i] != 0; });
            }
            // Thrown only when its turn comes, so a failure past the point where take stopped goes
            // unreported.
            if (failures[i])
                std::rethrow_exception(failures[i]);
            // Called without the lock, so the workers go on during a slow take.
            const bool more = take(i);
            {
                const std::lock_guard<std::mutex> hold(lock);
                ++taken;
            }
            changed.notify_all();
            if (!more)
                return false;
        }
        return true;
    };
    const auto stop = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopped = true;
        }
        changed.notify_all();
    };
    // Declared after everything the workers use, so that they are waited for before any of it is
    // destroyed.
    std::vector<std::future<void>> workers; // their destructors wait, so no thread outlives the call
    bool accepted = false;
    try {
        for (std::size_t i = 0; i < std::min(ahead, count); ++i)
            workers.push_back(std::async(std::launch::async, worker));
        accepted = takeInOrder();
    } catch (...) {
        // Must come before leaving: with nothing more taken, a worker waiting for its turn would
        // never wake, and the futures' destructors would wait for it forever.
        stop();
        throw;
    }
    stop();
    return accepted;
}

} // namespace platform
